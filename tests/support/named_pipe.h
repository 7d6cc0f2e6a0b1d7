// A named pipe (FIFO) for tests of readers that must not wait on one (POSIX only).
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo::test {

// Makes a named pipe at `path`. Should the code under test open it and wait for a writer, a
// guard opens the writing end after `patience` and closes it again, which ends the wait with no
// bytes: the test then fails (see stepped_in) instead of holding the whole run.
class NamedPipe {
public:
    explicit NamedPipe(std::filesystem::path path,
                       std::chrono::milliseconds patience = std::chrono::seconds(5))
        : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0666) != 0)
            throw std::runtime_error("cannot make a named pipe at " + path_.string());
        guard_ = std::thread([this, patience] { watch(patience); });
    }
    ~NamedPipe() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        guard_.join();
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Whether a reader waited on the pipe until the guard opened it.
    bool stepped_in() const { return stepped_in_; }

private:
    void watch(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, patience, [this] { return done_; })) return;
        // Opening without waiting succeeds only once a reader is there.
        while (!done_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                stepped_in_ = true;
                ::close(fd);
                return;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(20));
        }
    }

    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> stepped_in_{false};
    std::thread guard_;
};

}  // namespace velmo::test
