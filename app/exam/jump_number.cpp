/*
 * Turns the jump dialog's text into a zero-based index: blanks are trimmed, one leading plus is
 * dropped, from_chars parses the rest, and the number must fill the whole text and lie in
 * 1..count.
 */
#include "app/exam/jump_number.h"

#include <charconv>

namespace velmo {

std::optional<std::size_t> jump_target_index(std::string_view text, std::size_t count) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::nullopt;
    // find_last_not_of cannot give npos here, since a non-blank was found; " 12 " becomes "12".
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // from_chars takes a minus sign but not a plus sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // A doubled sign such as "+-3" is refused here.
        if (text.starts_with('-')) return std::nullopt;
    }
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The cast comes only after number >= 1 holds, so the comparison with count is exact; with
    // count 5, "5" gives index 4 and "6" gives no value.
    if (number < 1 || static_cast<unsigned long long>(number) > count) return std::nullopt;
    return static_cast<std::size_t>(number - 1);
}

}  // namespace velmo
