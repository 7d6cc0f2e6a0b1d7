#include "app/shell/json_text.h"

#include <fmt/format.h>

namespace velmo {
namespace {

// Refuses nesting deeper than MAX_JSON_DEPTH with one pass over the text: much cheaper than
// a parser callback, which is called for every value.
void check_nesting_depth(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_JSON_DEPTH)
                throw JsonSyntaxError(fmt::format("JSON nesting deeper than {} levels", MAX_JSON_DEPTH));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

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
