// The program's translation function `_` and translated, formatted texts.
//
// Model texts are UTF-8. `_` looks a text up in the catalogue installed at start-up and
// returns it unchanged when there is none or it has no entry. Placeholders ("{}",
// "{:.2f}", "{:02d}") are filled after translation with fmt, which ignores the C locale.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/common/mo_catalogue.h"

namespace velmo {

// A translation function as handed to the update client.
using Translate = std::function<std::string(std::string_view)>;

// Installs `catalogue` as the process-wide translation (std::nullopt: texts stay unchanged).
void install_catalogue(std::optional<MoCatalogue> catalogue);

// The translation of `text`, or `text` itself.
std::string _(std::string_view text);

// Fills the placeholders of `translated` with `args`. A translation whose placeholders do
// not fit the arguments falls back to the untranslated `original`, so a faulty catalogue
// entry can never stop the program.
template <typename... Args>
std::string format_translated(std::string_view translated, std::string_view original,
                              const Args&... args) {
    try {
        return fmt::format(fmt::runtime(translated), args...);
    } catch (const fmt::format_error&) {
        return fmt::format(fmt::runtime(original), args...);
    }
}

// `_`(text) with its placeholders filled: tr("Question {} of {}", 1, 5).
template <typename... Args>
std::string tr(std::string_view text, const Args&... args) {
    return format_translated(_(text), text, args...);
}

// The same with a given translation function (the update client receives its own).
template <typename... Args>
std::string tr_with(const Translate& translate, std::string_view text, const Args&... args) {
    return format_translated(translate(text), text, args...);
}

}  // namespace velmo
