#include "app/platform/platform.h"

#include <cerrno>
#include <fcntl.h>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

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

void replace_file(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(),
                                "cannot replace " + target.string());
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
