/*
 * Tests MoCatalogue::parse and find against MO bytes built here in either byte order, against
 * damaged copies of those bytes, and against the catalogue the build produces. find yields a
 * pointer to the translation, or nullptr when there is none.
 */
#include "updater/mo_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velmo::updater {
namespace {

// An MO file holding `entries` (sorted by msgid, as msgfmt writes them) in either byte order.
std::string make_mo(std::vector<std::pair<std::string, std::string>> entries, bool big_endian = false) {
    // Layout: seven 32-bit header words (28 bytes), a table of n length-offset pairs for the
    // msgids, one for the msgstrs, then the strings, each followed by a NUL; for n = 1 the tables
    // start at 28 and 36 and the strings at 44.
    std::string out;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((v >> shift) & 0xff);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t strings = translations + 8 * n;
    put(0x950412de);
    put(0);
    put(n);
    put(originals);
    put(translations);
    // The last two header words, hash table size and offset, are both 0.
    put(0);
    put(0);
    std::string pool;
    std::vector<std::uint32_t> table;
    // Pass 0 fills the msgid table and pass 1 the msgstr table; offsets keep counting into one
    // shared pool, and lengths exclude the NUL.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& e : entries) {
            const std::string& s = pass == 0 ? e.first : e.second;
            table.push_back(static_cast<std::uint32_t>(s.size()));
            table.push_back(strings + static_cast<std::uint32_t>(pool.size()));
            pool += s;
            pool += '\0';
        }
    }
    for (auto v : table) put(v);
    return out + pool;
}

TEST(MoCatalogue, FindsTranslationsInBothByteOrders) {
    for (bool big_endian : {false, true}) {
        const auto catalogue = MoCatalogue::parse(make_mo(
            {{"", "Content-Type: text/plain; charset=UTF-8\n"},
             {"Cleaning up update files...", "Temizleniyor..."},
             {std::string("file\0files", 10), std::string("dosya\0dosyalar", 14)},
             {"untranslated", ""}},
            big_endian));
        EXPECT_EQ(*catalogue.find("Cleaning up update files..."), "Temizleniyor...");
        EXPECT_EQ(*catalogue.find("file"), "dosya");
        EXPECT_EQ(catalogue.find("untranslated"), nullptr);  // an empty msgstr is no translation
        EXPECT_EQ(catalogue.find("missing"), nullptr);
        EXPECT_EQ(catalogue.find(""), nullptr);
    }
}

TEST(MoCatalogue, RejectsDamagedFiles) {
    const std::string good = make_mo({{"a", "b"}});
    std::string bad_magic = good;
    bad_magic[0] = 'X';
    std::string bad_revision = good;
    bad_revision[6] = 2;  // major revision 2
    std::string huge_count = good;
    // Top byte of the little-endian count word: the count becomes 0x7f000001, far more entries
    // than the bytes can hold.
    huge_count[11] = 0x7f;
    std::string string_outside = good;
    // The first msgid's length sits at bytes 28 to 31 and its offset at 32 to 35, so byte 35 is
    // the offset's top byte.
    string_outside[28 + 4 + 3] = 0x40;  // offset of the first msgid far past the end
    const std::vector<std::string> damaged = {"", "short", bad_magic, bad_revision, huge_count,
                                              string_outside, good.substr(0, 36)};
    for (const auto& bytes : damaged) EXPECT_THROW(MoCatalogue::parse(bytes), MoFormatError) << bytes.size();
}

TEST(MoCatalogue, ReadsTheBuiltTurkishCatalogue) {
    const auto bytes = velmo::test::slurp(VELMO_PROGRAM_DIR "/locale/tr/LC_MESSAGES/myapp.mo");
    const auto catalogue = MoCatalogue::parse(bytes);
    ASSERT_NE(catalogue.find("Cleaning up update files..."), nullptr);
    const std::string* self = catalogue.find("Ignoring self-update for {}. It will be updated on the next run.");
    ASSERT_NE(self, nullptr);
    // The placeholder must survive translation so the member name can still be put into the
    // message.
    EXPECT_NE(self->find("{}"), std::string::npos);
}

}  // namespace
}  // namespace velmo::updater
