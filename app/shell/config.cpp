#include "app/shell/config.h"

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "app/platform/file_io.h"
#include "app/platform/platform.h"

namespace velmo {

Json load_config() {
    const auto path = platform::u8path(CONFIG_FILE);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return Json::object();
    try {
        Json parsed = parse_json_document(read_file(path));
        if (parsed.is_object()) return parsed;
    } catch (const IoError&) {
    } catch (const JsonSyntaxError&) {
    }
    return Json::object();
}

void save_config(const Json& config_data) {
    try {
        write_file_atomic(platform::u8path(CONFIG_FILE), dump_json_document(config_data, true));
    } catch (const IoError& e) {
        fmt::print("Error saving config: {}\n", e.what());
        std::fflush(stdout);
    }
}

}  // namespace velmo
