// The updater's own Win32 layer against the real system: run as a Windows program (under Wine in CI).
#include "updater/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"
#include "tests/windows/wait_for_file.h"

namespace velmo::updater::platform {
namespace {

namespace fs = std::filesystem;

// Wine's command interpreter lacks some of what the cleanup script uses; see the tests below.
using test::running_under_wine;

// The recorder, started without arguments, writes "<its own path>.started"; copied as app.exe into
// a folder with non-ASCII letters and a blank, that marker proves start_program launched the
// program at that Unicode path.
TEST(UpdaterStartProgram, StartsTheProgramWithoutArguments) {
    test::TempDir dir;
    const fs::path folder = dir.path() / path_from_utf8("Sınav Programı");
    fs::create_directories(folder);
    const fs::path program = folder / "app.exe";
    fs::copy_file(executable_path().parent_path() / "updater_arguments_recorder.exe", program);
    start_program(program);
    fs::path started = program;
    started += ".started";
    EXPECT_TRUE(test::wait_for_file(started));
}

// A program that does not exist must surface as a std::system_error thrown by start_program.
TEST(UpdaterStartProgram, MissingProgramIsASystemError) {
    test::TempDir dir;
    EXPECT_THROW(start_program(dir.path() / "app.exe"), std::system_error);
}

// The script's name and the file it deletes hold non-ASCII letters and blanks; the file vanishing
// (gone = true) is the only sign that the detached script ran.
TEST(UpdaterCleanupScript, StartedDetachedItRunsThroughTheCommandInterpreter) {
    test::TempDir dir;
    const fs::path doomed = dir.write("silinecek dosya.txt", "x");
    const fs::path script = dir.path() / path_from_utf8("temizlik betiği.bat");
    std::ofstream(script, std::ios::binary) << "@echo off\r\ndel \"" << path_to_utf8(doomed) << "\"\r\n";
    start_cleanup_script(script);
    EXPECT_TRUE(test::wait_for_file(doomed, true));
}

// Writes the cleanup script for `archive` into `dir` and starts it as the updater does.
fs::path start_cleanup(const test::TempDir& dir, const fs::path& archive) {
    // The archive's folder may not exist yet, and the archive must exist for its deletion to be
    // observable.
    fs::create_directories(archive.parent_path());
    std::ofstream(archive) << "zip";
    const fs::path script = dir.path() / CLEANUP_SCRIPT_NAME;
    // The message holds &, <, > and %, which are special on an echo line, so this also runs a
    // script whose message needs escaping.
    std::ofstream(script, std::ios::binary)
        << cleanup_script_text("Güncelleme dosyaları temizleniyor & <bitti> 100%", archive);
    start_cleanup_script(script);
    return script;
}

TEST(UpdaterCleanupScript, DeletesTheNamedFileAndThenItself) {
    test::TempDir dir;
    // Blanks and a "%" that the command interpreter must not expand.
    const fs::path archive = dir.path() / "Temp %TEMP% 100% dir" / "update.zip";
    const fs::path script = start_cleanup(dir, archive);

    // The archive goes first; the script deletes itself only after that.
    EXPECT_TRUE(test::wait_for_file(archive, true));
    // Under Wine only the archive's deletion is checked.
    if (running_under_wine())
        GTEST_SKIP() << "Wine's cmd does not run the line '(goto) 2>nul & del \"%~f0\"', so the "
                        "script cannot delete itself under Wine.";
    EXPECT_TRUE(test::wait_for_file(script, true));
}

TEST(UpdaterCleanupScript, DeletesAFileWhosePathHasTurkishLetters) {
    if (running_under_wine())
        GTEST_SKIP() << "Wine's cmd reads batch lines in the OEM code page and ignores "
                        "'chcp 65001', so a UTF-8 path in the script cannot be tested under Wine.";
    test::TempDir dir;
    const fs::path archive = dir.path() / path_from_utf8("Ayşe Yılmaz Geçici") / "update.zip";
    start_cleanup(dir, archive);
    EXPECT_TRUE(test::wait_for_file(archive, true));
}

// Points TMP, which the system's temporary folder follows, at `folder` while it lives.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const fs::path& folder) {
        // A null buffer asks for the size needed including the terminating NUL; 0 means TMP is
        // unset, and saved_ then stays empty.
        const DWORD n = ::GetEnvironmentVariableW(L"TMP", nullptr, 0);
        if (n > 0) {
            std::wstring value(n, L'\0');
            // The second call returns the length without the NUL, so the resize trims it: TMP
            // "C:\T" gives 5, then 4.
            value.resize(::GetEnvironmentVariableW(L"TMP", value.data(), n));
            saved_ = value;
        }
        ::SetEnvironmentVariableW(L"TMP", folder.c_str());
    }
    // Puts the saved value back, or with nullptr removes TMP when it was unset before.
    ~TemporaryFolderVariable() { ::SetEnvironmentVariableW(L"TMP", saved_ ? saved_->c_str() : nullptr); }
    // Copies are deleted so that only one object restores the variable.
    TemporaryFolderVariable(const TemporaryFolderVariable&) = delete;
    TemporaryFolderVariable& operator=(const TemporaryFolderVariable&) = delete;

private:
    // Empty when TMP was not set, which the destructor turns back into removing it.
    std::optional<std::wstring> saved_;
};

TEST(UpdaterTempFolder, IsTheExistingFolderWithoutTrailingSeparator) {
    test::TempDir dir;
    const fs::path folder = dir.path() / path_from_utf8("Geçici Dosyalar ığ");
    fs::create_directories(folder);
    // TMP is given with a trailing backslash; temp_dir must return the folder without it, compared
    // as UTF-8.
    TemporaryFolderVariable tmp(folder.wstring() + L"\\");
    EXPECT_EQ(path_to_utf8(temp_dir()), path_to_utf8(folder));
}

// Both a missing folder and a path naming a regular file must throw.
TEST(UpdaterTempFolder, MissingFolderIsASystemError) {
    test::TempDir dir;
    TemporaryFolderVariable tmp(dir.path() / "missing");
    EXPECT_THROW(temp_dir(), std::system_error);
    // Nested inside tmp, this object is destroyed first and restores dir/missing, after which tmp
    // restores the original value.
    TemporaryFolderVariable file(dir.write("file.txt", "x"));
    EXPECT_THROW(temp_dir(), std::system_error);
}

}  // namespace
}  // namespace velmo::updater::platform
