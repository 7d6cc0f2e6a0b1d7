/*
 * Keeps one process-wide catalogue in a function-local static. install_catalogue replaces it, and
 * `_` consults it, falling back to the text itself.
 */
#include "app/common/i18n.h"

namespace velmo {
namespace {
std::optional<MoCatalogue>& installed() {
    static std::optional<MoCatalogue> catalogue;
    return catalogue;
}
}  // namespace

void install_catalogue(std::optional<MoCatalogue> catalogue) { installed() = std::move(catalogue); }

std::string _(std::string_view text) {
    if (const auto& catalogue = installed()) {
        if (const std::string* found = catalogue->find(text)) return *found;
    }
    return std::string(text);
}

}  // namespace velmo
