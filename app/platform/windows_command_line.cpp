#include "app/platform/windows_command_line.h"

#include <cstddef>

namespace velmo {
namespace {

void append_argument(std::string& out, const std::string& arg) {
    const bool enclose = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    if (enclose) out += '"';
    // Backslashes are literal unless a double quote follows them, so a run of them is only
    // written once we know what comes after it.
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // A run at the end comes right before the closing quote when there is one.
    out.append(enclose ? backslashes * 2 : backslashes, '\\');
    if (enclose) out += '"';
}

}  // namespace

std::string quote_windows_command_line(const std::vector<std::string>& args) {
    std::string line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) line += ' ';
        append_argument(line, args[i]);
    }
    return line;
}

}  // namespace velmo
