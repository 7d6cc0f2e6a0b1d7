/*
 * Tests MoCatalogue::parse on gettext .mo bytes built by make_mo in both byte orders, and its
 * rejection of damaged input with MoFormatError. It also checks the installed-catalogue lookups
 * through _ and tr, including the fall back to the original text when a translated pattern does
 * not fit its arguments.
 */
#include "app/common/mo_catalogue.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/i18n.h"
#include "tests/support/mo_bytes.h"

namespace velmo {
namespace {

using test::make_mo;

// A plural entry is found by its singular id, "file", and yields the first form. An empty
// translation counts as absent, and the header entry with the empty id is never returned.
TEST(MoCatalogue, FindsTranslationsInBothByteOrders) {
    for (bool big : {false, true}) {
        const auto cat = MoCatalogue::parse(make_mo(
            {{"", "Content-Type: text/plain; charset=UTF-8\n"},
             {"Exit", "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F"},
             {std::string("file\0files", 10), std::string("dosya\0dosyalar", 14)},
             {"Untranslated", ""}},
            big));
        ASSERT_NE(cat.find("Exit"), nullptr);
        EXPECT_EQ(*cat.find("Exit"), "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F");
        ASSERT_NE(cat.find("file"), nullptr);
        EXPECT_EQ(*cat.find("file"), "dosya");
        EXPECT_EQ(cat.find("Untranslated"), nullptr);
        EXPECT_EQ(cat.find("Missing"), nullptr);
        EXPECT_EQ(cat.find(""), nullptr);
    }
}

TEST(MoCatalogue, RejectsDamagedFiles) {
    const std::string good = make_mo({{"Exit", "Cikis"}});
    std::string bad_offset = good;
    bad_offset[32] = '\x7f';  // first original's offset points far beyond the end
    std::string huge_count = good;
    // Raising this byte makes the entry count far larger than the file can hold.
    huge_count[10] = '\x7f';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "msgid \"Exit\"\nmsgstr \"Cikis\"\n"},
        {"truncated header", good.substr(0, 20)},
        {"truncated strings", good.substr(0, good.size() - 3)},
        {"offset beyond the end", bad_offset},
        {"entry count beyond the end", huge_count},
    };
    // Every case must fail with MoFormatError and not with any other exception type.
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(MoCatalogue::parse(bytes), MoFormatError) << name;
}

TEST(Translation, InstalledCatalogueAndPlaceholders) {
    // Cleared first, so a catalogue left over from another test cannot change the untranslated
    // results.
    install_catalogue(std::nullopt);
    EXPECT_EQ(_("Exit"), "Exit");
    EXPECT_EQ(tr("Question {} of {}", 2, 5), "Question 2 of 5");

    install_catalogue(MoCatalogue::parse(make_mo({{"Exit", "Cikis"},
                                             {"Question {} of {}", "Soru {}/{}"},
                                             {"Score {:.2f}", "Puan {:.2f} {}"},
                                             {"Broken {}", "Bozuk {"}})));
    EXPECT_EQ(_("Exit"), "Cikis");
    EXPECT_EQ(_("Other"), "Other");
    // tr formats the translated pattern with the arguments: "Soru {}/{}" with 2 and 5 gives "Soru
    // 2/5".
    EXPECT_EQ(tr("Question {} of {}", 2, 5), "Soru 2/5");
    // A translation whose placeholders do not fit falls back to the original text.
    EXPECT_EQ(tr("Broken {}", 1), "Broken 1");
    // The translation "Puan {:.2f} {}" asks for two arguments but only one is given, so the
    // original pattern is used; 66.666 rounds to 66.67.
    EXPECT_EQ(tr("Score {:.2f}", 66.666), "Score 66.67");
    // Cleared again so later tests see untranslated text.
    install_catalogue(std::nullopt);
}

}  // namespace
}  // namespace velmo
