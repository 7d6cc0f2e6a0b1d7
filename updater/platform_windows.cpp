#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <system_error>

#include "updater/cleanup_script.h"
#include "updater/platform.h"

namespace velmo::updater::platform {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void throw_last_error(const std::string& what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) throw_last_error("cannot convert text from UTF-8");
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    if (n <= 0) throw_last_error("cannot convert text to UTF-8");
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                          nullptr, nullptr);
    return utf8;
}

// A path as a command-line word: file paths hold no double quotes, so quoting is enough.
std::wstring quoted(const fs::path& p) { return L"\"" + p.wstring() + L"\""; }

void create_process(const wchar_t* application, std::wstring command_line, DWORD flags,
                    const fs::path& shown) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(application, command_line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          nullptr, &startup, &process))
        throw_last_error("cannot start " + path_to_utf8(shown));
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace

std::vector<std::string> arguments(int, char**) {
    // argv holds the arguments in the ANSI code page; the wide command line holds them all.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) throw_last_error("cannot read the command line");
    std::vector<std::string> args;
    try {
        for (int i = 1; i < count; ++i) args.push_back(narrow(wide[i]));
    } catch (...) {
        ::LocalFree(wide);
        throw;
    }
    ::LocalFree(wide);
    return args;
}

void bind_missing_standard_streams() {
    // A windowed program has no console: its printed lines go to the null device.
    const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    FILE* streams[] = {stdin, stdout, stderr};
    for (int i = 0; i < 3; ++i) {
        const HANDLE h = ::GetStdHandle(ids[i]);
        if (h == nullptr || h == INVALID_HANDLE_VALUE) {
            FILE* ignored = nullptr;
            ::freopen_s(&ignored, "NUL", i == 0 ? "r" : "w", streams[i]);
        }
    }
}

fs::path path_from_utf8(std::string_view utf8) { return fs::path(widen(utf8)); }
std::string path_to_utf8(const fs::path& p) { return narrow(p.native()); }

fs::path executable_path() {
    // GetModuleFileNameW truncates silently when the buffer is too small, so grow it until the
    // name fits, up to the longest path the system has (32,767 characters).
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) throw_last_error("cannot find the running executable");
        if (n < buffer.size()) {
            buffer.resize(n);
            return fs::path(buffer);
        }
        if (buffer.size() >= 32768 * 2)
            throw std::system_error(ERROR_INSUFFICIENT_BUFFER, std::system_category(),
                                    "cannot find the running executable");
        buffer.resize(buffer.size() * 2);
    }
}

fs::path temp_dir() {
    // Asked for its length first: the folder named by TMP may be longer than MAX_PATH.
    const DWORD needed = ::GetTempPathW(0, nullptr);
    if (needed == 0) throw_last_error("cannot find the temporary folder");
    std::wstring buffer(needed, L'\0');
    const DWORD n = ::GetTempPathW(needed, buffer.data());
    if (n == 0 || n >= needed) throw_last_error("cannot find the temporary folder");
    buffer.resize(n);
    // The system gives the folder with a trailing separator; without it, joining a file name
    // never doubles it. A drive root ("C:\") keeps its separator.
    while (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
    // GetTempPathW does not check that the folder exists; the cleanup script must be written there.
    const DWORD attributes = ::GetFileAttributesW(buffer.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw_last_error("cannot find the temporary folder");
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::system_error(ERROR_DIRECTORY, std::system_category(), "the temporary folder is not a folder");
    return fs::path(buffer);
}

void start_program(const fs::path& program) {
    create_process(program.c_str(), quoted(program), 0, program);
}

void start_cleanup_script(const fs::path& script) {
    // A batch file given as the command line runs through the command interpreter.
    create_process(nullptr, quoted(script), DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, script);
}

const char* const CLEANUP_SCRIPT_NAME = "cleanup.bat";

std::string cleanup_script_text(std::string_view message, const fs::path& file_to_delete) {
    return windows_cleanup_script(message, path_to_utf8(file_to_delete));
}

void replace_file(const fs::path& source, const fs::path& target) {
    if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        throw_last_error("cannot replace " + path_to_utf8(target));
}

void set_permission_bits(const fs::path&, unsigned) {}

int permission_bits_of(const fs::path&) { return -1; }

NewFile::NewFile(fs::path path, unsigned) : path_(std::move(path)) {
    const HANDLE h = ::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw_last_error("cannot create " + path_to_utf8(path_));
    native_ = reinterpret_cast<std::intptr_t>(h);
}

NewFile::~NewFile() {
    if (closed_) return;
    if (native_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    ::DeleteFileW(path_.c_str());
}

void NewFile::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(reinterpret_cast<HANDLE>(native_), p, chunk, &written, nullptr))
            throw_last_error("cannot write " + path_to_utf8(path_));
        p += written;
        size -= written;
    }
}

void NewFile::close() {
    const HANDLE h = reinterpret_cast<HANDLE>(native_);
    native_ = -1;
    if (!::CloseHandle(h)) throw_last_error("cannot write " + path_to_utf8(path_));
    closed_ = true;
}

}  // namespace velmo::updater::platform
