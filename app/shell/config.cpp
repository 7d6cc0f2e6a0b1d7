#include "app/shell/config.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/common/diagnostics.h"
#include "app/common/file_io.h"
#include "app/platform/platform.h"

namespace velmo {

Json load_config() {
    const auto path = platform::u8path(CONFIG_FILE);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return Json::object();
    try {
        Json parsed = parse_json_document(read_file(path));
        if (parsed.is_object()) return parsed;
    } catch (const UnusableFileError&) {
    }
    return Json::object();
}

namespace {

// Why the file must be left as it is: the configuration to save was read from it, and one of
// its numbers would be written back as another value. Nothing when the file cannot be read
// or holds no JSON object, since then nothing of it was read to be kept.
std::optional<std::string> number_a_rewrite_would_change(const std::filesystem::path& path) {
    std::string text;
    try {
        text = read_file(path);
        if (!parse_json_document(text).is_object()) return std::nullopt;
    } catch (const UnusableFileError&) {
        return std::nullopt;
    }
    const std::vector<InexactNumber> numbers = inexact_numbers(text);
    if (numbers.empty()) return std::nullopt;
    return fmt::format("{} holds the number {}, which would be written back as another value; the file is "
                       "left unchanged",
                       CONFIG_FILE, numbers.front().text);
}

}  // namespace

void save_config(const Json& config_data) {
    if (const auto reason = number_a_rewrite_would_change(platform::u8path(CONFIG_FILE))) {
        print_diagnostic(std::cout, "Error saving config: " + *reason);
        return;
    }
    try {
        write_file_atomic(platform::u8path(CONFIG_FILE), dump_json_document(config_data, true));
    } catch (const IoError& e) {
        print_diagnostic(std::cout, std::string("Error saving config: ") + e.what());
    }
}

}  // namespace velmo
