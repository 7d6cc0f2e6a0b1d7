// The platform layer on Win32. Every text crosses the API as UTF-16 (the "W" functions), so
// nothing depends on the ANSI code page of the user's system.
#include "app/platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <system_error>

#include "app/platform/temporary_name.h"
#include "app/platform/windows_command_line.h"

namespace velmo::platform {
namespace {

// Win32 error codes whose texts are UTF-8, like every other text here. The standard library's
// system_category() gives the system's texts in the ANSI code page (FormatMessageA): on a
// Turkish system "Eri\xFEim engellendi" in code page 1254, which a message box, reading UTF-8,
// shows as nothing at all. The codes and their equivalences are the standard category's.
class Win32Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "system"; }

    std::string message(int code) const override {
        wchar_t* text = nullptr;
        const DWORD n = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::wstring wide = n > 0 && text ? std::wstring(text, n) : std::wstring();
        if (text) ::LocalFree(text);
        // As the standard category does: no line break or full stop at the end.
        while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
            wide.pop_back();
        if (!wide.empty() && wide.back() == L'.') wide.pop_back();
        if (wide.empty()) return "error " + std::to_string(code);
        const int size = static_cast<int>(wide.size());
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
        if (bytes > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
        return utf8;
    }

    std::error_condition default_error_condition(int code) const noexcept override {
        return std::system_category().default_error_condition(code);
    }
};

const std::error_category& win32_category() {
    static const Win32Category category;
    return category;
}

std::system_error last_error(const std::string& what) {
    return std::system_error(static_cast<int>(::GetLastError()), win32_category(), what);
}

int checked_length(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        throw std::system_error(ERROR_INVALID_PARAMETER, win32_category(), "text too long");
    return static_cast<int>(size);
}

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = checked_length(utf8.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) throw last_error("text is not valid UTF-8");
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = checked_length(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0,
                                        nullptr, nullptr);
    if (n <= 0) throw last_error("text is not valid UTF-16");
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), n, nullptr,
                          nullptr);
    return utf8;
}

}  // namespace

const char PATH_LIST_SEPARATOR = ';';

std::string executable_file_name(std::string_view base) { return std::string(base) + ".exe"; }

std::filesystem::path executable_path() {
    // GetModuleFileNameW truncates silently when the buffer is too small, so grow it until the
    // name fits with room to spare; long-path names can exceed MAX_PATH.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) throw last_error("cannot find the running executable");
        if (n < buffer.size()) {
            buffer.resize(n);
            return std::filesystem::path(buffer);
        }
        if (buffer.size() >= 32768 * 2)
            throw std::system_error(ERROR_INSUFFICIENT_BUFFER, win32_category(),
                                    "cannot find the running executable");
        buffer.resize(buffer.size() * 2);
    }
}

std::filesystem::path temp_dir() {
    const DWORD needed = ::GetTempPathW(0, nullptr);
    if (needed == 0) throw last_error("cannot find the temporary folder");
    std::wstring buffer(needed, L'\0');
    const DWORD n = ::GetTempPathW(needed, buffer.data());
    if (n == 0 || n >= needed) throw last_error("cannot find the temporary folder");
    buffer.resize(n);
    // The system gives the folder with a trailing separator; paths here carry none, so that
    // joining a file name never doubles it. A drive root ("C:\") keeps its separator.
    while (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
    // GetTempPathW does not check that the folder exists.
    const DWORD attributes = ::GetFileAttributesW(buffer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw last_error("cannot find the temporary folder");
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::system_error(ERROR_DIRECTORY, win32_category(),
                                "the temporary folder is not a folder");
    return std::filesystem::path(buffer);
}

std::string system_language_name() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        throw last_error("cannot read the user's locale");
    return narrow(name);
}

// The process environment block of Win32 is the one that matters: children inherit it and the
// loader searches PATH in it. Both directions use it, so get_env sees what set_env wrote.
std::optional<std::string> get_env(const std::string& name) {
    const std::wstring wide_name = widen(name);
    std::wstring value(256, L'\0');
    for (;;) {
        // An empty value and a missing variable both return 0; only the error code tells them apart.
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                  static_cast<DWORD>(value.size()));
        if (n == 0) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            if (error != ERROR_SUCCESS) throw last_error("cannot read " + name);
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            return narrow(value);
        }
        // Too small: n is the size needed, terminating null included.
        value.resize(n);
    }
}

void set_env(const std::string& name, const std::string& value) {
    if (!::SetEnvironmentVariableW(widen(name).c_str(), widen(value).c_str()))
        throw last_error("cannot set " + name);
}

void start_process(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    argv.reserve(args.size() + 1);
    argv.push_back(to_utf8(program));
    argv.insert(argv.end(), args.begin(), args.end());
    // CreateProcessW may write into the command line, so it gets its own writable copy.
    std::wstring command_line = widen(quote_windows_command_line(argv));

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // The program is named explicitly, so no search path decides which file runs.
    if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        throw last_error("cannot start " + argv[0]);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

void open_in_browser(const std::string& url) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Values up to 32 are errors.
    if (result <= 32) throw std::system_error(static_cast<int>(result), win32_category(), "cannot open " + url);
}

