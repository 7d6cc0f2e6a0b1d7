/*
 * Builds the text of the cleanup script that shows a message, waits, deletes one file and then
 * itself, once as a Windows batch file and once for /bin/sh. Only the message and the file path
 * vary between runs, and each is escaped or quoted so that the interpreter reads it as plain text,
 * never as commands.
 */
#include "updater/cleanup_script.h"

namespace velmo::updater {

namespace {
// A line break inside the message would end the echo line and turn the rest of the message
// into commands; the script keeps its fixed lines.
char flatten_line_break(char c) { return (c == '\r' || c == '\n') ? ' ' : c; }
}  // namespace

std::string escape_batch_echo_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        c = flatten_line_break(c);
        // A caret makes the command interpreter take the next character literally: "a&b" becomes
        // "a^&b", which echo shows as "a&b" instead of running "b".
        if (c == '&' || c == '|' || c == '<' || c == '>' || c == '^') {
            out += '^';
        } else if (c == '%') {
            out += '%';
        }
        out += c;
    }
    return out;
}

std::string windows_cleanup_script(std::string_view message, std::string_view file_to_delete) {
    std::string path;
    for (char c : file_to_delete) {
        // The path stands inside double quotes on the del line, so only % needs doubling: "Temp
        // %TEMP%" becomes "Temp %%TEMP%%".
        if (c == '%') path += '%';
        path += c;
    }
    std::string script;
    script += "@echo off\r\n";
    // Switches the console code page so that the UTF-8 bytes of the message and the path are read
    // as UTF-8.
    script += "chcp 65001 > nul\r\n";
    script += "echo " + escape_batch_echo_text(message) + "\r\n";
    script += "timeout /t 3 /nobreak > nul\r\n";
    script += "del \"" + path + "\"\r\n";
    script += "(goto) 2>nul & del \"%~f0\"\r\n";
    return script;
}

std::string shell_quote(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // A single quote cannot appear inside single quotes, so the word is closed, an escaped
        // quote added and the word reopened: it's becomes 'it'\''s'.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string posix_cleanup_script(std::string_view message, std::string_view file_to_delete) {
    std::string script;
    script += "#!/bin/sh\n";
    script += "printf '%s\\n' " + shell_quote(message) + "\n";
    script += "sleep 3\n";
    script += "rm -f -- " + shell_quote(file_to_delete) + "\n";
    // "$0" is the path the shell ran the script by, so the script deletes itself last.
    script += "rm -f -- \"$0\"\n";
    return script;
}

}  // namespace velmo::updater
