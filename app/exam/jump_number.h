// The question number typed into the exam window's jump dialog.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmo {

// The zero-based question index for the jump dialog's text: a decimal integer n with
// optional ASCII blanks around it and an optional sign, 1 <= n <= count; else no value.
std::optional<std::size_t> jump_target_index(std::string_view text, std::size_t count);

}  // namespace velmo
