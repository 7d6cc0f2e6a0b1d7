// Runs test code as an ordinary user in a child process. File permissions do not stop root,
// who runs the tests in CI, so a test about them drops root's rights first (POSIX only).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmo::test {

struct OrdinaryUserRun {
    bool ran = false;
    std::string text;  // what the work returned, or why it could not run as an ordinary user
};

// Runs `work` in a child process as an ordinary user and returns what it returned. As root the
// child becomes "nobody", and `folder` (beneath folders everybody may pass through) is given
// to that user first; as anyone else the child stays that user. `work` must not use gtest's
// assertions: they would fail in the child, unseen; the caller checks what it returns and
// what it left on disk.
inline OrdinaryUserRun run_as_ordinary_user(const std::filesystem::path& folder,
                                            const std::function<std::string()>& work) {
    const bool root = ::geteuid() == 0;
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    if (root && ::chown(folder.c_str(), uid, gid) != 0)
        return {false, std::string("cannot give the test folder to nobody: ") + std::strerror(errno)};

    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return {false, std::string("no pipe: ") + std::strerror(errno)};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return {false, std::string("cannot fork: ") + std::strerror(errno)};
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string out;
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                     ::setresuid(uid, uid, uid) != 0)) {
            out = std::string("S") + "cannot become nobody: " + std::strerror(errno);
        } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
            out = "S" + folder.string() + " cannot be reached by this user (a folder on the way is "
                  "closed to others): " + std::strerror(errno);
        } else {
            try {
                out = "R" + work();
            } catch (const std::exception& e) {
                out = std::string("R") + "uncaught exception: " + e.what();
            }
        }
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(pipe_ends[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) {
        ADD_FAILURE() << "the child process ended abnormally (status " << status << ")";
        return {false, "the child process ended abnormally"};
    }
    return {out[0] == 'R', out.substr(1)};
}

}  // namespace velmo::test
