// Building a Windows command line from an argument list.
#pragma once

#include <string>
#include <vector>

namespace velmo {

// Joins `args` (the program first, then its arguments; UTF-8) into one command line that the
// standard Windows argument splitting (CommandLineToArgvW, the C runtime's argv) takes apart
// into the same values again: an argument that contains a blank or a tab, or is empty, is
// enclosed in double quotes; a double quote inside an argument is preceded by a backslash;
// backslashes right before a double quote, or before the closing quote, are doubled.
// Arguments are separated by one blank. The program path itself never holds a double quote
// on Windows, so the same rule serves it too.
std::string quote_windows_command_line(const std::vector<std::string>& args);

}  // namespace velmo
