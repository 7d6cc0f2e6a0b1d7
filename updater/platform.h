// What the updater needs from the operating system. One implementation per platform
// (platform_posix.cpp, platform_windows.cpp); CMake compiles the one for the target.
// This layer is the updater's own: it must keep working while the application's files are
// being replaced, so it shares nothing with the application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::updater::platform {

// The program's arguments after the program name, as UTF-8 (Windows reads the wide command
// line, not the ANSI `argv`).
std::vector<std::string> arguments(int argc, char** argv);

// Binds a standard stream that the program was started without to the null device, so that
// printed lines are dropped instead of landing in a file opened later.
void bind_missing_standard_streams();

// UTF-8 text <-> path, the same on every platform.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string path_to_utf8(const std::filesystem::path& p);

// Full path of the running executable. Throws std::system_error when the system cannot tell.
std::filesystem::path executable_path();

// The system's folder for temporary files. Throws std::system_error when there is none.
std::filesystem::path temp_dir();

// Starts `program` without arguments and does not wait. The child inherits the working
// directory and the environment, but no open handles or descriptors.
// Throws std::system_error when the program cannot be started.
void start_program(const std::filesystem::path& program);

// Starts the cleanup script detached (no console or terminal, a process group / session of
// its own, no inherited handles) and does not wait. Throws std::system_error on failure.
void start_cleanup_script(const std::filesystem::path& script);

// File name of the cleanup script in the temporary folder.
extern const char* const CLEANUP_SCRIPT_NAME;

// Text of the cleanup script for this platform: shows `message`, waits 3 seconds, deletes
// `file_to_delete`, deletes itself.
std::string cleanup_script_text(std::string_view message, const std::filesystem::path& file_to_delete);

// Replaces `target` by `source` in one step (rename over an existing file).
// Throws std::system_error on failure; `target` is then left as it was.
void replace_file(const std::filesystem::path& source, const std::filesystem::path& target);

// Sets the POSIX permission bits (mode & 0777) of `file`; nothing on Windows.
// Throws std::system_error on failure.
void set_permission_bits(const std::filesystem::path& file, unsigned mode);

// Permission bits of an existing regular file, or -1 when there is none (always -1 on Windows).
int permission_bits_of(const std::filesystem::path& file);

// A file created new (it must not exist yet) for writing bytes. Unless `close()` succeeded,
// the destructor closes and removes it, so nothing half-written stays behind.
class NewFile {
public:
    // Throws std::system_error when the file cannot be created. `mode` is the POSIX
    // permission mode to create it with (before the umask); Windows ignores it.
    explicit NewFile(std::filesystem::path path, unsigned mode = 0666);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Throws std::system_error when not every byte can be written.
    void write(const void* data, std::size_t size);
    // Throws std::system_error when the file cannot be closed cleanly.
    void close();

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::intptr_t native_ = -1;  // POSIX descriptor or Windows HANDLE; -1 when none
    bool closed_ = false;
};

}  // namespace velmo::updater::platform
