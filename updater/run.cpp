#include "updater/run.h"

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "updater/extract.h"
#include "updater/mo_catalogue.h"
#include "updater/platform.h"
#include "updater/random_name.h"

namespace velmo::updater {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view SELF_UPDATE_TEXT =
    "Ignoring self-update for {}. It will be updated on the next run.";
constexpr std::string_view CLEANUP_TEXT = "Cleaning up update files...";

void print_line(const Services& services, std::string_view line) {
    *services.out << line << std::endl;
}

// The language code comes from the command line and becomes a folder name: a code that could
// name another folder, or be cut short by the system at a NUL, is never used to build a path.
bool is_plain_folder_name(std::string_view code) {
    return !code.empty() && code != "." && code != ".." &&
           code.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// The catalogue of `lang_code`, or nothing when there is none for that language (nor for a
// code that is no plain folder name). A catalogue that exists but cannot be read or parsed
// throws.
std::optional<MoCatalogue> load_catalogue(const fs::path& locale_dir, const std::string& lang_code) {
    if (!is_plain_folder_name(lang_code)) return std::nullopt;
    const fs::path file = locale_dir / platform::path_from_utf8(lang_code) / "LC_MESSAGES" /
                          (std::string(APP_NAME) + ".mo");
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (ec) throw fs::filesystem_error("cannot look for the message catalogue", file, ec);
    if (!exists) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the message catalogue " + platform::path_to_utf8(file));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read the message catalogue " + platform::path_to_utf8(file));
    try {
        return MoCatalogue::parse(bytes);
    } catch (const MoFormatError& e) {
        throw std::runtime_error("the message catalogue " + platform::path_to_utf8(file) +
                                 " is damaged: " + e.what());
    }
}

// Writes the script through a temporary file, so that a script that was started earlier and
// still runs is never seen half-written, and nobody else's file of that name is written into.
void write_script(const fs::path& script_path, const std::string& text) {
    fs::path temp = script_path;
    temp += ".new";
    std::error_code ignored;
    fs::remove(temp, ignored);
    {
        platform::NewFile file(temp, 0600);
        file.write(text.data(), text.size());
        file.close();
    }
    try {
        platform::replace_file(temp, script_path);
    } catch (...) {
        fs::remove(temp, ignored);
        throw;
    }
}

}  // namespace

fs::path locale_dir_for(const fs::path& updater_executable) {
    return updater_executable.parent_path() / "locale";
}

Services system_services() {
    Services s;
    s.executable_path = [] { return platform::executable_path(); };
    s.temp_dir = [] { return platform::temp_dir(); };
    s.start_program = [](const fs::path& p) { platform::start_program(p); };
    s.start_cleanup_script = [](const fs::path& p) { platform::start_cleanup_script(p); };
    s.wait = [](std::chrono::seconds d) { std::this_thread::sleep_for(d); };
    s.out = &std::cout;
    s.cleanup_script_name = platform::CLEANUP_SCRIPT_NAME;
    s.cleanup_script_text = [](std::string_view message, const fs::path& file) {
        return platform::cleanup_script_text(message, file);
    };
    return s;
}

void run_updater(const std::vector<std::string>& args, const Services& services) {
    std::optional<MoCatalogue> catalogue;
    const auto _ = [&catalogue](std::string_view text) -> std::string {
        if (catalogue) {
            if (const std::string* translated = catalogue->find(text)) return *translated;
        }
        return std::string(text);
    };

    try {
        if (args.size() < 4)
            throw std::invalid_argument(fmt::format(
                "expected 4 arguments (update archive, folder to unpack into, program to start "
                "again, language code), got {}",
                args.size()));
        const fs::path zip_path = platform::path_from_utf8(args[0]);
        const fs::path extract_dir = platform::path_from_utf8(args[1]);
        const fs::path app_to_relaunch = platform::path_from_utf8(args[2]);
        const std::string& lang_code = args[3];

        const fs::path own_executable = services.executable_path();
        const fs::path LOCALE_DIR = locale_dir_for(own_executable);
        catalogue = load_catalogue(LOCALE_DIR, lang_code);
        if (!catalogue)
            print_line(services,
                       "Updater: No translation found for '" + lang_code + "', using defaults.");

        services.wait(START_WAIT);

        std::optional<std::string> extract_failure;
        try {
            extract_archive(zip_path, extract_dir, platform::path_to_utf8(own_executable.filename()),
                            [&](const std::string& stored_name) {
                                std::string line;
                                try {
                                    line = fmt::format(fmt::runtime(_(SELF_UPDATE_TEXT)), stored_name);
                                } catch (const fmt::format_error&) {
                                    line = fmt::format(fmt::runtime(SELF_UPDATE_TEXT), stored_name);
                                }
                                print_line(services, line);
                            });
        } catch (const std::exception& e) {
            extract_failure = e.what();
        }
        // The archive goes however the unpacking ended; a download that cannot be unpacked is
        // of no use to the next run either.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(zip_path, ec))) {
            fs::remove(zip_path, ec);
            if (ec) {
                const std::string removal = "cannot delete the update archive " +
                                            platform::path_to_utf8(zip_path) + ": " + ec.message();
                throw std::runtime_error(extract_failure ? *extract_failure + "; " + removal
                                                         : removal);
            }
        }
        if (extract_failure) throw std::runtime_error(*extract_failure);

        services.start_program(app_to_relaunch);

        const fs::path temp_dir = services.temp_dir();
        const fs::path script_path = temp_dir / services.cleanup_script_name;
        const std::string cleanup_message = _(CLEANUP_TEXT);
        // The script runs on while the restarted application may already download the next
        // "update.zip", so the file it deletes is one of this run's own that nothing creates.
        const fs::path file_to_delete = temp_dir / ("velmo-cleanup-" + random_hex_digits(16) + ".tmp");
        write_script(script_path, services.cleanup_script_text(cleanup_message, file_to_delete));
        services.start_cleanup_script(script_path);
    } catch (const std::exception& e) {
        print_line(services, std::string("Updater failed: ") + e.what());
        services.wait(ERROR_WAIT);
    }
}

}  // namespace velmo::updater
