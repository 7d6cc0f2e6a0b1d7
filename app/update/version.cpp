/*
 * Turns version text into a `Version` and orders two `Version`s. `parse_version` first checks that
 * the text is UTF-8. It then trims Unicode white space at both ends, folds ASCII letters to lower
 * case, and hands the result to a `Parser`. The parser reads the epoch, release, pre, post, dev
 * and local parts in that fixed order and must reach the end of the text; otherwise
 * `InvalidVersion` is thrown. `compare_versions` compares the parsed keys in the same order and
 * stops at the first difference. Numbers are `VersionNumber` digit strings, so numbers of any
 * length compare without overflow.
 */
#include "app/update/version.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/shell/utf8.h"

namespace velmo {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z'); }
// These separators are accepted before a pre, post or dev word and between the segments of a local
// label.
bool is_separator(char c) { return c == '-' || c == '_' || c == '.'; }

// Folds ASCII letters only: std::tolower would follow the process locale, and in Turkish
// 'I' does not become 'i'.
std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Recursive descent over the lower-cased text. Each optional part either matches whole or
// leaves the position where it was.
class Parser {
public:
    explicit Parser(std::string text) : s_(std::move(text)) {}

    // The order of the parts is fixed. For example, "1.0dev1rc1" fails: `parse_pre` finds no label
    // at "dev" and restores its position, dev then takes "dev1", and "rc1" is left over for the
    // end check.
    Version parse() {
        Version v;
        // The leading "v" is optional. Because the text is already lower-cased, "V1.0" is accepted
        // as well.
        eat('v');
        parse_epoch(v);
        // A release is the only part that must be present: "v" alone or "rc1" alone fails here.
        if (!parse_release(v)) return fail();
        parse_pre(v);
        parse_post(v);
        parse_dev(v);
        if (!parse_local(v)) return fail();
        // Any text that no part consumed makes the whole string invalid, for example "1.0 beta"
        // because of the space.
        if (pos_ != s_.size()) return fail();
        return v;
    }

    bool ok() const { return ok_; }

private:
    // Sets the flag and returns an empty `Version`. `parse_version` checks `ok()` and does not
    // rely on the returned value.
    Version fail() {
        ok_ = false;
        return {};
    }
    // Returns '\0' past the end. That is no digit, letter or separator, so every scanning loop
    // stops at the end of the text.
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    void eat_separator() {
        if (is_separator(peek())) ++pos_;
    }
    bool eat_word(std::string_view word) {
        if (s_.compare(pos_, word.size(), word) != 0) return false;
        pos_ += word.size();
        return true;
    }
    // Reads the longest run of digits. When there is none it returns nullopt and leaves the
    // position unchanged.
    std::optional<VersionNumber> digits() {
        const std::size_t start = pos_;
        while (is_digit(peek())) ++pos_;
        if (pos_ == start) return std::nullopt;
        return VersionNumber(std::string_view(s_).substr(start, pos_ - start));
    }
    // A number that may be left out; it then counts as 0.
    VersionNumber optional_number() {
        // A separator may come between the word and its number: "rc", "rc2" and "rc.2" give 0, 2
        // and 2.
        eat_separator();
        return digits().value_or(VersionNumber());
    }

    void parse_epoch(Version& v) {
        // "2!1.0" sets epoch 2. For "1.0" the digits "1" are read, no "!" follows, and the
        // position is rewound so that the release reads them again.
        const std::size_t save = pos_;
        auto n = digits();
        if (n && eat('!')) v.epoch = *n;
        else pos_ = save;
    }

    bool parse_release(Version& v) {
        auto n = digits();
        if (!n) return false;
        v.release.push_back(*n);
        // A dot is taken into the release only when a digit follows it. In "1.0.post1" the scan
        // stops before ".p", and `parse_post` consumes that dot.
        while (peek() == '.' && is_digit(peek(1))) {
            ++pos_;
            // This cannot be empty, because `peek(1)` was just checked to be a digit.
            v.release.push_back(*digits());
        }
        return true;
    }

