// An installation and a temporary folder (both with blanks in their names), an update
// server, and an end of the process that tests can observe.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/platform.h"
#include "app/update/update_flow.h"
#include "tests/support/temp_dir.h"
#include "tests/update/support/test_servers.h"

namespace velmo::test {

// Thrown by the test's end of the process; no std::exception, so no handler takes it.
struct ProcessEnded {};

class UpdateFixture {
public:
    UpdateFixture() {
        std::filesystem::create_directories(app_dir());
        std::filesystem::create_directories(temp());
        env.https = trust_test_authority();
        env.temp_dir = [this] { return temp(); };
        env.app_path = [this] { return platform::to_utf8(app_path()); };
        env.app_dir = [this] { return platform::to_utf8(app_dir()); };
        env.end_process = [] { throw ProcessEnded{}; };
    }

    std::filesystem::path app_dir() const { return root / "Program Files" / "Velmo Quiz"; }
    std::filesystem::path app_path() const { return app_dir() / "app"; }
    std::filesystem::path temp() const { return root / "Temp Folder"; }
    std::filesystem::path zip() const { return temp() / "update.zip"; }
    std::filesystem::path args_file() const { return root / "updater-args.txt"; }

    // An updater that writes the number of its arguments and then each argument on a line.
#ifdef _WIN32
    // updater.exe: the tests' recorder, told where to write through its environment.
    void install_recording_updater() const {
        std::filesystem::copy_file(
            platform::executable_path().parent_path() / "updater_arguments_recorder.exe",
            app_dir() / platform::executable_file_name("updater"));
        platform::set_env("VELMO_RECORD_ARGUMENTS_TO", platform::to_utf8(args_file()));
    }
#else
    void install_recording_updater() const {
        const auto path = root.write("Program Files/Velmo Quiz/updater",
                                     "#!/bin/sh\n{ printf '%s\\n' \"$#\"; printf '%s\\n' \"$@\"; } > '" +
                                         args_file().string() + ".part' && mv '" + args_file().string() +
                                         ".part' '" + args_file().string() + "'\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
#endif

    // The lines that the recording updater wrote (waits for it to have run).
    std::vector<std::string> updater_arguments() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(args_file()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<std::string> lines;
        std::string text = slurp(args_file());
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    TempDir root;
    std::unique_ptr<HttpsTestServer> server = start_trusted_server();
    UpdateEnvironment env;
};

}  // namespace velmo::test
