// Version strings of the application and their ordering.
//
// A version string is an optional "v", an optional epoch ("2!"), a release ("1.0.3"), and
// optional pre-release ("rc1"), post-release ("post2" or "-2"), development ("dev3") and
// local ("+build.7") parts. Letter case is ignored (ASCII letters only: the result must not
// depend on the process locale) and white space at either end is ignored.
#pragma once

#include <compare>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmo {

// Text that is no valid version string. what() names the text.
class InvalidVersion : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A whole number of any size, kept as its decimal digits without leading zeros ("0" for
// zero), so that "007" equals "7" and no number can overflow.
class VersionNumber {
public:
    VersionNumber() : digits_("0") {}
    explicit VersionNumber(std::string_view digits);
    const std::string& digits() const { return digits_; }
    bool is_zero() const { return digits_ == "0"; }
    friend std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b);
    friend bool operator==(const VersionNumber& a, const VersionNumber& b) = default;

private:
    std::string digits_;
};

enum class PreReleaseLabel { a, b, rc };  // in their order

struct PreRelease {
    PreReleaseLabel label;
    VersionNumber number;
};

// A part of a local label: lower-cased text, or a number when it is made of digits only.
using LocalPart = std::variant<std::string, VersionNumber>;

// A parsed version string with its normalised values.
struct Version {
    VersionNumber epoch;                 // 0 when absent
    std::vector<VersionNumber> release;  // as written, trailing zeros included
    std::optional<PreRelease> pre;
    std::optional<VersionNumber> post;
    std::optional<VersionNumber> dev;
    std::optional<std::vector<LocalPart>> local;
};

// Parses `text` (UTF-8). Throws InvalidVersion for anything that is no valid version string,
// the empty text included.
Version parse_version(std::string_view text);

// The version ordering: epoch, release (trailing zeros dropped), pre-release, post-release,
// development part, local label. Versions whose keys are all equal compare equal
// ("1.0" == "1.0.0", "1.0+01" == "1.0+1").
std::strong_ordering compare_versions(const Version& a, const Version& b);

inline std::strong_ordering operator<=>(const Version& a, const Version& b) { return compare_versions(a, b); }
inline bool operator==(const Version& a, const Version& b) { return compare_versions(a, b) == 0; }

// `text` without the white space at its ends: ASCII white space, the C1 and separator
// characters U+001C..U+001F, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000. A byte-order mark (U+FEFF) is no white space. `text` must be valid UTF-8.
std::string_view trim_white_space(std::string_view text);

}  // namespace velmo
