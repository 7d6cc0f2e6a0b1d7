// UTF-8 helpers for model texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view text);

// The first `count` code points of valid UTF-8 `text` (the whole text when it is shorter).
std::string_view utf8_prefix(std::string_view text, std::size_t count);

}  // namespace velmo
