#include "app/platform/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "app/platform/platform.h"

namespace velmo {
namespace {

IoError io_error(std::error_code ec, const std::filesystem::path& path) {
    const std::string reason = ec ? ec.message() : std::string("Input/output error");
    return IoError(fmt::format("{}: '{}'", reason, platform::to_utf8(path)));
}

IoError io_error(int err, const std::filesystem::path& path) {
    return io_error(std::error_code(err, std::generic_category()), path);
}

}  // namespace

std::string read_file(const std::filesystem::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw io_error(errno, path);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw io_error(EISDIR, path);
    std::string bytes;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw io_error(errno, path);
    return bytes;
}

void write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    std::random_device rd;
    std::filesystem::path temp = path;
    temp += fmt::format(".{:08x}.tmp", rd());
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw io_error(errno, path);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            const int err = errno;
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw io_error(err, path);
        }
        out.close();
        if (!out) {
            const int err = errno;
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw io_error(err, path);
        }
    }
    try {
        platform::replace_file(temp, path);
    } catch (const std::system_error& e) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw io_error(e.code(), path);
    }
}

}  // namespace velmo
