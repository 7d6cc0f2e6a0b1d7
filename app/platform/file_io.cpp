#include "app/platform/file_io.h"

#include <system_error>

#include <fmt/format.h>

#include "app/platform/platform.h"
#include "app/shell/i18n.h"

namespace velmo {
namespace {

IoError io_error(const std::string& reason, const std::filesystem::path& path) {
    return IoError(fmt::format("{}: '{}'", reason, platform::to_utf8(path)));
}

// Runs a platform file operation on `path` and turns its failure into an IoError that
// names `path` (the name the user gave, also when a link led elsewhere).
template <typename Operation>
auto with_io_errors(const std::filesystem::path& path, Operation operation) {
    try {
        return operation();
    } catch (const platform::NotRegularFile&) {
        throw io_error(_("Not a regular file"), path);
    } catch (const std::system_error& e) {
        throw io_error(e.code().message(), path);
    }
}

}  // namespace

std::string read_file(const std::filesystem::path& path) {
    return with_io_errors(path, [&] { return platform::read_regular_file(path); });
}

void write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    with_io_errors(path, [&] { platform::save_file(path, bytes); });
}

}  // namespace velmo