    void parse_pre(Version& v) {
        // Longer spellings first where one begins with another ("alpha" / "a").
        static constexpr std::array<std::pair<std::string_view, PreReleaseLabel>, 8> labels{{
            {"alpha", PreReleaseLabel::a}, {"a", PreReleaseLabel::a},
            {"beta", PreReleaseLabel::b},  {"b", PreReleaseLabel::b},
            {"preview", PreReleaseLabel::rc}, {"pre", PreReleaseLabel::rc},
            {"c", PreReleaseLabel::rc},    {"rc", PreReleaseLabel::rc},
        }};
        // A separator is consumed only together with a label. In "1.0.dev1" the dot is put back
        // here, so that `parse_dev` can consume it.
        const std::size_t save = pos_;
        eat_separator();
        for (const auto& [word, label] : labels) {
            if (eat_word(word)) {
                v.pre = PreRelease{label, optional_number()};
                return;
            }
        }
        pos_ = save;
    }

    void parse_post(Version& v) {
        // "1.0-2" is post release 2. This form is taken only when a digit directly follows the
        // hyphen, so "1.0-post2" goes through the word list below.
        if (peek() == '-' && is_digit(peek(1))) {
            ++pos_;
            v.post = digits();
            return;
        }
        const std::size_t save = pos_;
        eat_separator();
        // "rev" is tried before "r", so "rev1" reads as post 1 rather than "r" followed by the
        // leftover "ev1".
        for (std::string_view word : {"post", "rev", "r"}) {
            if (eat_word(word)) {
                v.post = optional_number();
                return;
            }
        }
        pos_ = save;
    }

    void parse_dev(Version& v) {
        const std::size_t save = pos_;
        eat_separator();
        if (eat_word("dev")) v.dev = optional_number();
        else pos_ = save;
    }

    bool parse_local(Version& v) {
        // Without a "+" there is no local label. That is not an error.
        if (!eat('+')) return true;
        std::vector<LocalPart> parts;
        for (;;) {
            const std::size_t start = pos_;
            while (is_lower_alnum(peek())) ++pos_;
            // An empty segment fails the whole string, for example "1.0+", "1.0+a..b" or "1.0+a.".
            if (pos_ == start) return false;
            const std::string_view part = std::string_view(s_).substr(start, pos_ - start);
            // Segments made only of digits become numbers, so "+01" and "+1" compare equal. A
            // mixed segment such as "7a" stays text.
            if (std::all_of(part.begin(), part.end(), is_digit)) parts.emplace_back(VersionNumber(part));
            else parts.emplace_back(std::string(part));
            if (!is_separator(peek())) break;
            ++pos_;
        }
        // `local` is set only after every segment has parsed.
        v.local = std::move(parts);
        return true;
    }

    // Holds the trimmed, lower-cased text. `pos_` moves forward, except where a part puts back the
    // position it saved.
    std::string s_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Decodes one code point of valid UTF-8 at `i`; returns it and its length.
std::pair<char32_t, std::size_t> decode_at(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    // Takes the length from the lead byte. The mask keeps its payload bits: 0x1F, 0x0F or 0x07 for
    // 2, 3 or 4 bytes. For "é", C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    const std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    char32_t cp = b0 & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {cp, len};
}

// Start of the code point that ends at `end` (exclusive).
std::size_t start_before(std::string_view s, std::size_t end) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte. Callers pass `end > begin`,
    // so `end` is at least 1.
    std::size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// A key that is "less than everything" or "greater than everything" around a value.
int rank_absent(bool present, bool absent_sorts_first) {
    // Example: post sorts absent first, so "1.0" < "1.0.post0" (-1 < 0). Dev sorts absent last, so
    // "1.0.dev0" < "1.0".
    if (present) return 0;
    return absent_sorts_first ? -1 : 1;
}

std::strong_ordering compare_local(const std::vector<LocalPart>& a, const std::vector<LocalPart>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool a_num = std::holds_alternative<VersionNumber>(a[i]);
        const bool b_num = std::holds_alternative<VersionNumber>(b[i]);
        // At the same position a number sorts after text, so "+1" > "+abc". Text is compared byte
        // by byte.
        if (a_num != b_num) return a_num ? std::strong_ordering::greater : std::strong_ordering::less;
        const auto c = a_num ? std::get<VersionNumber>(a[i]) <=> std::get<VersionNumber>(b[i])
                             : std::get<std::string>(a[i]) <=> std::get<std::string>(b[i]);
        if (c != 0) return c;
    }
    // With a common prefix, the shorter label sorts first: "+a" < "+a.1".
    return a.size() <=> b.size();
}

std::vector<VersionNumber> without_trailing_zeros(std::vector<VersionNumber> release) {
    while (!release.empty() && release.back().is_zero()) release.pop_back();
    return release;
}

}  // namespace

