// The window-free part of start-up: everything app settles before the toolkit starts.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/shell/json_text.h"
#include "app/shell/mo_catalog.h"

namespace velmo {

// The new value of PATH: `lib_dir`, the separator, then the previous value; only `lib_dir`
// when PATH was unset or empty (an empty entry would search the working directory).
std::string path_with_lib_first(const std::filesystem::path& lib_dir,
                                const std::optional<std::string>& previous_path, char separator);

// What language detection asks of the system; tests replace both.
struct LanguageProbe {
    // The system locale's language name ("tr_TR"); empty when it has none; may throw.
    std::function<std::string()> system_language_name;
    // Whether a folder of that exact name exists; may throw (an unreadable locale folder).
    std::function<bool(const std::filesystem::path&)> folder_exists;

    static LanguageProbe system();
};

// The language code: a configured, non-empty text "language" as it is; otherwise the first two
// characters of the system's language name when `locale_dir` has a folder of that name;
// otherwise "en". A failed system query writes "Could not autodetect language: <reason>" to
// `out`. A "language" that is not text (a number, true, an array or object) is ignored as if
// it were missing: nothing else in the program can use it.
std::string settle_lang_code(const Json& config, const std::filesystem::path& locale_dir,
                             const LanguageProbe& probe, std::ostream& out);

// Whether `code` names a single folder below another one (no separator, not "." or "..").
// A configured code that does not is never used to build a path, so config.json cannot send
// the catalogue or help lookup outside the program folder.
bool is_plain_folder_name(const std::string& code);

// <locale_dir>/<lang>/LC_MESSAGES/velmora.mo, when `lang` is a plain folder name.
std::optional<std::filesystem::path> catalog_path(const std::filesystem::path& locale_dir,
                                                  const std::string& lang);

// The catalogue of `lang`, or std::nullopt when there is no catalogue file.
// Throws IoError (the file cannot be read) or MoFormatError (it is not a valid catalogue).
std::optional<MoCatalog> load_catalog(const std::filesystem::path& locale_dir,
                                      const std::string& lang);

// Runs start-up up to the toolkit, in order: lib first in PATH, load_config, lang_code, the
// catalogue installed as `_`, BLANK_CHOICE_TEXT; also sets LOCALE_DIR and DOC_DIR from
// `program_dir`. Diagnostic lines go to `out`. Throws what load_catalog throws.
void prepare_startup(const std::filesystem::path& program_dir, const LanguageProbe& probe,
                     std::ostream& out);

}  // namespace velmo
