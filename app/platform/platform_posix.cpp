#include "app/platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "app/platform/temporary_name.h"

extern char** environ;

namespace velmo::platform {

const char PATH_LIST_SEPARATOR = ':';

std::string executable_file_name(std::string_view base) { return std::string(base); }

std::filesystem::path executable_path() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw std::system_error(ec, "cannot find the running executable");
    return p;
}

std::filesystem::path temp_dir() { return std::filesystem::temp_directory_path(); }

std::string system_language_name() {
    // Ask for the user's LC_CTYPE locale without leaving it set: the process keeps the
    // "C" locale until the toolkit sets its own.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    const char* user = std::setlocale(LC_CTYPE, "");
    std::string name = user ? user : "";
    std::setlocale(LC_CTYPE, saved.c_str());
    // "tr_TR.UTF-8@euro" -> "tr_TR": the language part without encoding or modifier.
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "C" || name == "POSIX") name.clear();
    return name;
}

std::optional<std::string> get_env(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
}

void set_env(const std::string& name, const std::string& value) {
    if (::setenv(name.c_str(), value.c_str(), 1) != 0)
        throw std::system_error(errno, std::generic_category(), "cannot set " + name);
}

namespace {

// Starts `program` with `args` and returns its process id.
pid_t spawn(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program.string());
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets standard input, output and error only.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, owned[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::system_error(rc, std::generic_category(), "cannot start " + owned[0]);
    return pid;
}

}  // namespace

void start_process(const std::filesystem::path& program, const std::vector<std::string>& args) {
    spawn(program, args);
}

void open_in_browser(const std::string& url) {
    // Browsers started earlier have long handed over to the browser: collect their status, so
    // that each Help leaves no finished process behind.
    static std::vector<pid_t> started;
    std::erase_if(started, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });

    // Searched as a shell would, except that an empty entry (start-up may leave one after
    // "lib") does not mean the working directory.
    const std::string path = get_env("PATH").value_or("");
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find(PATH_LIST_SEPARATOR, begin);
        if (end == std::string::npos) end = path.size();
        const std::string dir = path.substr(begin, end - begin);
        begin = end + 1;
        if (dir.empty()) continue;
        const std::filesystem::path program = std::filesystem::path(dir) / "xdg-open";
        std::error_code ec;
        if (!std::filesystem::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0) continue;
        started.push_back(spawn(program, {url}));
        return;
    }
    throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "cannot find xdg-open");
}

namespace {

[[noreturn]] void fail(int err) { throw std::system_error(err, std::generic_category()); }

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports the error of the close, which for a file being written can be
    // the first word of a failed write (NFS, quotas).
    void close_checked() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) fail(errno);
    }

private:
    int fd_;
};

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void clear_nonblocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
}

void require_regular(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) throw NotRegularFile();
}

// `path` with the symbolic links of its last part followed to the file they lead to, which
// may not exist yet. Links among the folders on the way need no following: the system
// follows them when the file is opened or renamed.
std::filesystem::path final_target(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        if (hops == 40) fail(ELOOP);
        std::error_code ec;
        const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) throw std::system_error(ec);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

// A new file in `folder` under a temporary name; removed again unless `keep` is called.
class TemporaryFile {
public:
    // The descriptor is invalid, and error() tells why, when no file could be created.
    TemporaryFile(const std::filesystem::path& folder, mode_t mode) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = (folder.empty() ? std::filesystem::path(".") : folder) / temporary_file_name();
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
            if (fd >= 0) {
                fd_ = std::make_unique<Descriptor>(fd);
                return;
            }
            error_ = errno;
            if (error_ != EEXIST) return;
        }
    }
    ~TemporaryFile() {
        if (fd_ && !kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return fd_ != nullptr; }
    int error() const { return error_; }
    Descriptor& descriptor() { return *fd_; }
    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    std::unique_ptr<Descriptor> fd_;
    int error_ = 0;
    bool kept_ = false;
};

// Rewrites the open file `fd` with `bytes`: not atomic, but it keeps the file itself, with
// all its names, its owner and its permissions.
void write_in_place(Descriptor& fd, std::string_view bytes) {
    clear_nonblocking(fd.get());
    if (::ftruncate(fd.get(), 0) != 0) fail(errno);
    write_all(fd.get(), bytes);
    if (::fsync(fd.get()) != 0) fail(errno);
    fd.close_checked();
}

// Writes `bytes` into `temp`, gives it to disk and puts it in the place of `target`.
void replace_with(TemporaryFile& temp, std::string_view bytes, const std::filesystem::path& target) {
    write_all(temp.descriptor().get(), bytes);
    if (::fsync(temp.descriptor().get()) != 0) fail(errno);
    temp.descriptor().close_checked();
    if (::rename(temp.path().c_str(), target.c_str()) != 0) fail(errno);
    temp.keep();
}

}  // namespace

std::string read_regular_file(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer that may never come.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) fail(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) fail(errno);
    require_regular(st);
    clear_nonblocking(fd.get());

    std::string bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

void save_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = final_target(path);
    const std::filesystem::path folder = target.parent_path();

    struct stat st;
    if (::stat(target.c_str(), &st) == 0) require_regular(st);
    // Opening the target for writing asks the system the one question that matters, whether
    // this process may write it, with every rule applied (modes, ACLs, read-only mounts, and
    // root's right to write a read-only file).
    Descriptor existing(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!existing.valid()) {
        if (errno != ENOENT) fail(errno);
        // A new file: created with the default mode (0666 less the umask).
        TemporaryFile temp(folder, 0666);
        if (!temp.created()) fail(temp.error());
        replace_with(temp, bytes, target);
        return;
    }
    if (::fstat(existing.get(), &st) != 0) fail(errno);
    require_regular(st);
    // Replacing would split the names of a hard link: the other names would keep the old text.
    if (st.st_nlink > 1) return write_in_place(existing, bytes);

    TemporaryFile temp(folder, 0600);
    if (!temp.created()) {
        const int err = temp.error();
        if (err == EACCES || err == EPERM) return write_in_place(existing, bytes);
        fail(err);
    }
    const int fd = temp.descriptor().get();
    // Owner and group first: changing them clears the set-user-ID and set-group-ID bits.
    // Only root may give a file away, and only to a group of its own may a user give it;
    // otherwise the new file stays this user's, as any file the user creates.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither is allowed: the file becomes this user's, with the user's group.
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) fail(errno);
    replace_with(temp, bytes, target);
}

std::FILE* create_private_file(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw std::system_error(errno, std::generic_category(), "cannot replace " + path.string());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int err = errno;
        ::close(fd);
        throw std::system_error(err, std::generic_category(), "cannot create " + path.string());
    }
    return file;
}

}  // namespace velmo::platform