VersionNumber::VersionNumber(std::string_view digits) {
    const auto first = digits.find_first_not_of('0');
    // Leading zeros are stripped. An input of all zeros, or an empty one, gives "0": "007" becomes
    // "7", "000" becomes "0".
    digits_ = first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b) {
    // Since there are no leading zeros, more digits means a larger number: "10" > "9". Equal
    // lengths compare digit by digit: "12" < "19".
    if (auto c = a.digits_.size() <=> b.digits_.size(); c != 0) return c;
    return a.digits_ <=> b.digits_;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    // Both loops keep `begin <= end`, so text made only of white space yields an empty view.
    while (begin < end) {
        const auto [cp, len] = decode_at(text, begin);
        if (!is_white_space(cp)) break;
        begin += len;
    }
    while (end > begin) {
        const std::size_t start = start_before(text, end);
        if (!is_white_space(decode_at(text, start).first)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

Version parse_version(std::string_view text) {
    // Quoted with its control characters written out: a NUL would end the message early.
    const std::string shown = escape_control_characters(text);
    // Validity is checked before trimming, because both `decode_at` and `start_before` assume
    // valid UTF-8.
    if (!is_valid_utf8(text)) throw InvalidVersion("Invalid version: the text is not valid UTF-8");
    Parser parser(ascii_lower(trim_white_space(text)));
    Version v = parser.parse();
    if (!parser.ok()) throw InvalidVersion("Invalid version: '" + shown + "'");
    return v;
}

std::strong_ordering compare_versions(const Version& a, const Version& b) {
    if (auto c = a.epoch <=> b.epoch; c != 0) return c;

    const auto ra = without_trailing_zeros(a.release), rb = without_trailing_zeros(b.release);
    if (auto c = std::lexicographical_compare_three_way(ra.begin(), ra.end(), rb.begin(), rb.end()); c != 0)
        return c;

    // A development release of a final version ("1.0.dev0") comes before all its pre-releases.
    auto pre_rank = [](const Version& v) {
        // The rank is -1 for a dev release of a final version, 0 for a pre-release, and 1
        // otherwise. So "1.0.dev0" < "1.0a1" < "1.0". "1.0.post1.dev0" has a post part and ranks
        // 1.
        if (!v.pre && !v.post && v.dev) return -1;
        return v.pre ? 0 : 1;
    };
    if (auto c = pre_rank(a) <=> pre_rank(b); c != 0) return c;
    if (a.pre && b.pre) {
        // Labels follow the enum order a < b < rc. The numbers are compared only when the labels
        // match.
        if (auto c = a.pre->label <=> b.pre->label; c != 0) return c;
        if (auto c = a.pre->number <=> b.pre->number; c != 0) return c;
    }

    if (auto c = rank_absent(a.post.has_value(), true) <=> rank_absent(b.post.has_value(), true); c != 0) return c;
    if (a.post && b.post)
        if (auto c = *a.post <=> *b.post; c != 0) return c;

    // Dev sorts absent last, so "1.0a1.dev1" < "1.0a1" and "1.0.post1.dev0" < "1.0.post1".
    if (auto c = rank_absent(a.dev.has_value(), false) <=> rank_absent(b.dev.has_value(), false); c != 0) return c;
    if (a.dev && b.dev)
        if (auto c = *a.dev <=> *b.dev; c != 0) return c;

    if (auto c = rank_absent(a.local.has_value(), true) <=> rank_absent(b.local.has_value(), true); c != 0) return c;
    if (a.local && b.local) return compare_local(*a.local, *b.local);
    return std::strong_ordering::equal;
}

}  // namespace velmo
