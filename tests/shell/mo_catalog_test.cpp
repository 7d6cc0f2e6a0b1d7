/*
 * Tests MoCatalog against MO bytes that make_mo builds here in both byte orders, and the
 * translation helpers that use an installed catalogue. find returns the first form of a
 * translation, or null for missing, untranslated or empty ids. Damaged input throws MoFormatError.
 * install_catalog sets process-wide state, so the last test puts the empty catalogue back.
 */
#include "app/shell/mo_catalog.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/i18n.h"

namespace velmo {
namespace {

// Builds MO bytes for `entries` (sorted by msgid as msgfmt does), in either byte order.
std::string make_mo(std::vector<std::pair<std::string, std::string>> entries, bool big_endian = false) {
    // Sorting by msgid, then by translation, gives the order msgfmt writes; the pairs arrive by
    // value, so the caller's list is untouched.
    std::sort(entries.begin(), entries.end());
    std::string out;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // Little-endian puts the low byte first; big-endian puts it last.
            const int shift = big_endian ? (3 - i) * 8 : i * 8;
            out += static_cast<char>((v >> shift) & 0xff);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    // The header is seven 32-bit words, 28 bytes, and each table holds n pairs of length and
    // offset. With one entry, originals start at 28, translations at 36 and strings at 44.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t data = translations + 8 * n;
    // Magic value, revision 0, count, the two table offsets, and a hash table of size 0 at offset
    // 0.
    put(0x950412de); put(0); put(n); put(originals); put(translations); put(0); put(0);
    std::string blob;
    std::vector<std::uint32_t> table;
    // Pass 0 writes the original table and pass 1 the translation table. Strings go to blob in the
    // same order, each ending in a NUL that is left out of its length.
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

TEST(MoCatalog, FindsTranslationsInBothByteOrders) {
    for (bool big : {false, true}) {
        const auto cat = MoCatalog::parse(make_mo(
            {{"", "Content-Type: text/plain; charset=UTF-8\n"},
             {"Exit", "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F"},
             {std::string("file\0files", 10), std::string("dosya\0dosyalar", 14)},
             {"Untranslated", ""}},
            big));
        ASSERT_NE(cat.find("Exit"), nullptr);
        EXPECT_EQ(*cat.find("Exit"), "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F");
        ASSERT_NE(cat.find("file"), nullptr);
        // For a plural entry find returns the first form, here "dosya".
        EXPECT_EQ(*cat.find("file"), "dosya");
        EXPECT_EQ(cat.find("Untranslated"), nullptr);
        EXPECT_EQ(cat.find("Missing"), nullptr);
        // The empty id holds the header and is not returned as a translation.
        EXPECT_EQ(cat.find(""), nullptr);
    }
}

TEST(MoCatalog, RejectsDamagedFiles) {
    const std::string good = make_mo({{"Exit", "Cikis"}});
    std::string bad_offset = good;
    // For {"Exit","Cikis"}, bytes 32–35 hold the first original's offset, 44; its low byte becomes
    // 127, beyond the 55-byte file.
    bad_offset[32] = '\x7f';  // first original's offset points far beyond the end
    std::string huge_count = good;
    // Bytes 8–11 hold the count, so setting byte 10 turns a count of 1 into 8323073.
    huge_count[10] = '\x7f';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "msgid \"Exit\"\nmsgstr \"Cikis\"\n"},
        {"truncated header", good.substr(0, 20)},
        {"truncated strings", good.substr(0, good.size() - 3)},
        {"offset beyond the end", bad_offset},
        {"entry count beyond the end", huge_count},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(MoCatalog::parse(bytes), MoFormatError) << name;
}

TEST(Translation, InstalledCatalogAndPlaceholders) {
    install_catalog(std::nullopt);
    // With no catalogue, every text comes back as given and placeholders are filled.
    EXPECT_EQ(_("Exit"), "Exit");
    EXPECT_EQ(tr("Question {} of {}", 2, 5), "Question 2 of 5");

    install_catalog(MoCatalog::parse(make_mo({{"Exit", "Cikis"},
                                             {"Question {} of {}", "Soru {}/{}"},
                                             {"Score {:.2f}", "Puan {:.2f} {}"},
                                             {"Broken {}", "Bozuk {"}})));
    EXPECT_EQ(_("Exit"), "Cikis");
    EXPECT_EQ(_("Other"), "Other");
    EXPECT_EQ(tr("Question {} of {}", 2, 5), "Soru 2/5");
    // A translation whose placeholders do not fit falls back to the original text.
    EXPECT_EQ(tr("Broken {}", 1), "Broken 1");
    EXPECT_EQ(tr("Score {:.2f}", 66.666), "Score 66.67");
    // Leaves the process-wide catalogue empty for later tests.
    install_catalog(std::nullopt);
}

}  // namespace
}  // namespace velmo
