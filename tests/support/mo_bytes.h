// MO catalogue bytes made in memory, for tests that need a catalogue file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmo::test {

// Builds MO bytes for `entries` (sorted by msgid as msgfmt does), in either byte order.
inline std::string make_mo(std::vector<std::pair<std::string, std::string>> entries, bool big_endian = false) {
    std::sort(entries.begin(), entries.end());
    std::string out;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? (3 - i) * 8 : i * 8;
            out += static_cast<char>((v >> shift) & 0xff);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t data = translations + 8 * n;
    put(0x950412de); put(0); put(n); put(originals); put(translations); put(0); put(0);
    std::string blob;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [id, str] : entries) {
            const std::string& s = pass == 0 ? id : str;
            put(static_cast<std::uint32_t>(s.size()));
            put(data + static_cast<std::uint32_t>(blob.size()));
            blob += s;
            blob += '\0';
        }
    }
    return out + blob;
}

}  // namespace velmo::test
