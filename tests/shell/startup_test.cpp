/*
 * Tests start-up: how PATH gets the program's lib folder first, and how settle_lang_code picks a
 * language code from the configuration or else from the system locale and the catalogue folders.
 * It also covers which codes catalog_path accepts and what prepare_startup leaves in global state.
 * FakeSystem supplies a LanguageProbe whose two callbacks return scripted answers or throw.
 * PrepareStartup gives start-up a program folder and a separate working directory holding
 * config.json. Its TearDown undoes the catalogue and PATH changes that prepare_startup makes.
 */
#include "app/shell/startup.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

#include "app/platform/platform.h"
#include "app/shell/app_globals.h"
#include "app/shell/i18n.h"
#include "tests/support/mo_bytes.h"
#include "tests/support/temp_dir.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Removes PATH entirely, which is not the same as setting it empty.
void unset_path() {
#ifdef _WIN32
    ::SetEnvironmentVariableW(L"PATH", nullptr);
#else
    ::unsetenv("PATH");
#endif
}

// The platform's PATH list separator, as a one-character string for building expected values.
const std::string SEP(1, platform::PATH_LIST_SEPARATOR);

TEST(Startup, LibFolderGoesFirstInPath) {
    const fs::path lib = "/opt/velmo/lib";
    EXPECT_EQ(path_with_lib_first(lib, "/usr/bin:/bin", ':'), "/opt/velmo/lib:/usr/bin:/bin");
    EXPECT_EQ(path_with_lib_first(lib, "C:\\Windows", ';'), "/opt/velmo/lib;C:\\Windows");
    // No empty last entry: on POSIX it means the working directory.
    for (const char separator : {':', ';'}) {
        // With PATH unset or empty, the result is the lib folder alone.
        EXPECT_EQ(path_with_lib_first(lib, std::nullopt, separator), "/opt/velmo/lib");
        EXPECT_EQ(path_with_lib_first(lib, "", separator), "/opt/velmo/lib");
    }
}

// A system that reports `name` and has the folders in `folders` (or fails where told).
struct FakeSystem {
    std::string name;
    std::vector<std::string> folders;
    bool query_fails = false;
    bool folder_test_fails = false;
    int queries = 0;

    // The callbacks capture this, so the FakeSystem must outlive the probe; queries counts locale
    // lookups.
    LanguageProbe probe() {
        return {[this] {
                    ++queries;
                    if (query_fails) throw std::runtime_error("locale query failed");
                    return name;
                },
                [this](const fs::path& p) {
                    if (folder_test_fails) throw std::runtime_error("folder test failed");
                    for (const auto& f : folders)
                        if (p.filename() == f) return true;
                    return false;
                }};
    }
};

// A non-empty text language is used as it stands, without asking the system. A missing, empty,
// null or non-text value leads to detection. Detection takes the first two characters of the
// locale name, or the whole name if shorter, and keeps them only if a folder of that name exists,
// else it gives "en". For example "de_DE" gives "de", and with only "tr" present the result is
// "en".
TEST(Startup, LanguageCode) {
    const struct {
        const char* what;
        Json config;
        FakeSystem system;
        std::string expected;
        // Whether the locale name should be queried, and then exactly once.
        bool asks_system;
    } cases[] = {
        {"configured", {{"language", "tr"}}, {"de_DE", {"de"}}, "tr", false},
        {"configured, no such folder", {{"language", "xx"}}, {}, "xx", false},
        {"configured, taken unchanged", {{"language", " TR "}}, {}, " TR ", false},
        {"missing, detected", Json::object(), {"tr_TR", {"tr"}}, "tr", true},
        {"empty text, detected", {{"language", ""}}, {"tr_TR", {"tr"}}, "tr", true},
        {"null, detected", {{"language", nullptr}}, {"tr_TR", {"tr"}}, "tr", true},
        {"no folder for the system language", Json::object(), {"de_DE", {"tr"}}, "en", true},
        {"folder test ignoring case keeps the system's case", Json::object(), {"TR_tr", {"TR"}}, "TR", true},
        {"no language name", Json::object(), {"", {"tr"}}, "en", true},
        {"name shorter than two characters", Json::object(), {"t", {"t"}}, "t", true},
        {"a number is no language code", {{"language", 5}}, {"tr_TR", {"tr"}}, "tr", true},
        {"true is no language code", {{"language", true}}, {"de_DE", {}}, "en", true},
        {"an array is no language code", {{"language", {"tr"}}}, {"", {}}, "en", true},
        {"an object is no language code", {{"language", {{"a", 1}}}}, {"tr_TR", {"tr"}}, "tr", true},
    };
    // Taken by copy so probe() runs on a non-const FakeSystem whose queries count is then read.
    for (auto c : cases) {
        std::ostringstream out;
        EXPECT_EQ(settle_lang_code(c.config, "/loc", c.system.probe(), out), c.expected) << c.what;
        EXPECT_EQ(c.system.queries, c.asks_system ? 1 : 0) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
    }
}

TEST(Startup, FailedDetectionWritesOneLineAndGivesEnglish) {
    for (const bool query_fails : {true, false}) {
        // Exactly one callback throws in each round, and its message follows the fixed prefix on a
        // single line.
        FakeSystem system{"tr_TR", {"tr"}, query_fails, !query_fails};
        std::ostringstream out;
        EXPECT_EQ(settle_lang_code(Json::object(), "/loc", system.probe(), out), "en");
        EXPECT_EQ(out.str(), std::string("Could not autodetect language: ") +
                                 (query_fails ? "locale query failed" : "folder test failed") + "\n");
    }
}

