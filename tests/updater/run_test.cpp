// The updater's whole run with its processes and waits replaced by recorders: every way out.
#include "updater/run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_dir.h"
#include "tests/updater/zip_builder.h"
#include "updater/platform.h"

namespace velmo::updater {
namespace {
namespace fs = std::filesystem;
using std::chrono::seconds;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using velmo::test::slurp;
using velmo::updater::test::ZipBuilder;

// Runs run_updater on real files in a temporary folder while recording program starts, script
// starts and waits; every test begins with an old app and an archive holding app and lib/x.so.
class Run : public ::testing::Test {
protected:
    Run() {
        dir.write("target/app", "old app");
        ZipBuilder().file("app", "new app").file("lib/x.so", "x").write(archive);
    }

    // Starts from system_services and replaces only what would reach outside the test: executable
    // path, temporary folder, both process starts, waits and output. The failure flags make a
    // start throw, and its message then follows "Updater failed: ".
    void run(std::vector<std::string> args) {
        Services s = system_services();
        s.executable_path = [this] { return executable; };
        s.temp_dir = [this] { return temp; };
        s.start_program = [this](const fs::path& p) {
            if (program_fails) throw std::runtime_error("cannot start the program");
            programs.push_back(p);
        };
        s.start_cleanup_script = [this](const fs::path& p) {
            if (script_fails) throw std::runtime_error("cannot start the script");
            scripts.push_back(p);
        };
        s.wait = [this](seconds d) { waits.push_back(d); };
        s.out = &out;
        run_updater(args, s);
    }
    void run(const std::string& lang = "en") {
        // Arguments in order: archive, target folder, program to restart, language code.
        run({archive.string(), (dir / "target").string(), app.string(), lang});
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    fs::path script_path() const { return temp / platform::CLEANUP_SCRIPT_NAME; }
    // The file that the written cleanup script deletes, read back from the script (empty when
    // it names no file made for its run).
    fs::path deleted_by_script() const {
        // The deleted name is this prefix, 16 hex digits and ".tmp", so 14 + 16 + 4 = 34
        // characters are taken from where the prefix starts.
        static constexpr std::string_view PREFIX = "velmo-cleanup-";
        const std::string text = slurp(script_path());
        const auto at = text.find(PREFIX);
        if (at == std::string::npos) return {};
        return temp / text.substr(at, PREFIX.size() + 16 + 4);
    }
    // Requires exactly the text cleanup_script_text gives for the translated message, and that the
    // named file is already gone when run_updater returns.
    void expect_script(std::string_view message) const {
        const fs::path deleted = deleted_by_script();
        EXPECT_THAT(deleted.filename().string(), ::testing::MatchesRegex("velmo-cleanup-[0-9a-f]{16}\\.tmp"));
        EXPECT_EQ(slurp(script_path()), platform::cleanup_script_text(message, deleted));
        EXPECT_FALSE(fs::exists(deleted));
    }

    velmo::test::TempDir dir;
    fs::path archive = dir / "update.zip";
    fs::path app = dir / "target/app";
    fs::path temp = dir / "tmp";
    // The built updater, so that its catalogues beside it are the ones read.
    fs::path executable = fs::path(VELMO_PROGRAM_DIR) / "updater";
    // Set by tests to make the program start or the script start throw.
    bool program_fails = false;
    bool script_fails = false;
    std::ostringstream out;
    std::vector<seconds> waits;
    std::vector<fs::path> programs, scripts;
};

TEST_F(Run, Success) {
    // Full success in Turkish: no output, a single 2-second wait, files replaced, archive gone,
    // program then script started, and the temporary folder holding only the script.
    fs::create_directories(temp);
    run("tr");
    EXPECT_THAT(lines(), IsEmpty());
    EXPECT_THAT(waits, ElementsAre(seconds(2)));
    EXPECT_EQ(slurp(dir / "target/app"), "new app");
    EXPECT_EQ(slurp(dir / "target/lib/x.so"), "x");
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_THAT(programs, ElementsAre(app));
    EXPECT_THAT(scripts, ElementsAre(script_path()));
    expect_script("Güncelleme dosyaları temizleniyor...");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
}

TEST_F(Run, ReplacesAnEarlierScript) {
    // A script left from an earlier run is overwritten and does not cause a failure.
    dir.write("tmp/" + std::string(platform::CLEANUP_SCRIPT_NAME), "old script");
    run("en");
    expect_script("Cleaning up update files...");
}

TEST_F(Run, LanguageWithoutCatalogue) {
    // A missing catalogue only prints a notice; the update goes ahead with English text.
    fs::create_directories(temp);
    run("xx");
    EXPECT_THAT(lines(), ElementsAre("Updater: No translation found for 'xx', using defaults."));
    EXPECT_EQ(slurp(dir / "target/app"), "new app");
    EXPECT_THAT(scripts, ElementsAre(script_path()));
    expect_script("Cleaning up update files...");
}

// The script runs on after the restarted application, which may already be downloading the
// next "update.zip": it must delete nothing that a later run can own.
TEST_F(Run, ScriptDeletesAFileOfItsOwnRun) {
    // Two runs in the same temporary folder must name different files, and neither may be the
    // archive path that the next download reuses.
    fs::create_directories(temp);
    std::vector<fs::path> deleted;
    for (int i = 0; i < 2; ++i) {
        ZipBuilder().file("app", "new app").write(archive);
        run();
        deleted.push_back(deleted_by_script());
        expect_script("Cleaning up update files...");
    }
    EXPECT_NE(deleted[0], deleted[1]);
    EXPECT_NE(deleted[0], archive);
}

TEST_F(Run, LanguageCodeThatIsNoPlainFolderNameIsNeverLookedUp) {
    // For each code, a damaged catalogue stands where the code taken as a path leads to: a
    // look there would end the update.
    executable = dir / "prog/updater";
    // executable is moved so that catalogue lookups start from prog/locale, where the test can
    // plant files.
    fs::create_directories(dir / "prog/locale");
    fs::create_directories(temp);
    struct Case {
        std::string code;
        const char* catalogue;
    };
    // Each catalogue path is where the code, used as a path part, would lead. Every case must
    // print the not-found notice and still update, so a code that is no plain folder name is never
    // looked up. The NUL case plants its damaged file at the cut-off name tr.
    const Case cases[] = {
        {"../../evil", "evil/LC_MESSAGES/myapp.mo"},
        {"..", "prog/LC_MESSAGES/myapp.mo"},
        {".", "prog/locale/LC_MESSAGES/myapp.mo"},
        {"", "prog/locale/LC_MESSAGES/myapp.mo"},
        {"a/b", "prog/locale/a/b/LC_MESSAGES/myapp.mo"},
        {"a\\b", "prog/locale/a\\b/LC_MESSAGES/myapp.mo"},
        {"c:", "prog/locale/c:/LC_MESSAGES/myapp.mo"},
        {std::string("tr\0x", 4), "prog/locale/tr"},  // the system reads the name up to the NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        out.str("");
        dir.write(c.catalogue, "not a catalogue at all");
        dir.write("target/app", "old app");
        ZipBuilder().file("app", "new app").write(archive);
        run(c.code);
        EXPECT_THAT(lines(), ElementsAre("Updater: No translation found for '" + c.code + "', using defaults."));
        EXPECT_EQ(slurp(dir / "target/app"), "new app");
        // Removed so the next case starts without it.
        fs::remove(dir / c.catalogue);
    }
}

TEST_F(Run, SkippedSelfMemberIsReportedInTheLanguage) {
    fs::create_directories(temp);
    // The blocking folder makes bin/updater fail; that member counts as the updater itself, so it
    // is skipped and reported in Turkish with its name put in place of {}.
    ZipBuilder().file("bin/updater", "new updater").file("app", "new app").write(archive);
    dir.write("target/bin/updater/inside", "blocks the file");
    run("tr");
    EXPECT_THAT(lines(), ElementsAre("bin/updater için kendi kendini güncelleme atlanıyor. "
                                     "Bir sonraki çalıştırmada güncellenecek."));
    EXPECT_EQ(slurp(dir / "target/app"), "new app");
    EXPECT_THAT(programs, ElementsAre(app));
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Run, ThreeArguments) {
    // With only three arguments nothing is touched and the 2-second wait never happens; the only
    // wait recorded is the 10-second one that the other failure tests also show.
    run({archive.string(), (dir / "target").string(), app.string()});
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_THAT(lines()[0], ::testing::StartsWith("Updater failed: "));
    EXPECT_THAT(lines()[0], HasSubstr("got 3"));
    EXPECT_THAT(waits, ElementsAre(seconds(10)));
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(slurp(dir / "target/app"), "old app");
    EXPECT_THAT(programs, IsEmpty());
    EXPECT_THAT(scripts, IsEmpty());
}

TEST_F(Run, FurtherArgumentsAreIgnored) {
    fs::create_directories(temp);
    // Arguments after the fourth are ignored.
    run({archive.string(), (dir / "target").string(), app.string(), "en", "extra"});
    EXPECT_THAT(programs, ElementsAre(app));
}

TEST_F(Run, DamagedCatalogue) {
    // An unreadable catalogue is fatal and ends the run before extraction, so the archive and the
    // old app both stay.
    executable = dir / "prog/updater";
    dir.write("prog/locale/tr/LC_MESSAGES/myapp.mo", "not a catalogue at all");
    run("tr");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_THAT(lines()[0], ::testing::StartsWith("Updater failed: the message catalogue "));
    EXPECT_THAT(waits, ElementsAre(seconds(10)));
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(slurp(dir / "target/app"), "old app");
    EXPECT_THAT(programs, IsEmpty());
}

TEST_F(Run, ArchiveMissingOrNotAZip) {
    // A missing archive and an empty one fail alike after the 2-second wait, with the English
    // notice first; the archive is absent afterwards in both cases, so an existing one that cannot
    // be used is deleted.
    for (bool present : {false, true}) {
        SCOPED_TRACE(present);
        out.str("");
        waits.clear();
        fs::remove(archive);
        if (present) dir.write("update.zip", "");
        run();
        ASSERT_EQ(lines().size(), 2u);
        EXPECT_EQ(lines()[0], "Updater: No translation found for 'en', using defaults.");
        EXPECT_THAT(lines()[1], ::testing::StartsWith("Updater failed: cannot open the update archive"));
        EXPECT_THAT(waits, ElementsAre(seconds(2), seconds(10)));
        EXPECT_FALSE(fs::exists(archive));
        EXPECT_EQ(slurp(dir / "target/app"), "old app");
        EXPECT_THAT(programs, IsEmpty());
        EXPECT_THAT(scripts, IsEmpty());
    }
}

TEST_F(Run, FailingMemberThatIsNotTheUpdater) {
    ZipBuilder().file("first", "1").file("app", "new app").file("last", "3").write(archive);
    // app is replaced by a non-empty folder so that its member fails after first is written; the
    // archive is still deleted, but nothing is restarted and no script is written.
    fs::remove(app);
    dir.write("target/app/inside", "blocks the file");
    run();
    EXPECT_THAT(lines().back(), ::testing::StartsWith("Updater failed: cannot unpack app: "));
    EXPECT_EQ(slurp(dir / "target/first"), "1");
    EXPECT_FALSE(fs::exists(dir / "target/last"));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_THAT(programs, IsEmpty());
    EXPECT_FALSE(fs::exists(script_path()));
}

TEST_F(Run, ArchiveThatCannotBeDeleted) {
    // A folder with something in it stands where the archive should be: it can be neither
    // opened as an archive nor deleted.
    fs::remove(archive);
    // Opening and deleting both fail; the last line reports the delete, and neither program nor
    // script is started.
    dir.write("update.zip/inside", "x");
    run();
    EXPECT_THAT(lines().back(), HasSubstr("cannot delete the update archive"));
    EXPECT_TRUE(fs::exists(archive / "inside"));
    EXPECT_THAT(programs, IsEmpty());
    EXPECT_THAT(scripts, IsEmpty());
}

TEST_F(Run, ApplicationCannotBeStarted) {
    fs::create_directories(temp);
    // When the start fails, the files are already updated and the archive is gone, and no script
    // is written afterwards.
    program_fails = true;
    run();
    EXPECT_EQ(lines().back(), "Updater failed: cannot start the program");
    EXPECT_EQ(slurp(dir / "target/app"), "new app");
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_FALSE(fs::exists(script_path()));
    EXPECT_THAT(waits, ElementsAre(seconds(2), seconds(10)));
}

TEST_F(Run, ScriptCannotBeWritten) {
    // No temporary folder.
    run();
    EXPECT_THAT(lines().back(), ::testing::StartsWith("Updater failed: cannot create "));
    EXPECT_THAT(programs, ElementsAre(app));
    EXPECT_THAT(scripts, IsEmpty());
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(Run, ScriptCannotBeStarted) {
    fs::create_directories(temp);
    // The script file is written before its start fails and stays in place.
    script_fails = true;
    run();
    EXPECT_EQ(lines().back(), "Updater failed: cannot start the script");
    EXPECT_THAT(programs, ElementsAre(app));
    EXPECT_TRUE(fs::exists(script_path()));
}

}  // namespace
}  // namespace velmo::updater
