/*
 * Runs the start-up steps that come before any window. prepare_startup puts the program's lib
 * folder first in PATH and sets LOCALE_DIR and DOC_DIR. It then settles lang_code from config.json
 * or the system, and installs that language's catalogue. It does this in that order because each
 * step reads what the one before it set. LanguageProbe carries the two system queries that
 * language detection makes.
 */
#include "app/shell/startup.h"

#include <system_error>

#include "app/platform/file_io.h"
#include "app/platform/platform.h"
#include "app/shell/app_globals.h"
#include "app/shell/config.h"
#include "app/shell/i18n.h"

namespace velmo {

namespace fs = std::filesystem;

std::string path_with_lib_first(const fs::path& lib_dir, const std::optional<std::string>& previous_path,
                                char separator) {
    std::string path = platform::to_utf8(lib_dir);
    // For example, "/opt/v/lib", a previous value of "/usr/bin" and ':' give
    // "/opt/v/lib:/usr/bin".
    if (previous_path && !previous_path->empty()) path += separator + *previous_path;
    return path;
}

LanguageProbe LanguageProbe::system() {
    return {
        platform::system_language_name,
        // The throwing form: a folder that cannot be examined is an error, not "no folder".
        [](const fs::path& p) { return fs::is_directory(p); },
    };
}

namespace {

std::string detect_lang_code(const fs::path& locale_dir, const LanguageProbe& probe) {
    const std::string sys_lang = probe.system_language_name();
    if (sys_lang.empty()) return {};
    // Two bytes of a language name: locale names are ASCII.
    const std::string base_lang = sys_lang.substr(0, 2);
    // "tr_TR" gives "tr", and a one-byte name is kept whole because substr stops at the end.
    // Either probe call may throw; settle_lang_code catches it.
    if (probe.folder_exists(locale_dir / platform::u8path(base_lang))) return base_lang;
    return {};
}

}  // namespace

std::string settle_lang_code(const Json& config, const fs::path& locale_dir, const LanguageProbe& probe,
                             std::ostream& out) {
    const auto it = config.find("language");
    // get_ref tests for emptiness without copying the text. An empty "language" falls through to
    // detection.
    if (it != config.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    std::string code;
    try {
        code = detect_lang_code(locale_dir, probe);
    } catch (const std::exception& e) {
        // After a failure `code` stays empty, so the fallback below still gives "en".
        out << "Could not autodetect language: " << e.what() << std::endl;
    }
    if (code.empty()) code = "en";
    return code;
}

bool is_plain_folder_name(const std::string& code) {
    // The explicit length keeps the NUL byte in the set. A plain "/\\:\0" literal would end at it.
    return !code.empty() && code != "." && code != ".." &&
           code.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

std::optional<fs::path> catalog_path(const fs::path& locale_dir, const std::string& lang) {
    if (!is_plain_folder_name(lang)) return std::nullopt;
    return locale_dir / platform::u8path(lang) / "LC_MESSAGES" / (std::string(APP_NAME) + ".mo");
}

std::optional<MoCatalog> load_catalog(const fs::path& locale_dir, const std::string& lang) {
    const auto path = catalog_path(locale_dir, lang);
    std::error_code ec;
    // With the error_code form, a path that cannot be examined counts as absent instead of
    // throwing. read_file may still throw IoError.
    if (!path || !fs::exists(*path, ec)) return std::nullopt;
    const std::string bytes = read_file(*path);
    try {
        return MoCatalog::parse(bytes);
    } catch (const MoFormatError& e) {
        // The same error is thrown again with the catalogue's path in front, so the message names
        // the file.
        throw MoFormatError(platform::to_utf8(*path) + ": " + e.what());
    }
}

void prepare_startup(const fs::path& program_dir, const LanguageProbe& probe, std::ostream& out) {
    platform::set_env("PATH", path_with_lib_first(program_dir / "lib", platform::get_env("PATH"),
                                                  platform::PATH_LIST_SEPARATOR));
    LOCALE_DIR = program_dir / "locale";
    DOC_DIR = program_dir / "doc";
    const Json config = load_config();
    lang_code = settle_lang_code(config, LOCALE_DIR, probe, out);
    install_catalog(load_catalog(LOCALE_DIR, lang_code));
    // This must come after install_catalog, or `_` would translate with no catalogue or the
    // previous one.
    BLANK_CHOICE_TEXT = _("-- Select an Answer --");
}

}  // namespace velmo
