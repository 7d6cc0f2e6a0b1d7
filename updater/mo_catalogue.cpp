/*
 * Reads a gettext MO catalogue held in memory into a map from original to translated text. Reader
 * learns the byte order from the magic, then reads 32-bit words and (length, offset) table
 * entries, throwing MoFormatError whenever a read would leave the buffer. parse reads the header,
 * walks the original and translation tables in step, and keeps the first form of each pair where
 * both sides are non-empty. find looks the text up and returns a pointer into the map, or null.
 */
#include "updater/mo_catalogue.h"

#include <cstdint>

namespace velmo::updater {
namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412de;
constexpr std::uint32_t MO_MAGIC_SWAPPED = 0xde120495;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    void detect_byte_order() {
        // The header read here is five 32-bit words: magic, revision, count and the two table
        // offsets.
        if (bytes_.size() < 20) throw MoFormatError("the catalogue is too short");
        const std::uint32_t magic = raw_u32(0);
        if (magic == MO_MAGIC) {
            swapped_ = false;
        } else if (magic == MO_MAGIC_SWAPPED) {
            swapped_ = true;
        } else {
            throw MoFormatError("the file is not a message catalogue");
        }
    }

    // offset is 64-bit, so offset + 4 cannot wrap even near 2^32.
    std::uint32_t u32(std::uint64_t offset) const {
        if (offset + 4 > bytes_.size()) throw MoFormatError("the catalogue is truncated");
        const std::uint32_t v = raw_u32(static_cast<std::size_t>(offset));
        return swapped_ ? swap(v) : v;
    }

    // The string that the table entry at `entry_offset` (length, offset) points to.
    std::string_view string_at(std::uint64_t entry_offset) const {
        // Widened to 64 bits so that offset + length, at most 2^33, cannot wrap.
        const std::uint64_t length = u32(entry_offset);
        const std::uint64_t offset = u32(entry_offset + 4);
        if (offset + length > bytes_.size())
            throw MoFormatError("a string of the catalogue lies outside the file");
        return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }

private:
    std::uint32_t raw_u32(std::size_t offset) const {
        // Assembled little-endian; a file in the other order is recognised by its swapped magic.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
        // Bytes de 12 04 95 give 0x950412de, the native magic.
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    static std::uint32_t swap(std::uint32_t v) {
        // Reverses byte order: 0x11223344 becomes 0x44332211.
        return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
    }

    std::string_view bytes_;
    bool swapped_ = false;
};

// Plural entries hold their forms separated by NUL; the first one is what a singular lookup finds.
std::string_view first_form(std::string_view s) { return s.substr(0, s.find('\0')); }

}  // namespace

MoCatalogue MoCatalogue::parse(std::string_view bytes) {
    Reader in(bytes);
    in.detect_byte_order();
    const std::uint32_t revision = in.u32(4);
    // The upper 16 bits are the major revision; only 0 and 1 are accepted.
    if ((revision >> 16) > 1) throw MoFormatError("the catalogue has an unknown format revision");
    const std::uint64_t count = in.u32(8);
    const std::uint64_t originals = in.u32(12);
    const std::uint64_t translations = in.u32(16);
    // Each table entry is 8 bytes; count is at most 2^32, so the product fits. With count 3 and
    // originals 28, the file must hold 52 bytes.
    if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
        throw MoFormatError("the catalogue's string tables lie outside the file");

    MoCatalogue catalogue;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string_view msgid = first_form(in.string_at(originals + i * 8));
        const std::string_view msgstr = first_form(in.string_at(translations + i * 8));
        // The header has an empty msgid; an empty msgstr means "not translated", as in gettext.
        if (msgid.empty() || msgstr.empty()) continue;
        // emplace keeps the first translation when a msgid occurs twice.
        catalogue.entries_.emplace(std::string(msgid), std::string(msgstr));
    }
    return catalogue;
}

const std::string* MoCatalogue::find(std::string_view msgid) const {
    const auto it = entries_.find(msgid);
    // The pointer stays valid while the catalogue lives unchanged.
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace velmo::updater
