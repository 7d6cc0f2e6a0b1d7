// The updater's whole work, as the program runs it, with the operating-system services passed
// in so that tests can watch them and skip the waits.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::updater {

// Domain of the updater's message catalogue.
inline constexpr std::string_view APP_NAME = "myapp";

// Pause before the archive is opened, so that the application that started the updater has
// ended and its files can be replaced.
inline constexpr std::chrono::seconds START_WAIT{2};
// Pause after a failure, so that the line stays visible where a console shows it.
inline constexpr std::chrono::seconds ERROR_WAIT{10};

struct Services {
    std::function<std::filesystem::path()> executable_path;
    std::function<std::filesystem::path()> temp_dir;
    std::function<void(const std::filesystem::path&)> start_program;
    std::function<void(const std::filesystem::path&)> start_cleanup_script;
    std::function<void(std::chrono::seconds)> wait;
    // Where the updater's lines go; each line is flushed as it is written.
    std::ostream* out = nullptr;
    // File name and text of the cleanup script (the platform's own by default).
    std::string cleanup_script_name;
    std::function<std::string(std::string_view message, const std::filesystem::path& file_to_delete)>
        cleanup_script_text;
};

// The real services of this platform: standard output, real waits, real processes.
Services system_services();

// Folder of the updater's message catalogues: "locale" beside its executable.
std::filesystem::path locale_dir_for(const std::filesystem::path& updater_executable);

// Runs one update with the updater command line `args` (the arguments after the program name:
// archive, folder to unpack into, program to start again, language code). Every ordinary error
// ends in the "Updater failed: " line and the error wait; nothing is thrown for them.
void run_updater(const std::vector<std::string>& args, const Services& services);

}  // namespace velmo::updater
