/*
 * Parses a gettext MO file into a map from original text to translation. Reader reads 32-bit words
 * at byte offsets, checking the bounds of each one. It swaps their bytes once detect_order has
 * found the magic number stored in the opposite order, so detect_order must run before any other
 * word is read. parse reads the header words, then each original and translation pair from the two
 * string tables. It keeps only the pairs in which both texts are non-empty.
 */
#include "app/common/mo_catalogue.h"

#include <cstdint>

namespace velmo {
namespace {

constexpr std::uint32_t MAGIC = 0x950412de;
constexpr std::uint32_t MAGIC_SWAPPED = 0xde120495;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    void detect_order() {
        const std::uint32_t m = raw(0);
        if (m == MAGIC) swapped_ = false;
        else if (m == MAGIC_SWAPPED) swapped_ = true;
        else throw MoFormatError("not a message catalogue (bad magic number)");
    }

    std::uint32_t word(std::size_t offset) const {
        const std::uint32_t v = raw(offset);
        if (!swapped_) return v;
        // Reverses the four bytes: 0x11223344 becomes 0x44332211.
        return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
    }

    std::string_view string_at(std::size_t table, std::uint32_t index) const {
        const std::size_t entry = table + std::size_t{index} * 8;
        // An entry is two words, the length and then the offset. They are widened to 64 bits so
        // that offset plus length cannot wrap.
        const std::uint64_t length = word(entry);
        const std::uint64_t offset = word(entry + 4);
        // Each string is followed by a NUL inside the file.
        if (offset + length >= bytes_.size())
            throw MoFormatError("message catalogue is truncated");
        return bytes_.substr(offset, length);
    }

private:
    std::uint32_t raw(std::size_t offset) const {
        // Testing the offset first keeps size minus offset from wrapping below zero.
        if (offset > bytes_.size() || bytes_.size() - offset < 4)
            throw MoFormatError("message catalogue is truncated");
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
        // Little-endian assembly; a big-endian file is handled by swapping.
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }

    std::string_view bytes_;
    bool swapped_ = false;
};

}  // namespace

MoCatalogue MoCatalogue::parse(std::string_view bytes) {
    Reader r(bytes);
    r.detect_order();
    const std::uint32_t revision = r.word(4);
    // Only the major revision, the upper 16 bits, is checked, so 0 and 1 are accepted.
    if ((revision >> 16) > 1) throw MoFormatError("unknown message catalogue revision");
    const std::uint32_t count = r.word(8);
    const std::uint32_t originals = r.word(12);
    const std::uint32_t translations = r.word(16);
    // Both tables must fit before the catalogue's end (8 bytes per entry).
    if (std::uint64_t{count} * 8 > bytes.size())
        throw MoFormatError("message catalogue is truncated");

    MoCatalogue catalogue;
    catalogue.entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view msgid = r.string_at(originals, i);
        std::string_view msgstr = r.string_at(translations, i);
        // Cutting at the first NUL keeps the singular of a plural msgid and the first form of its
        // translation.
        msgid = msgid.substr(0, msgid.find('\0'));
        msgstr = msgstr.substr(0, msgstr.find('\0'));
        if (msgid.empty() || msgstr.empty()) continue;  // header entry, untranslated entry
        // emplace keeps the first of any duplicate msgids.
        catalogue.entries_.emplace(std::string(msgid), std::string(msgstr));
    }
    return catalogue;
}

const std::string* MoCatalogue::find(std::string_view msgid) const {
    // The transparent Hash and equal_to<> let a string_view find an entry without building a
    // std::string.
    const auto it = entries_.find(msgid);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace velmo
