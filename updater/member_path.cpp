#include "updater/member_path.h"

namespace velmo::updater {

namespace {
bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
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
        while (part.size() >= 2 && is_ascii_letter(part[0]) && part[1] == ':') part.remove_prefix(2);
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