namespace {

// Closes the handle it holds when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    void close_checked() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        if (!::CloseHandle(handle)) throw last_error("close");
    }

private:
    HANDLE handle_;
};

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void require_disk_file(HANDLE handle) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) throw NotRegularFile();
}

bool is_folder(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void write_all(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) throw last_error("write");
        bytes.remove_prefix(written);
    }
}

// The file that `path` leads to once links and junctions are followed, or `path` itself when
// nothing exists there yet.
std::filesystem::path final_target(const std::filesystem::path& path) {
    const Handle handle(::CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) return path;
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(handle.get(), name.data(), static_cast<DWORD>(name.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return path;
        if (n < name.size()) {
            name.resize(n);
            return std::filesystem::path(name);
        }
        name.resize(n);
    }
}

// A new file in `folder` under a temporary name; deleted again unless `keep` is called.
class TemporaryFile {
public:
    // handle() is invalid, and error() tells why, when no file could be created.
    explicit TemporaryFile(const std::filesystem::path& folder) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = (folder.empty() ? std::filesystem::path(L".") : folder) / u8path(temporary_file_name());
            handle_ = std::make_unique<Handle>(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                             FILE_ATTRIBUTE_NORMAL, nullptr));
            if (handle_->valid()) return;
            error_ = ::GetLastError();
            handle_.reset();
            if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) return;
        }
    }
    ~TemporaryFile() {
        if (!handle_ || kept_) return;
        handle_.reset();
        ::DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool created() const { return handle_ != nullptr; }
    DWORD error() const { return error_; }
    Handle& handle() { return *handle_; }
    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::filesystem::path path_;
    std::unique_ptr<Handle> handle_;
    DWORD error_ = ERROR_SUCCESS;
    bool kept_ = false;
};

// Rewrites the open file with `bytes`: not atomic, but it keeps the file itself, with all its
// names, its attributes and its security.
void write_in_place(Handle& file, std::string_view bytes) {
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file.get()))
        throw last_error("truncate");
    write_all(file.get(), bytes);
    if (!::FlushFileBuffers(file.get())) throw last_error("flush");
    file.close_checked();
}

// Writes `bytes` into `temp` and gives them to disk.
void fill(TemporaryFile& temp, std::string_view bytes) {
    write_all(temp.handle().get(), bytes);
    if (!::FlushFileBuffers(temp.handle().get())) throw last_error("flush");
    temp.handle().close_checked();
}

}  // namespace

std::string read_regular_file(const std::filesystem::path& path) {
    const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && is_folder(path))
            throw std::system_error(EISDIR, std::generic_category());
        throw std::system_error(static_cast<int>(error), win32_category());
    }
    require_disk_file(file.get());
    std::string bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) throw last_error("read");
        if (n == 0) return bytes;
        bytes.append(buffer, n);
    }
}

void save_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = final_target(path);
    const std::filesystem::path folder = target.parent_path();

    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) throw std::system_error(static_cast<int>(error), win32_category());
        // A new file: it takes the security of its folder, as any file created there.
        TemporaryFile temp(folder);
        if (!temp.created()) throw std::system_error(static_cast<int>(temp.error()), win32_category());
        fill(temp, bytes);
        if (!::MoveFileExW(temp.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw last_error("move");
        temp.keep();
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw std::system_error(EISDIR, std::generic_category());
    // The read-only attribute is the user's "do not write"; the system's own writers honour it.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw std::system_error(ERROR_ACCESS_DENIED, win32_category());
    // Opening for writing asks the file's security whether this user may write it.
    Handle existing(::CreateFileW(target.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!existing.valid()) throw last_error("open");
    require_disk_file(existing.get());
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(existing.get(), &information)) throw last_error("inspect");
    // Replacing would split the names of a hard link: the other names would keep the old text.
    if (information.nNumberOfLinks > 1) return write_in_place(existing, bytes);

    TemporaryFile temp(folder);
    if (!temp.created()) {
        if (temp.error() == ERROR_ACCESS_DENIED) return write_in_place(existing, bytes);
        throw std::system_error(static_cast<int>(temp.error()), win32_category());
    }
    existing.close_checked();
    fill(temp, bytes);
    // ReplaceFileW gives the new file the target's attributes, security and streams.
    if (::ReplaceFileW(target.c_str(), temp.path().c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
        temp.keep();
        return;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        // The target is gone already and the new content is only in the temporary file:
        // move it into place, or keep it rather than lose both.
        temp.keep();
        if (::MoveFileExW(temp.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
    }
    throw std::system_error(static_cast<int>(error), win32_category());
}

std::FILE* create_private_file(const std::filesystem::path& path) {
    if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        throw last_error("cannot replace " + to_utf8(path));
    // The user's temporary folder is private to the user; CREATE_NEW never opens what another
    // process put there in between.
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw last_error("cannot create " + to_utf8(path));
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        throw std::system_error(EMFILE, std::generic_category(), "cannot create " + to_utf8(path));
    }
    std::FILE* file = ::_fdopen(fd, "wb");
    if (!file) {
        ::_close(fd);
        throw std::system_error(EMFILE, std::generic_category(), "cannot create " + to_utf8(path));
    }
    return file;
}

}  // namespace velmo::platform
