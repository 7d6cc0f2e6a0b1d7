/*
 * Checks parse_version and the ordering of the Version values it returns, and also
 * trim_white_space. Ordering is tested three ways: one ascending chain compared pair by pair,
 * pairs that must be strictly less in both directions, and different spellings that must compare
 * equal. Other tests pin the normalised fields of one parsed version, the texts that must throw
 * InvalidVersion with the text named in its message, and which characters at either end the
 * trimmer removes.
 */
#include "app/update/version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// Shorthand used by every test below; it returns the parsed Version or lets InvalidVersion escape,
// which the EXPECT_THROW checks rely on.
Version v(std::string_view text) { return parse_version(text); }

TEST(VersionOrder, AscendingChainIsStrictlyOrdered) {
    // Listed from lowest to highest, so comparing entries i and j must give i <=> j; for example i
    // = 0 and j = 5 means "1.0.dev0" sorts below "1.0", and "1.0+build.1" at 6 sits after the
    // plain release but before "1.0.post1.dev0".
    const std::vector<std::string> chain = {
        "1.0.dev0", "1.0a1.dev0", "1.0a1",          "1.0b2",     "1.0rc1",     "1.0",
        "1.0+build.1", "1.0.post1.dev0", "1.0.post1", "1.0.1.dev0", "1.0.1",
    };
    // All pairs, including each entry against itself, so equality on identical texts and the
    // reverse of each comparison are checked as well.
    for (std::size_t i = 0; i < chain.size(); ++i)
        for (std::size_t j = 0; j < chain.size(); ++j)
            EXPECT_EQ(v(chain[i]) <=> v(chain[j]), i <=> j) << chain[i] << " vs " << chain[j];
}

TEST(VersionOrder, LessThan) {
    // Each pair covers one rule: numeric rather than textual release parts ("1.0.2" below
    // "1.0.10"), the epoch outranking the release ("9.9" below "1!0.1"), a numeric local segment
    // above a text one, a longer local list above its prefix, and release numbers too long for 64
    // bits that must still compare by value.
    const std::vector<std::pair<std::string, std::string>> less = {
        {"0.9.9", "1.0.0"},          {"1.0.0", "1.0.1"},         {"1.0.0", "1.0.0.post1"},
        {"1.0.0", "1.0.0+build.1"},  {"1.0.0", "1.0.1rc1"},       {"1.0.2", "1.0.10"},
        {"9.9", "1!0.1"},            {"1.0a2", "1.0a10"},        {"1.0a9", "1.0b1"},
        {"1.0rc1", "1.0rc1.post1"},  {"1.0.post1.dev1", "1.0.post1"}, {"1.0.dev1", "1.0.dev2"},
        {"1.0.1.dev0", "1.0.1a1"},   {"1.0+abc", "1.0+1"},       {"1.0+1", "1.0+1.a"},
        {"1.0+a", "1.0+b"},          {"1.0+2", "1.0+10"},        {"1.0", "1.0.0.1"},
        {"1.99999999999999999999999999", "1.100000000000000000000000000"},
    };
    for (const auto& [a, b] : less) {
        // Checking both operators catches a comparison that is right in one direction only.
        EXPECT_LT(v(a), v(b)) << a << " < " << b;
        EXPECT_GT(v(b), v(a)) << b << " > " << a;
    }
}

