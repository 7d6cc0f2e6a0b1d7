// A child for the process tests: started as `argv_recorder <output> <args>...`, it writes to
// <output> its executable path as the platform layer finds it, its program name, the arguments after <output>, and the value of the environment
// variable VELMO_PROBE, and the path of the file that the handle numbered VELMO_PROBE_HANDLE
// refers to in this process (empty when no such handle is open here), each as UTF-8 followed
// by a NUL byte. The file appears complete or not
// at all, so the test can wait for it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/platform/platform.h"

namespace {

std::string utf8(const wchar_t* text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');  // keeps the terminating NUL
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The file behind the handle whose number `number` gives, if that handle is open here.
std::string open_file_path(const wchar_t* number) {
    if (!number) return std::string(1, '\0');
    const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(number, nullptr, 10)));
    wchar_t path[4096] = {};
    const DWORD n = ::GetFinalPathNameByHandleW(handle, path, 4096, FILE_NAME_NORMALIZED);
    if (n == 0 || n >= 4096) return std::string(1, '\0');
    const std::wstring_view full(path, n);
    return utf8(std::wstring(full.substr(full.rfind(L"\\\\?\\", 0) == 0 ? 4 : 0)).c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    std::string record = velmo::platform::to_utf8(velmo::platform::executable_path());
    record += '\0';
    record += utf8(argv[0]);
    for (int i = 2; i < argc; ++i) record += utf8(argv[i]);
    const wchar_t* probe = _wgetenv(L"VELMO_PROBE");
    record += utf8(probe ? probe : L"(unset)");
    record += open_file_path(_wgetenv(L"VELMO_PROBE_HANDLE"));

    const std::wstring target = argv[1];
    const std::wstring part = target + L".part";
    FILE* file = _wfopen(part.c_str(), L"wb");
    if (!file) return 3;
    const bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    if (std::fclose(file) != 0 || !written) return 4;
    return ::MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
