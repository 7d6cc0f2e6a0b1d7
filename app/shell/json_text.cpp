#include "app/shell/json_text.h"

#include <algorithm>

#include <fmt/format.h>

namespace velmo {
namespace {

// Follows a JSON text byte by byte to tell the bytes inside strings from the others, for the
// quick passes below that need no parser.
class OutsideStrings {
public:
    // Whether text[i] is neither inside a string nor one of its quotes; steps `i` over the
    // second byte of an escape.
    bool at(std::string_view text, std::size_t& i) {
        const char c = text[i];
        if (in_string_) {
            if (c == '\\') ++i;
            else if (c == '"') in_string_ = false;
            return false;
        }
        if (c == '"') in_string_ = true;
        return !in_string_;
    }

private:
    bool in_string_ = false;
};

// Refuses nesting deeper than MAX_JSON_DEPTH with one pass over the text: much cheaper than
// a parser callback, which is called for every value.
void check_nesting_depth(std::string_view text) {
    int depth = 0;
    OutsideStrings outside;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!outside.at(text, i)) continue;
        const char c = text[i];
        if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH)
                throw JsonSyntaxError(fmt::format("JSON nesting deeper than {} levels", MAX_JSON_DEPTH));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// A number's value: `digits` without leading or trailing zeros, times ten to `exponent`.
// Zero, whatever its sign or form, has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    bool operator==(const Decimal&) const = default;
};

// `number` is a JSON number as the grammar allows it.
Decimal decimal_value(std::string_view number) {
    // Far beyond any exponent a double can take; only keeps the arithmetic from overflowing.
    constexpr long long EXPONENT_CAP = 1'000'000'000'000'000LL;
    Decimal d;
    std::size_t i = 0;
    if (i < number.size() && number[i] == '-') {
        d.negative = true;
        ++i;
    }
    long long fraction_digits = 0;
    bool in_fraction = false;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            in_fraction = true;
            continue;
        }
        d.digits += number[i];
        if (in_fraction) ++fraction_digits;
    }
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        bool negative_exponent = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative_exponent = number[i++] == '-';
        for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), EXPONENT_CAP);
        if (negative_exponent) exponent = -exponent;
    }
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) return Decimal{};
    const auto last = d.digits.find_last_not_of('0');
    d.exponent = exponent - fraction_digits + static_cast<long long>(d.digits.size() - 1 - last);
    d.digits = d.digits.substr(first, last - first + 1);
    return d;
}

std::string shortened_number(const std::string& text) {
    constexpr std::size_t MAX_SHOWN = 40;
    if (text.size() <= MAX_SHOWN) return text;
    return text.substr(0, MAX_SHOWN - 3) + "...";
}

// Only numbers that the parser could not hold as integers arrive as number_float, each with
// its text as written.
class InexactNumberFinder : public nlohmann::json_sax<Json> {
public:
    std::vector<InexactNumber> found;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t number, const string_t& written) override {
        value();
        if (decimal_value(written) != decimal_value(Json(number).dump()))
            found.push_back({path(), shortened_number(written)});
        return true;
    }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        value();
        frames_.push_back({false, 0, {}});
        return true;
    }
    bool key(string_t& name) override {
        frames_.back().key = name;
        return true;
    }
    bool end_object() override {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        value();
        frames_.push_back({true, 0, {}});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        found.clear();
        return false;
    }

private:
    struct Frame {
        bool array;
        std::size_t next_index;
        std::string key;
    };

    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().next_index;
        return true;
    }

    std::vector<std::string> path() const {
        std::vector<std::string> names;
        for (const Frame& f : frames_) names.push_back(f.array ? std::to_string(f.next_index - 1) : f.key);
        return names;
    }

    std::vector<Frame> frames_;
};

// Whether `text` has a number with an exponent or with more than 15 digits. Any other number
// keeps its value in a double (which holds 15 significant decimal digits), so the full check,
// which costs about half as much as parsing the document, is needed only when this is true.
bool may_hold_inexact_numbers(std::string_view text) {
    constexpr int DIGITS_A_DOUBLE_KEEPS = 15;
    OutsideStrings outside;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!outside.at(text, i)) continue;
        const char c = text[i];
        if (c != '-' && (c < '0' || c > '9')) continue;
        int digits = 0;
        for (; i < text.size(); ++i) {
            const char n = text[i];
            if (n >= '0' && n <= '9') ++digits;
            else if (n == 'e' || n == 'E') return true;
            else if (n != '-' && n != '.') break;
        }
        if (digits > DIGITS_A_DOUBLE_KEEPS) return true;
        --i;  // the character after the number is looked at again
    }
    return false;
}

}  // namespace

std::vector<InexactNumber> inexact_numbers(std::string_view text) {
    if (!may_hold_inexact_numbers(text)) return {};
    InexactNumberFinder finder;
    Json::sax_parse(text.begin(), text.end(), &finder);
    return std::move(finder.found);
}

Json parse_json_document(std::string_view text) {
    // nlohmann skips a byte-order mark by itself; the files must not have one.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        throw JsonSyntaxError("syntax error at line 1, column 1: the text begins with a byte-order mark");
    check_nesting_depth(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // A syntax error, or a number beyond the range of a double (1e400). The library's
        // tag ("[json.exception.parse_error.101] ") is dropped; the rest reads well.
        std::string_view what = e.what();
        if (const auto tag_end = what.find("] "); what.starts_with("[json.") && tag_end != what.npos)
            what.remove_prefix(tag_end + 2);
        throw JsonSyntaxError(std::string(what));
    }
}

std::string dump_json_document(const Json& value, bool ascii_only) {
    const std::string lf = value.dump(2, ' ', ascii_only, Json::error_handler_t::strict);
    std::string out;
    out.reserve(lf.size() + lf.size() / 16);
    for (const char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace velmo
