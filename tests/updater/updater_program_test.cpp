// The built `updater` program itself, as the application starts it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/updater/zip_builder.h"
#include "updater/cleanup_script.h"

extern char** environ;

namespace velmo::updater {
namespace {
namespace fs = std::filesystem;
using velmo::test::slurp;
using velmo::updater::test::ZipBuilder;

// A running updater whose standard output comes back through a pipe.
class UpdaterProcess {
public:
    UpdaterProcess(const std::vector<std::string>& args, const fs::path& temp_dir) {
        std::vector<std::string> owned{UPDATER_EXECUTABLE};
        owned.insert(owned.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : owned) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env_owned{"TMPDIR=" + temp_dir.string()};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TMPDIR=", 7) != 0) env_owned.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env_owned) envp.push_back(e.data());
        envp.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const int rc = posix_spawn(&pid_, owned[0].c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
        if (rc != 0) throw std::runtime_error("cannot start the updater");
    }
    ~UpdaterProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(out_);
    }

    // Output until `done` says it is enough or the output ends; gives up after 15 seconds.
    std::string read_until(const std::function<bool(const std::string&)>& done) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done(text) && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    int wait_for_exit_status() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill_now() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(UpdaterProgram, UpdatesRestartsTheApplicationAndLeavesTheScript) {
    velmo::test::TempDir dir;
    const fs::path install = dir / "install dir";
    const fs::path archive = dir / "tmp/update.zip";
    const fs::path marker = dir / "started";
    fs::create_directories(dir / "tmp");
    dir.write("install dir/app", "old app");
    fs::permissions(install / "app", fs::perms(0755));
    dir.write("install dir/updater/inside", "the running updater cannot be replaced");
    ZipBuilder()
        // Stored private, as several ZIP writers do: the installed program stays executable.
        .file("app", "#!/bin/sh\necho \"$#\" > '" + marker.string() + "'\n", {.unix_mode = 0600})
        .file("updater", "new updater")
        .file("locale/notes.txt", "notes")
        .write(archive);

    UpdaterProcess updater({archive.string(), install.string(), (install / "app").string(), "tr"}, dir / "tmp");
    const std::string out = updater.read_until([](const std::string&) { return false; });
    EXPECT_EQ(updater.wait_for_exit_status(), 0);
    EXPECT_FALSE(fs::exists(archive));
    // The restarted application downloads the next update while the script still waits.
    const std::string script = slurp(dir / "tmp/cleanup.sh");
    dir.write("tmp/update.zip", "next update");
    EXPECT_EQ(out, "updater için kendi kendini güncelleme atlanıyor. Bir sonraki çalıştırmada güncellenecek.\n");
    EXPECT_EQ(slurp(install / "locale/notes.txt"), "notes");
    EXPECT_TRUE(fs::is_directory(install / "updater"));

    // The new application runs, with no arguments.
    for (int i = 0; i < 100 && slurp(marker).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(slurp(marker), "0\n");

    // The script deletes itself after its wait and leaves the next update alone.
    for (int i = 0; i < 200 && fs::exists(dir / "tmp/cleanup.sh"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(dir / "tmp/cleanup.sh"));
    EXPECT_EQ(slurp(archive), "next update");
    // What it deletes instead is a file of its own run.
    const auto at = script.find("velmo-cleanup-");
    ASSERT_NE(at, std::string::npos) << script;
    const fs::path deleted = dir / "tmp" / script.substr(at, 34);
    EXPECT_EQ(script, posix_cleanup_script("Güncelleme dosyaları temizleniyor...", deleted.string()));
}

TEST(UpdaterProgram, ThreeArgumentsReportTheFailureAndTouchNothing) {
    velmo::test::TempDir dir;
    const auto archive = dir.write("update.zip", "whatever");
    UpdaterProcess updater({archive.string(), dir.path().string(), "/bin/true"}, dir.path());
    const std::string out = updater.read_until([](const std::string& s) { return s.find('\n') != std::string::npos; });
    // The program now waits 10 seconds so that the line can be read; no need to sit through it.
    updater.kill_now();
    EXPECT_EQ(out.rfind("Updater failed: expected 4 arguments", 0), 0u) << out;
    EXPECT_EQ(slurp(archive), "whatever");
}

}  // namespace
}  // namespace velmo::updater