TEST(Startup, DetectionLooksForARealFolderWithItsExactName) {
    test::TempDir dir;
    fs::create_directories(dir / "tr");
    // A file named "de" must not count as a catalogue folder.
    dir.write("de", "a file, not a folder");
    const struct { std::string name, expected; } cases[] = {
#ifdef _WIN32
        {"tr_TR", "tr"}, {"TR_TR", "TR"},  // Windows file names ignore letter case
#else
        {"tr_TR", "tr"}, {"TR_TR", "en"},
#endif
        {"de_DE", "en"}, {"fr_FR", "en"}};
    for (const auto& c : cases) {
        // The real folder test is kept, and only the locale name is replaced.
        LanguageProbe probe = LanguageProbe::system();
        probe.system_language_name = [&] { return c.name; };
        std::ostringstream out;
        EXPECT_EQ(settle_lang_code(Json::object(), dir.path(), probe, out), c.expected) << c.name;
    }
}

TEST(Startup, OnlyPlainNamesBuildCataloguePaths) {
    for (const std::string ok : {"en", "tr", "xx_YY", " TR "})
        EXPECT_EQ(catalog_path("/loc", ok), fs::path("/loc") / ok / "LC_MESSAGES" / "velmora.mo") << ok;
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../tr", "a/b", "a\\b", "c:", std::string("t\0r", 3)})
        EXPECT_EQ(catalog_path("/loc", bad), std::nullopt) << bad;
}

// Start-up in a program folder of its own, with the working directory elsewhere.
class PrepareStartup : public ::testing::Test {
protected:
    // prepare_startup installs a catalogue and rewrites PATH for the whole process, so both are
    // undone after each test.
    void TearDown() override {
        install_catalog(std::nullopt);
        if (saved_path_) platform::set_env("PATH", *saved_path_);
        else unset_path();
    }

    // Runs start-up with a system that reports "de_DE" and has no folder for it.
    std::string start() {
        FakeSystem system{"de_DE", {}};
        std::ostringstream out;
        // config.json is read from the working directory, work_, while locale, doc and lib come
        // from program_.
        prepare_startup(program_.path(), system.probe(), out);
        return out.str();
    }

    void write_catalog(const std::string& lang, const std::string& bytes) {
        program_.write("locale/" + lang + "/LC_MESSAGES/velmora.mo", bytes);
    }
    void configure(const std::string& json) { work_.write("config.json", json); }

    test::TempDir program_;
    test::TempDir work_;
    // Declared after work_ so that folder exists before it becomes the working directory.
    test::ScopedCwd cwd_{work_.path()};
    // Captured at construction, before any test changes PATH.
    std::optional<std::string> saved_path_ = platform::get_env("PATH");
};

TEST_F(PrepareStartup, InstallsTheCatalogueOfTheConfiguredLanguage) {
    configure(R"({"language": "tr"})");
    write_catalog("tr", test::make_mo({{"-- Select an Answer --", "-- Bir Cevap Se\xC3\xA7in --"},
                                       {"Exit", "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F"}}));
    platform::set_env("PATH", "/usr/bin");
    EXPECT_EQ(start(), "");
    // lang_code and BLANK_CHOICE_TEXT are globals that start-up fills, and the blank-choice text
    // is taken from the catalogue.
    EXPECT_EQ(lang_code, "tr");
    EXPECT_EQ(_("Exit"), "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F");
    EXPECT_EQ(_("Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(BLANK_CHOICE_TEXT, "-- Bir Cevap Se\xC3\xA7in --");
    EXPECT_EQ(LOCALE_DIR, program_.path() / "locale");
    EXPECT_EQ(DOC_DIR, program_.path() / "doc");
    // The lib folder goes before the existing PATH, joined by the platform separator.
    EXPECT_EQ(platform::get_env("PATH"), platform::to_utf8(program_.path() / "lib") + SEP + "/usr/bin");
}

TEST_F(PrepareStartup, WithoutCatalogueTextsStayEnglish) {
    const struct { const char* config; std::string lang; } cases[] = {
        {R"({"language": "tr"})", "tr"},  // configured, but no catalogue file
        {"not json", "en"},               // unusable configuration, nothing detected
        // A code that is no plain folder name is kept, but never becomes a path.
        {R"({"language": "../tr"})", "../tr"},
    };
    // locale/../tr resolves to <program>/tr. This file is no catalogue, so a start-up that built a
    // path from "../tr" would throw instead of staying English.
    write_catalog("../tr", "not a catalogue");  // <program>/tr/LC_MESSAGES/velmora.mo
    for (const auto& c : cases) {
        configure(c.config);
        // With PATH unset, start-up leaves the lib folder alone in PATH.
        unset_path();
        EXPECT_EQ(start(), "") << c.config;
        EXPECT_EQ(platform::get_env("PATH"), platform::to_utf8(program_.path() / "lib"));
        EXPECT_EQ(lang_code, c.lang) << c.config;
        EXPECT_EQ(_("Exit"), "Exit") << c.config;
        EXPECT_EQ(BLANK_CHOICE_TEXT, "-- Select an Answer --") << c.config;
    }
}

TEST_F(PrepareStartup, AnUnusableCatalogueEndsStartUp) {
    configure(R"({"language": "tr"})");
    // These bytes begin as make_mo's little-endian output does but stop short, so parsing fails
    // and start-up passes the error on.
    write_catalog("tr", "\xde\x12\x04\x95 truncated");
    EXPECT_THROW(start(), MoFormatError);
    write_catalog("tr", "");
    try {
        start();
        FAIL() << "an empty catalogue was accepted";
    } catch (const MoFormatError& e) {
        // The error message must name the catalogue file.
        EXPECT_NE(std::string(e.what()).find("velmora.mo"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace velmo
