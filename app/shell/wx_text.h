// The one place where model texts (UTF-8 std::string) meet the toolkit's strings.
#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

namespace velmo {

inline wxString to_wx(std::string_view utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }

inline std::string from_wx(const wxString& text) {
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}

}  // namespace velmo
