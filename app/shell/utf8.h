// UTF-8 helpers for model texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view text);

// `text` with each ill-formed part replaced by U+FFFD: one replacement for each maximal part
// that could begin a well-formed sequence, else for each byte (the Unicode recommendation).
// Valid text comes back unchanged. For texts from the system or from files that must be
// shown: a strict conversion would show nothing at all.
std::string to_valid_utf8(std::string_view text);

// The first `count` code points of valid UTF-8 `text` (the whole text when it is shorter).
std::string_view utf8_prefix(std::string_view text, std::size_t count);

// `text` with its ASCII control characters written out, so that it prints as one whole line:
// line feed, carriage return and tab as \n, \r and \t, the others and DEL as \xHH (NUL is
// \x00). Everything else, backslashes included, stays as it is.
std::string escape_control_characters(std::string_view text);

}  // namespace velmo
