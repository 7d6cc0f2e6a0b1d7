// Whole-file reads and safe whole-file writes, with errors that name the file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmo {

// An input/output error of the operating system; what() is a readable sentence that
// names the file, e.g. "No such file or directory: '/home/u/exam.json'".
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the whole of a regular file as bytes. Anything else (a pipe, a device) is refused
// with "Not a regular file" before a byte is read, so that nothing waits on it. Throws
// IoError, also for a read that fails after the file was opened.
std::string read_file(const std::filesystem::path& path);

// Makes `bytes` the content of the file `path` names, keeping its links and permissions
// and, unless it must be rewritten in place, its old content when the write fails
// (platform::save_file tells the rules). Throws IoError.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmo
