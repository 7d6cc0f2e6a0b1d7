/*
 * Checks, repairs and cuts UTF-8 text, and writes out control characters. sequence_at measures one
 * sequence at a time, and is_valid_utf8 and to_valid_utf8 both walk the text by its lengths. It
 * returns at least one byte each time, so both loops always advance.
 */
#include "app/shell/utf8.h"

#include <fmt/format.h>

namespace velmo {

namespace {

// How many bytes at text[i] form one well-formed sequence (`valid`), or else the maximal
// part of one that is there before it breaks off (at least one byte).
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence sequence_at(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return {1, true};
    std::size_t len = 0;
    // Each lead byte narrows the second byte's range. E0 needs at least A0, so the overlong E0 80
    // 80 breaks after one byte.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0, C1 and F5 to FF start no sequence at all. They fall to the final else as one invalid
    // byte.
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if (c >= 0xE1 && c <= 0xEC) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }  // no UTF-16 surrogates
    else if (c >= 0xEE && c <= 0xEF) len = 3;
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }  // nothing beyond U+10FFFF
    else return {1, false};
    for (std::size_t k = 1; k < len; ++k) {
        // A sequence cut off by the end of the text covers the bytes present. E2 82 at the end
        // gives {2, false} and one U+FFFD.
        if (i + k >= text.size()) return {k, false};
        const auto b = static_cast<unsigned char>(text[i + k]);
        // The breaking byte is not counted, so it is read again as the next lead. E2 41 becomes
        // U+FFFD followed by "A".
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {k, false};
    }
    return {len, true};
}

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence s = sequence_at(text, i);
        if (!s.valid) return false;
        i += s.length;
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Sequence s = sequence_at(text, i);
        if (s.valid) out.append(text.substr(i, s.length));
        else out.append(REPLACEMENT_CHARACTER);
        i += s.length;
    }
    return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    // Each step counts one lead byte and skips the continuation bytes after it. "éb" with a count
    // of 1 gives the two bytes of "é".
    for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

std::string escape_control_characters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (byte < 0x20 || byte == 0x7F) out += fmt::format("\\x{:02x}", byte);
        else out += c;
    }
    return out;
}

}  // namespace velmo
