// The file: URL of a local path, the same on every platform and in every locale.
#pragma once

#include <string>
#include <string_view>

namespace velmo {

// The "file://" URL of the absolute path `path` (UTF-8, or the bytes the system uses).
// A Windows path ("C:\dir\file", "C:/dir/file", "\\server\share\file") has its backslashes
// read as separators; any other path is a POSIX one, where a backslash is an ordinary
// character. Every byte other than an ASCII letter, digit, "-", ".", "_", "~", the
// separators and a drive's colon is written as "%" and two upper-case hexadecimal digits,
// so the URL is plain ASCII: "C:\a b\help.html" -> "file:///C:/a%20b/help.html".
std::string file_url(std::string_view path);

}  // namespace velmo
