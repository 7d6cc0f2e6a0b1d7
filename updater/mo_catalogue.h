// The updater's reader of GNU gettext MO catalogues (the updater shares no code with the
// application, so it has its own).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmo::updater {

class MoFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MoCatalogue {
public:
    // Parses the bytes of an MO file in either byte order. Throws MoFormatError when they are
    // not a well-formed catalogue.
    static MoCatalogue parse(std::string_view bytes);

    // The translation of `msgid`, or nullptr when the catalogue has none (an entry with plural
    // forms is found by its singular and gives its first form).
    const std::string* find(std::string_view msgid) const;

    std::size_t size() const { return entries_.size(); }

private:
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace velmo::updater
