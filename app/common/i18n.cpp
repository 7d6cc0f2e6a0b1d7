#include "app/common/i18n.h"

namespace velmo {
namespace {
std::optional<MoCatalog>& installed() {
    static std::optional<MoCatalog> catalog;
    return catalog;
}
}  // namespace

void install_catalog(std::optional<MoCatalog> catalog) { installed() = std::move(catalog); }

std::string _(std::string_view text) {
    if (const auto& catalog = installed()) {
        if (const std::string* found = catalog->find(text)) return *found;
    }
    return std::string(text);
}

}  // namespace velmo
