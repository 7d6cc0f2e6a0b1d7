// JSON documents as the program's files hold them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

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

// Indent of 2, ": " after keys, members in stored order, CR LF between lines and no line
// break after the last. `ascii_only` escapes every character beyond ASCII as \uXXXX.
std::string dump_json_document(const Json& value, bool ascii_only);

}  // namespace velmo
