// Waiting for what a started child process does to files.
#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmo::test {

// Polls until `p` exists (or, with `gone`, no longer exists), for at most `limit`.
inline bool wait_for_file(const std::filesystem::path& p, bool gone = false,
                          std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::filesystem::exists(p) == gone) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace velmo::test
