// The POSIX browser launch: the first xdg-open in PATH gets the URL as its one argument.
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "app/platform/platform.h"
#include "tests/support/temp_dir.h"

namespace velmo::platform {
namespace {

namespace fs = std::filesystem;

class OpenInBrowserTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (saved_path_) set_env("PATH", *saved_path_);
    }

    // An xdg-open in `folder` that writes its arguments to `folder`/args.
    static void write_recorder(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path script = folder / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"" << (folder / "args.tmp").string()
                              << "\" && /bin/mv \"" << (folder / "args.tmp").string() << "\" \""
                              << (folder / "args").string() << "\"\n";
        ::chmod(script.c_str(), 0755);
    }
    static std::string wait_for(const fs::path& file) {
        for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return test::slurp(file);
    }

    test::TempDir dir_;
    std::optional<std::string> saved_path_ = get_env("PATH");
};

TEST_F(OpenInBrowserTest, TheFirstXdgOpenInPathGetsTheUrl) {
    // "first" holds a file of that name that may not be run; empty entries are skipped.
    dir_.write("first/xdg-open", "#!/bin/sh\nexit 0\n");
    write_recorder(dir_ / "second");
    write_recorder(dir_ / "third");
    set_env("PATH", "::" + (dir_ / "first").string() + ":" + (dir_ / "second").string() + ":" +
                        (dir_ / "third").string());
    const std::string url = "file:///Prog%C4%9E%20x/help.html";
    open_in_browser(url);
    EXPECT_EQ(wait_for(dir_ / "second" / "args"), url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "third" / "args"));
}

TEST_F(OpenInBrowserTest, WithoutXdgOpenInPathNothingRunsAndTheCallerHears) {
    // One in the working directory is no candidate, also not through an empty PATH entry.
    write_recorder(dir_.path());
    const test::ScopedCwd cwd(dir_.path());
    set_env("PATH", ":" + (dir_ / "empty").string() + ":");
    EXPECT_THROW(open_in_browser("file:///x"), std::system_error);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir_ / "args"));
}

}  // namespace
}  // namespace velmo::platform