TEST(VersionOrder, EqualSpellings) {
    // Equal after normalising: trailing zero release parts, a leading v, letter case, leading
    // zeros, a zero epoch, a missing number read as 0, the spellings alpha, c, pre, preview, rev
    // and r, the separators -, _ and ., "1.0-1" read as a post-release, local separators turned
    // into dots, and Unicode white space at either end.
    const std::vector<std::pair<std::string, std::string>> same = {
        {"1.0", "1.0.0"},         {"1", "1.0.0.0.0"},       {"v1.0.0", "1.0.0"},      {"V1.0RC1", "1.0rc1"},
        {"01.002", "1.2"},        {"0!1.0", "1.0"},         {"1.0a", "1.0a0"},        {"1.0alpha1", "1.0a1"},
        {"1.0-a.1", "1.0a1"},     {"1.0_beta_2", "1.0b2"},  {"1.0c1", "1.0rc1"},      {"1.0pre1", "1.0rc1"},
        {"1.0preview1", "1.0rc1"}, {"1.0a.", "1.0a0"},      {"1.0-1", "1.0.post1"},   {"1.0rev1", "1.0post1"},
        {"1.0r", "1.0.post0"},    {"1.0-post-", "1.0post0"}, {"1.0.dev", "1.0dev0"},  {"1.0_dev_1", "1.0.dev1"},
        {"1.0a-1", "1.0a1"},      {"1.0ar", "1.0a0.post0"}, {"1.0+ABC", "1.0+abc"},   {"1.0+01", "1.0+1"},
        {"1.0+a-b_c", "1.0+a.b.c"}, {" \t1.0\n", "1.0"},    {"\u00a01.0\u3000", "1.0"},
        {"1.0+I", "1.0+i"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(v(a), v(b)) << a << " == " << b;
}

TEST(VersionParse, NormalisedParts) {
    // One text that fills every field: digits() gives the number without leading zeros, so "02"
    // reads "2" and the local "07" reads "7", while "Ubuntu" becomes the lower-case string segment
    // "ubuntu".
    const Version x = v("2!1.02.3rc4.post5.dev6+Ubuntu-07");
    EXPECT_EQ(x.epoch.digits(), "2");
    ASSERT_EQ(x.release.size(), 3u);
    EXPECT_EQ(x.release[1].digits(), "2");
    ASSERT_TRUE(x.pre);
    EXPECT_EQ(x.pre->label, PreReleaseLabel::rc);
    EXPECT_EQ(x.pre->number.digits(), "4");
    EXPECT_EQ(x.post->digits(), "5");
    EXPECT_EQ(x.dev->digits(), "6");
    ASSERT_TRUE(x.local);
    ASSERT_EQ(x.local->size(), 2u);
    EXPECT_EQ(std::get<std::string>((*x.local)[0]), "ubuntu");
    EXPECT_EQ(std::get<VersionNumber>((*x.local)[1]).digits(), "7");
}

TEST(VersionParse, InvalidTexts) {
    // Rejected: empty or white-space-only text, trailing or doubled separators, empty local
    // segments, a doubled v, two pre-release parts, a bare epoch, unknown spellings such as alph
    // and re, a dev part followed by more, interior white space, and several texts holding
    // non-ASCII bytes.
    const std::vector<std::string> invalid = {
        "", " ", "latest", "1.0.1 foo", "\xEF\xBB\xBF" "1.0.1", "1.0.", ".1", "1..0", "1.0-",
        "1.0+", "1.0+a.", "1.0+a..b", "vv1.0", "1.0a1a", "1!", "!1.0", "1.0 1", "1.0alph",
        "1.0re", "1.0-dev1-1", "1.0+\xC4\xB1", "1.0+\xC4\xB0", "\xEF\xBC\x91.0", "1.0\xff", "1.0\n2",
    };
    for (const auto& text : invalid) EXPECT_THROW(v(text), InvalidVersion) << "'" << text << "'";
}

TEST(VersionParse, ErrorNamesTheText) {
    try {
        v("1.0.1 foo");
        FAIL();
    } catch (const InvalidVersion& e) {
        // The message quotes the text exactly as it was given.
        EXPECT_STREQ(e.what(), "Invalid version: '1.0.1 foo'");
    }
}

TEST(TrimWhiteSpace, UnicodeSpaceGoesByteOrderMarkStays) {
    // White space is removed at both ends only, interior spaces stay, leading bytes that are not
    // white space stay in place, and text made only of white space trims to empty.
    EXPECT_EQ(trim_white_space("\u00a0\u2003 1.0\r\n\u3000\u2029"), "1.0");
    EXPECT_EQ(trim_white_space("\xEF\xBB\xBF" "1.0\n"), "\xEF\xBB\xBF" "1.0");
    EXPECT_EQ(trim_white_space("\u200b1.0"), "\u200b1.0");  // zero width space is not white space
    EXPECT_EQ(trim_white_space(" a b "), "a b");
    EXPECT_EQ(trim_white_space(" \t\n"), "");
    EXPECT_EQ(trim_white_space(""), "");
}

}  // namespace
}  // namespace velmo
