// Texts of the script that the updater leaves running after it ends: it shows a message,
// waits 3 seconds, deletes one file and then deletes itself.
#pragma once

#include <string>
#include <string_view>

namespace velmo::updater {

// `text` made safe to follow "echo " in a batch file: a caret before & | < > ^ and every %
// doubled, so that the command interpreter shows it literally.
std::string escape_batch_echo_text(std::string_view text);

// The batch file for Windows (UTF-8, six lines, each ending in CR LF). `file_to_delete` is a
// full path in UTF-8; it is quoted, with % doubled.
std::string windows_cleanup_script(std::string_view message, std::string_view file_to_delete);

// `text` as one single-quoted word for /bin/sh.
std::string shell_quote(std::string_view text);

// The /bin/sh script with the same steps (LF line ends, which the shell needs).
std::string posix_cleanup_script(std::string_view message, std::string_view file_to_delete);

}  // namespace velmo::updater
