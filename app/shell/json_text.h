// JSON documents as the program's files hold them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

using Json = nlohmann::ordered_json;

// The text is not one well-formed JSON value.
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deeper documents are refused: writing them back would recurse that deep.
inline constexpr int MAX_JSON_DEPTH = 512;

// Parses one JSON value. A leading byte-order mark, an empty text, trailing text, text that
// is not UTF-8 and nesting deeper than MAX_JSON_DEPTH are syntax errors. Throws JsonSyntaxError.
Json parse_json_document(std::string_view text);

// A number that would not come back with its value when the document is written again.
// nlohmann/json keeps a number only as a 64-bit integer or a double: an integer beyond
// 64 bits, a decimal with more digits than a double holds, or one too small for a double
// would be written as another value (123456789012345678901234567890 as 1.2345678901234568e+29).
struct InexactNumber {
    // Member names and array positions (from 0) leading to the number, outermost first.
    std::vector<std::string> path;
    // The number as written, cut to 40 characters ending in "..." when it is longer.
    std::string text;
};

// Every such number of the JSON document `text`, in file order; none when `text` is not one
// well-formed JSON value.
std::vector<InexactNumber> inexact_numbers(std::string_view text);

// Indent of 2, ": " after keys, members in stored order, CR LF between lines and no line
// break after the last. `ascii_only` escapes every character beyond ASCII as \uXXXX.
std::string dump_json_document(const Json& value, bool ascii_only);

}  // namespace velmo
