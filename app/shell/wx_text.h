// The one place where model texts (UTF-8 std::string) meet the toolkit's strings.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

#include "app/shell/utf8.h"

namespace velmo {

// Texts from the system or from files may hold bytes that are not UTF-8 (a folder's name,
// an error message in the locale's encoding): they are shown with U+FFFD in their place,
// because wxString::FromUTF8 would turn the whole text into nothing.
inline wxString to_wx(std::string_view utf8) {
    if (is_valid_utf8(utf8)) return wxString::FromUTF8(utf8.data(), utf8.size());
    const std::string valid = to_valid_utf8(utf8);
    return wxString::FromUTF8(valid.data(), valid.size());
}

inline std::string from_wx(const wxString& text) {
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}

}  // namespace velmo
