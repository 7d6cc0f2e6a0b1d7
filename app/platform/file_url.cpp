/*
 * Builds a file URL by percent-encoding a path byte by byte: file_url picks the drive, UNC or
 * POSIX form, and append_encoded keeps unreserved bytes and slashes, turning backslashes into
 * slashes only for the Windows forms.
 */
#include "app/platform/file_url.h"

namespace velmo {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_unreserved(char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

void append_encoded(std::string& url, std::string_view part, bool backslash_separates) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (const char c : part) {
        if (is_unreserved(c) || c == '/') {
            url += c;
        } else if (c == '\\' && backslash_separates) {
            url += '/';
        } else {
            const auto byte = static_cast<unsigned char>(c);
            url += '%';
            // High nibble first, so a space (0x20) becomes %20; each byte of a multi-byte UTF-8
            // character is encoded on its own.
            url += HEX[byte >> 4];
            url += HEX[byte & 0x0F];
        }
    }
}

}  // namespace

std::string file_url(std::string_view path) {
    const bool drive = path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':';
    const bool unc = path.starts_with("\\\\");
    std::string url = "file://";
    if (drive) {
        url += '/';
        url += path.substr(0, 2);
        append_encoded(url, path.substr(2), true);
    } else if (unc) {
        // \\server\share\file: the server is the URL's host.
        append_encoded(url, path.substr(2), true);
    } else {
        append_encoded(url, path, false);
    }
    return url;
}

}  // namespace velmo
