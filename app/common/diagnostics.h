// The lines that the program prints about what went wrong, for the user or a log.
#pragma once

#include <ostream>
#include <string_view>

namespace velmo {

// Writes `line` and a line break to `out` and flushes it, so that the line is out before
// whatever comes next (a box that waits for the user, the end of the process).
void print_diagnostic(std::ostream& out, std::string_view line);

}  // namespace velmo
