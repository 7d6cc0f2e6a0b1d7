#include "updater/member_path.h"

namespace velmo::updater {

namespace {
bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

MemberPath sanitize_member_name(std::string_view name) {
    MemberPath result;
    result.is_folder = !name.empty() && is_separator(name.back());
    if (name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':') name.remove_prefix(2);

    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        const std::string_view part = name.substr(start, end - start);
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
