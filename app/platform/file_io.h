// Whole-file reads and atomic whole-file writes, with errors that name the file.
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

// Reads the whole file as bytes. Throws IoError.
std::string read_file(const std::filesystem::path& path);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so that a write
// that fails at any point leaves the earlier file as it was. Throws IoError.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmo
