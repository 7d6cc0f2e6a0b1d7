/*
 * Implements the platform layer with POSIX calls. Both ways of starting a process go through one
 * posix_spawn helper, and failures become std::system_error in the generic category. Paths are
 * byte strings here, so the UTF-8 conversions only copy bytes. NewFile owns one descriptor:
 * write() then a successful close() keeps the file, and anything else leaves it for the destructor
 * to unlink.
 */
#include "updater/platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "updater/cleanup_script.h"

extern char** environ;

namespace velmo::updater::platform {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void throw_errno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Spawns `argv` without waiting; the child keeps only the descriptors 0 to 2.
void spawn(const std::vector<std::string>& args, bool detached) {
    // posix_spawn takes mutable char pointers, so the strings are copied, and the copies must live
    // until the call returns.
    std::vector<std::string> owned = args;
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    if (detached) {
        // No terminal and a session of its own: the script outlives the updater untouched.
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    }
    // The child gets only descriptors 0 to 2; these are the updater's own streams, or /dev/null
    // when detached.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno, and it does not search PATH,
    // so owned[0] must be a path.
    const int rc = ::posix_spawn(&pid, owned[0].c_str(), &actions, &attributes, argv.data(), environ);
    // Both attribute objects are destroyed before a failure is thrown, so they are released on
    // every path.
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw_errno(rc, "cannot start " + owned[0]);
}

}  // namespace

std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

void bind_missing_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        // The loop runs upward from 0 because open() takes the lowest free descriptor. For
        // example, with 0 open and 1 closed, open() lands on 1.
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // open() returns the lowest free descriptor, which is this one.
            ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        }
    }
}

fs::path path_from_utf8(std::string_view utf8) { return fs::path(std::string(utf8)); }
// The native bytes are returned unchanged, so this is UTF-8 only when the path's bytes are.
std::string path_to_utf8(const fs::path& p) { return p.native(); }

fs::path executable_path() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::system_error(ec, "cannot find the running executable");
    return p;
}

fs::path temp_dir() { return fs::temp_directory_path(); }

void start_program(const fs::path& program) { spawn({program.native()}, false); }

void start_cleanup_script(const fs::path& script) { spawn({"/bin/sh", script.native()}, true); }

const char* const CLEANUP_SCRIPT_NAME = "cleanup.sh";

std::string cleanup_script_text(std::string_view message, const fs::path& file_to_delete) {
    return posix_cleanup_script(message, file_to_delete.native());
}

void replace_file(const fs::path& source, const fs::path& target) {
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw_errno(errno, "cannot replace " + target.native());
}

void set_permission_bits(const fs::path& file, unsigned mode) {
    if (::chmod(file.c_str(), static_cast<mode_t>(mode & 0777)) != 0)
        throw_errno(errno, "cannot set the permissions of " + file.native());
}

int permission_bits_of(const fs::path& file) {
    struct stat st {};
    // Gives -1 for a missing file or one that is not regular, such as a folder. stat follows
    // links, so a link to a regular file gives the target's bits.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

NewFile::NewFile(fs::path path, unsigned mode) : path_(std::move(path)) {
    // O_EXCL fails when the path already exists, O_NOFOLLOW refuses a link as the final name, and
    // O_CLOEXEC keeps the descriptor from reaching spawned programs.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) throw_errno(errno, "cannot create " + path_.native());
    native_ = fd;
}

NewFile::~NewFile() {
    if (closed_) return;
    if (native_ >= 0) ::close(static_cast<int>(native_));
    ::unlink(path_.c_str());
}

void NewFile::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop advances by n. An interrupted call
        // is retried.
        const ssize_t n = ::write(static_cast<int>(native_), p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw_errno(errno, "cannot write " + path_.native());
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void NewFile::close() {
    const int fd = static_cast<int>(native_);
    // The descriptor is cleared first, so a failed close is never retried by the destructor, which
    // then only unlinks the file.
    native_ = -1;
    if (::close(fd) != 0) throw_errno(errno, "cannot write " + path_.native());
    closed_ = true;
}

}  // namespace velmo::updater::platform
