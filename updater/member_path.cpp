#include "updater/member_path.h"

namespace velmo::updater {

namespace {
bool is_separator(char c) { return c == '/' || c == '\\'; }

// Bytes of the UTF-8 character that `text` starts with; 1 for a byte that starts none.
std::size_t first_character_size(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    if (size > text.size()) return 1;
    for (std::size_t i = 1; i < size; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return size;
}

// Windows takes any one character followed by ":" at the start of a path for a drive, not
// only a letter ("1:", or the no-break space that a stored byte 0xFF becomes).
bool starts_with_drive(std::string_view part) {
    if (part.empty()) return false;
    const std::size_t size = first_character_size(part);
    return part.size() > size && part[size] == ':';
}
}  // namespace

MemberPath sanitize_member_name(std::string_view name) {
    MemberPath result;
    result.is_folder = !name.empty() && is_separator(name.back());

    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view part = name.substr(start, end - start);
        // A drive can stand before any part, not only the first: behind a separator
        // ("/C:/x") or a dropped part ("../C:/x") it would make the joined name absolute on
        // Windows. What is left of the part is judged like any other.
        while (starts_with_drive(part)) part.remove_prefix(first_character_size(part) + 1);
        if (!part.empty() && part != "." && part != "..") result.parts.emplace_back(part);
        start = end + 1;
    }
    return result;
}

std::string join_parts(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    return joined;
}

}  // namespace velmo::updater
