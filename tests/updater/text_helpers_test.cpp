// Member-name sanitising and the cleanup scripts: the pure helpers of the updater.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "updater/cleanup_script.h"
#include "updater/member_path.h"
#include "updater/platform.h"

namespace velmo::updater {
namespace {

// Each stored name must give these parts, joined with "/", and this folder flag. The table shows
// ".." parts are dropped, not resolved against the part before: "a/../../b" keeps "a" and gives
// "a/b". Drive prefixes go at the start and after any separator: "C:\\Windows\\evil.dll" gives
// "Windows/evil.dll", and "a/c:../b" gives "a/b". Only a trailing separator makes a folder, so
// "C:/" is a folder with no parts. "ab:c" keeps its colon because two characters come before it.
TEST(MemberPath, KeepsEverythingInsideTheTarget) {
    struct Case {
        const char* stored;
        const char* expected;
        bool folder;
    };
    const Case cases[] = {
        {"app", "app", false},
        {"lib/sub/x.so", "lib/sub/x.so", false},
        {"lib/", "lib", true},
        {"lib\\sub\\x.dll", "lib/sub/x.dll", false},
        {"docs\\", "docs", true},
        {"../../etc/passwd", "etc/passwd", false},
        {"a/../../b", "a/b", false},
        {"/abs/path", "abs/path", false},
        {"//server/share/f", "server/share/f", false},
        {"C:\\Windows\\evil.dll", "Windows/evil.dll", false},
        {"c:evil", "evil", false},
        {"\\\\?\\C:\\x", "?/x", false},
        {"/C:/x", "x", false},
        {"\\C:\\x", "x", false},
        {"../C:/x", "x", false},
        {"C:C:/x", "x", false},
        {"a/c:../b", "a/b", false},
        {"a/C:", "a", false},
        {"C:/", "", true},
        {"a/1:x", "a/x", false},
        {"\u00a0:/x", "x", false},  // what libzip makes of a stored 0xFF byte before ":"
        {"\u015f:\u015f:x", "x", false},
        {"ab:c", "ab:c", false},  // not a drive: a name (or a stream of one on Windows)
        {"./a/./b//c", "a/b/c", false},
        {"..", "", false},
        {"../", "", true},
        {"", "", false},
    };
    // The joined text alone would not show a stray empty, "." or ".." part, so every part is also
    // checked on its own.
    for (const auto& c : cases) {
        const MemberPath m = sanitize_member_name(c.stored);
        EXPECT_EQ(join_parts(m.parts), c.expected) << c.stored;
        EXPECT_EQ(m.is_folder, c.folder) << c.stored;
        for (const auto& part : m.parts) {
            EXPECT_NE(part, "..");
            EXPECT_NE(part, ".");
            EXPECT_FALSE(part.empty());
        }
    }
}

// Whatever the archive calls a member (libzip gives every name as valid UTF-8), what is left
// is a relative path of plain parts that stays inside the target folder on every platform.
TEST(MemberPath, AnyNameStaysInsideTheTarget) {
    // The pieces cover drive letters, both separators, dots, a blank, "?" and multi-byte UTF-8
    // characters of two, three and four bytes. Random concatenations can then put a colon after a
    // multi-byte character or after a separator.
    const std::vector<std::string> pieces = {"a", "Z", ":", "/", "\\", ".", " ", "?",
                                             "\u015f", "\u20ac", "\U0001F600", "\u00a0"};
    // With a fixed seed every run builds the same 200,000 names, so a failure repeats, and the
    // failing name is printed with it.
    std::mt19937 random(20240611);
    // A length of 0 up to 24 pieces, so the empty name is among the inputs.
    std::uniform_int_distribution<std::size_t> length(0, 24), pick(0, pieces.size() - 1);
    for (int round = 0; round < 200'000; ++round) {
        std::string name;
        for (std::size_t n = length(random); n > 0; --n) name += pieces[pick(random)];
        const MemberPath m = sanitize_member_name(name);
        for (const auto& part : m.parts) {
            ASSERT_FALSE(part.empty() || part == "." || part == "..") << name;
            // A backslash left inside a part would be a separator on Windows once the path is
            // joined.
            ASSERT_EQ(part.find_first_of("/\\"), std::string::npos) << name;
            // Windows takes any one character followed by ":" for a drive.
            for (const auto& piece : pieces) ASSERT_NE(part.rfind(piece + ":", 0), 0u) << name;
        }
        // The platform's own path type must also find no drive, server or root, and no ".."
        // element.
        const std::filesystem::path joined = platform::path_from_utf8(join_parts(m.parts));
        ASSERT_FALSE(joined.has_root_name() || joined.has_root_directory()) << name;
        for (const auto& element : joined) ASSERT_NE(element, "..") << name;
    }
}

// Expected script: it switches to code page 65001 so the UTF-8 path is read as such, prints the
// message, waits 3 seconds, deletes the archive and then deletes itself through %~f0.
TEST(CleanupScript, WindowsUntranslated) {
    EXPECT_EQ(windows_cleanup_script("Cleaning up update files...", "C:\\Users\\Ay\u015fe\\Temp\\update.zip"),
              "@echo off\r\n"
              "chcp 65001 > nul\r\n"
              "echo Cleaning up update files...\r\n"
              "timeout /t 3 /nobreak > nul\r\n"
              "del \"C:\\Users\\Ay\u015fe\\Temp\\update.zip\"\r\n"
              "(goto) 2>nul & del \"%~f0\"\r\n");
}

// In the echo line, & | < > ^ each get a caret and % is doubled, so "<50%>" becomes "^<50%%^>".
// Inside the quoted del path only % is doubled, and & stays as it is.
TEST(CleanupScript, WindowsEscapesTheMessageAndThePercentInThePath) {
    const std::string script =
        windows_cleanup_script("G\u00fcncelleme & temizlik | <50%> ^ %TEMP%", "C:\\T\u00fcm %x% & y\\update.zip");
    EXPECT_EQ(script,
              "@echo off\r\n"
              "chcp 65001 > nul\r\n"
              "echo G\u00fcncelleme ^& temizlik ^| ^<50%%^> ^^ %%TEMP%%\r\n"
              "timeout /t 3 /nobreak > nul\r\n"
              "del \"C:\\T\u00fcm %%x%% & y\\update.zip\"\r\n"
              "(goto) 2>nul & del \"%~f0\"\r\n");
}

// Each CR and LF in the message becomes a blank, so "one\r\ndel x" gives "one  del x", with two
// blanks, and no second command line.
TEST(CleanupScript, WindowsKeepsItsSixLinesWhenTheMessageHasLineBreaks) {
    const std::string script = windows_cleanup_script("one\r\ndel x", "C:\\t\\update.zip");
    EXPECT_NE(script.find("echo one  del x\r\n"), std::string::npos);
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 6);
}

// The message and path go in single quotes, where $, backticks and % stay literal. printf '%s\n'
// prints the message without reading it as a format.
TEST(CleanupScript, PosixBytes) {
    EXPECT_EQ(posix_cleanup_script("Cleaning up update files...", "/tmp/update.zip"),
              "#!/bin/sh\n"
              "printf '%s\\n' 'Cleaning up update files...'\n"
              "sleep 3\n"
              "rm -f -- '/tmp/update.zip'\n"
              "rm -f -- \"$0\"\n");
    // An embedded quote becomes '\'' : it closes the quoting, adds an escaped quote, and reopens.
    EXPECT_EQ(posix_cleanup_script("it's 100% $HOME `x`", "/t/a'b"),
              "#!/bin/sh\n"
              "printf '%s\\n' 'it'\\''s 100% $HOME `x`'\n"
              "sleep 3\n"
              "rm -f -- '/t/a'\\''b'\n"
              "rm -f -- \"$0\"\n");
}

#ifndef _WIN32
// Runs the POSIX script for real, with a `sleep` that returns at once, on names that would
// break naive quoting.
TEST(CleanupScript, PosixScriptDeletesTheFileAndItselfAndNothingElse) {
    // The folder name holds a command substitution, blanks, quotes, backticks and ";". If the
    // quoting broke, "pwned" would appear in the working folder or the bystander would go.
    velmo::test::TempDir dir;
    const std::string tricky = "a b'c $(touch pwned) \"d\" `e` ;f";
    const auto victim = dir.write(tricky + "/update.zip", "zip");
    const auto bystander = dir.write(tricky + "/keep", "keep");
    dir.write("bin/sleep", "#!/bin/sh\nexit 0\n");
    // The stub gets owner permissions so the shell can execute it as "sleep" ahead of the system's
    // one.
    std::filesystem::permissions(dir / "bin/sleep", std::filesystem::perms::owner_all);
    const auto script = dir.write("run dir/cleanup.sh",
                                  posix_cleanup_script("message with 'quotes' & $VARS", victim.string()));

    // The script sits under "run dir", with a blank, so the quoted "$0" is exercised too.
    const std::string command = "cd '" + dir.path().string() + "' && PATH='" + (dir / "bin").string() +
                                ":/usr/bin:/bin' /bin/sh '" + script.string() + "' > out.txt";
    // std::system gives the shell's wait status, so 0 means the script exited with 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(victim));
    EXPECT_FALSE(std::filesystem::exists(script));
    EXPECT_TRUE(std::filesystem::exists(bystander));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // The message comes out word for word, quotes, & and $VARS included, followed by one newline.
    EXPECT_EQ(velmo::test::slurp(dir / "out.txt"), "message with 'quotes' & $VARS\n");
}
#endif

}  // namespace
}  // namespace velmo::updater
