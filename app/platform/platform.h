// What the programs need from the operating system. One implementation per platform
// (platform_posix.cpp, platform_windows.cpp); CMake compiles the one for the target.
// Every path and text here is UTF-8.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::platform {

// Separator of the entries of the PATH environment variable (";" on Windows, ":" elsewhere).
extern const char PATH_LIST_SEPARATOR;

// File name of an executable called `base` on this platform ("updater.exe" / "updater").
std::string executable_file_name(std::string_view base);

// Full path of the running executable. Throws std::system_error when the system cannot tell.
std::filesystem::path executable_path();

// The system's folder for temporary files. Throws std::system_error when there is none.
std::filesystem::path temp_dir();

// Language name of the current locale as the system reports it (POSIX: the LC_CTYPE
// locale name such as "tr_TR.UTF-8"; Windows: the user default locale name such as "tr-TR").
// Empty when the locale has no language name (POSIX: "C" or "POSIX"). Throws std::system_error
// when the query itself fails.
std::string system_language_name();

// Environment access; values are UTF-8.
std::optional<std::string> get_env(const std::string& name);
void set_env(const std::string& name, const std::string& value);

// Starts `program` with `args` (not including the program itself) and does not wait.
// The child inherits the working directory and the environment, but no open handles or
// descriptors. Throws std::system_error when the program cannot be started.
void start_process(const std::filesystem::path& program, const std::vector<std::string>& args);

// Opens `url` in the user's default web browser and does not wait for it: the desktop's
// "xdg-open", found through PATH (POSIX), or the shell's "open" action (Windows). The URL
// goes to it as it is, through no locale. Throws std::system_error when no browser can be
// asked.
void open_in_browser(const std::string& url);

// Thrown for a path that names something other than a regular file (a pipe, a device, a
// socket): such a file is neither read nor replaced, since reading a pipe waits for a writer
// and replacing a device node would put a plain file in its place.
class NotRegularFile : public std::runtime_error {
public:
    NotRegularFile() : std::runtime_error("not a regular file") {}
};

// Reads the whole of the regular file `path`. Opening never waits, so a pipe under that name
// is refused at once. Throws NotRegularFile, or std::system_error with the system's reason
// (for a folder "Is a directory").
std::string read_regular_file(const std::filesystem::path& path);

// Makes `bytes` the content of the file `path` names, keeping what its owner set on it:
// a symbolic link is followed and stays a link; a file this process may not write (on
// Windows also one marked read-only) is refused; permission bits (and owner and group where this process may set them, on
// Windows the attributes and security) carry over. The new content goes into a temporary
// file in the target's folder that then replaces the target, so a failed write leaves the
// old file as it was; where no file can be created in that folder, or the target has more
// than one name (a hard link), the target is rewritten in place instead, which a failed
// write can leave cut short. A new file gets the system's default permissions.
// Throws NotRegularFile, or std::system_error with the system's reason.
void save_file(const std::filesystem::path& path, std::string_view bytes);

// Creates `path` as a new file for writing bytes, readable and writable by this user only.
// Whatever stood under that name before (a file, a link) is removed first and no link is
// followed, so in a temporary folder shared with other users nobody else's file is written
// into or can be swapped in afterwards. Throws std::system_error.
std::FILE* create_private_file(const std::filesystem::path& path);

// UTF-8 text <-> path, the same on every platform (std::filesystem::path(std::string)
// would use the ANSI code page on Windows).
inline std::filesystem::path u8path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string to_utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

}  // namespace velmo::platform
