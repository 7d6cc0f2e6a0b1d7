// Whether a test runs under Wine, which lacks a few things that Windows has; a case that Wine
// cannot do is skipped with the reason printed.
#pragma once

#include <cstdio>
#include <string_view>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace velmo::test {

inline bool running_under_wine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// Prints why a case is left out, in the test's output.
inline void note_skipped_under_wine(std::string_view what, std::string_view why) {
    std::printf("[ SKIPPED  ] %.*s under Wine: %.*s\n", static_cast<int>(what.size()), what.data(),
                static_cast<int>(why.size()), why.data());
    std::fflush(stdout);
}

}  // namespace velmo::test
