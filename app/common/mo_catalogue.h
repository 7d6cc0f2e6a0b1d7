// A message catalogue in the GNU gettext MO format.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmo {

class MoFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MoCatalogue {
public:
    // Parses the bytes of an MO file (either byte order). Throws MoFormatError when the
    // bytes are not a well-formed catalogue.
    static MoCatalogue parse(std::string_view bytes);

    // The translation of `msgid`, or nullptr when the catalogue has none. For an entry with
    // plural forms, the singular msgid finds the first form.
    const std::string* find(std::string_view msgid) const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
};

}  // namespace velmo
