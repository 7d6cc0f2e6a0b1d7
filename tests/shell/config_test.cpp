/*
 * Exercises load_config and save_config on a config.json in the working directory, which the
 * fixture moves into a fresh temporary folder. Loading turns a missing, unreadable or malformed
 * file into an empty object. Saving writes two-space-indented JSON with CRLF line ends and keeps
 * member order. On failure it prints one line starting "Error saving config: " to standard output
 * and leaves the old file as it was. Numbers that would not come back with the same value stop the
 * save.
 */
#include "app/shell/config.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include "tests/support/named_pipe.h"
#include "tests/support/ordinary_user.h"
#endif

namespace velmo {
namespace {

using test::slurp;

class ConfigTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Declared after dir so the folder exists before it becomes the working directory; members are
    // destroyed in reverse, so the old directory is restored before the folder is deleted.
    test::ScopedCwd cwd{dir.path()};
};

TEST_F(ConfigTest, UnusableFilesReadAsEmptyWithoutCreatingOne) {
    // With no file at all, loading yields an empty object and must not create one.
    EXPECT_EQ(load_config(), Json::object());
    EXPECT_FALSE(std::filesystem::exists("config.json"));

    const struct { const char* name; std::string bytes; } cases[] = {
        {"empty file", ""},
        {"only an opening brace", "{"},
        {"byte-order mark", "\xEF\xBB\xBF{\"language\": \"tr\"}"},
        {"trailing text", "{\"language\": \"tr\"} x"},
        {"not UTF-8", "{\"language\": \"\xff\"}"},
        {"an array", "[1, 2]"},
        {"a text", "\"tr\""},
        {"null", "null"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
    };
    // The same file is overwritten for each case, and every one, including 100000 levels of
    // nesting, must read as an empty object.
    for (const auto& c : cases) {
        dir.write("config.json", c.bytes);
        EXPECT_EQ(load_config(), Json::object()) << c.name;
    }
}

TEST_F(ConfigTest, FolderNamedConfigJson) {
    std::filesystem::create_directory("config.json");
    EXPECT_EQ(load_config(), Json::object());

    testing::internal::CaptureStdout();
    // Saving onto a folder must fail with exactly one line of output and leave the folder in
    // place.
    save_config(Json{{"language", "tr"}});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Error saving config: ", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    EXPECT_TRUE(std::filesystem::is_directory("config.json"));
}

TEST_F(ConfigTest, WritesTheExact24Bytes) {
    Json config = Json::object();
    config["language"] = "tr";
    save_config(config);
    // Two-space indent, CRLF and no final line end: 3 bytes for "{\r\n", 18 for the member and 3
    // for "\r\n}" make 24.
    EXPECT_EQ(slurp("config.json"), "{\r\n  \"language\": \"tr\"\r\n}");
    EXPECT_EQ(slurp("config.json").size(), 24u);
}

TEST_F(ConfigTest, KeepsMemberOrderAndOtherMembersAndEscapesNonAscii) {
    // The input mixes LF, odd spacing, nested arrays and objects, and a name holding a two-byte
    // and a four-byte UTF-8 character plus an escaped tab.
    dir.write("config.json", "{\n\"theme\": \"dark\",\n \"language\": \"en\", \"n\": {\"x\": [1, {}], \"e\": []}, \"name\": \"\xC3\xBC\xF0\x9F\x98\x80/\\t\"}");
    Json config = load_config();
    config["language"] = "tr";
    config["added"] = true;
    save_config(config);
    EXPECT_EQ(slurp("config.json"),
              "{\r\n"
              "  \"theme\": \"dark\",\r\n"
              "  \"language\": \"tr\",\r\n"
              "  \"n\": {\r\n"
              "    \"x\": [\r\n"
              "      1,\r\n"
              "      {}\r\n"
              "    ],\r\n"
              "    \"e\": []\r\n"
              "  },\r\n"
              "  \"name\": \"\\u00fc\\ud83d\\ude00/\\t\",\r\n"
              "  \"added\": true\r\n"
              "}");
    // Reading the written file back gives the same value.
    EXPECT_EQ(load_config(), config);
}

TEST_F(ConfigTest, NumbersThatWouldChangeKeepTheFileAsItIs) {
    // nlohmann/json would write these back as other values: the language change is not saved.
    for (const std::string number : {"123456789012345678901234567890", "-9223372036854775809", "1e-400"}) {
        const std::string text = "{\"language\": \"en\", \"id\": " + number + "}";
        // Each of these numbers would be stored as a different value, so the save prints one line
        // naming it, and the file keeps its exact bytes with the language change left out.
        dir.write("config.json", text);
        Json config = load_config();
        config["language"] = "tr";
        testing::internal::CaptureStdout();
        save_config(config);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Error saving config: config.json holds the number " + number +
                           ", which would be written back as another value; the file is left unchanged\n");
        EXPECT_EQ(slurp("config.json"), text);
    }
    // Numbers that come back with their value are written as before.
    dir.write("config.json", "{\"language\": \"en\", \"a\": 18446744073709551615, \"b\": 1.50, \"c\": 1e30}");
    // Numbers whose value survives are rewritten in normal form: 1.50 as 1.5 and 1e30 as 1e+30,
    // while the largest 64-bit unsigned integer stays exact.
    Json config = load_config();
    config["language"] = "tr";
    save_config(config);
    EXPECT_EQ(slurp("config.json"),
              "{\r\n  \"language\": \"tr\",\r\n  \"a\": 18446744073709551615,\r\n  \"b\": 1.5,\r\n  \"c\": 1e+30\r\n}");
}

#ifndef _WIN32
TEST_F(ConfigTest, FailedSaveLeavesTheOldFile) {
    dir.write("config.json", "{\"language\": \"en\"}");
    Json big = Json::object();
    big["language"] = std::string(64 * 1024, 'x');
    std::string out;
    {
        // The limit holds only inside this block, so the checks below run without it; a 64 KiB
        // value cannot fit in 1024 bytes.
        test::FileSizeLimit limit(1024);  // the write fails part-way, as on a full disk
        testing::internal::CaptureStdout();
        save_config(big);
        out = testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(out.rfind("Error saving config: ", 0), 0u) << out;
    EXPECT_EQ(slurp("config.json"), "{\"language\": \"en\"}");
    // Only config.json remains in the folder, so the partly written file was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "the temporary file is removed";
}

TEST_F(ConfigTest, PipeOrUnreadableFileIsTakenAsMissing) {
    {
        // Loading must not block waiting for a writer on a FIFO; stepped_in reports whether it
        // did.
        const test::NamedPipe pipe(dir / "config.json");
        EXPECT_EQ(load_config(), Json::object());
        EXPECT_FALSE(pipe.stepped_in()) << "start-up waited for a writer on the pipe";
    }
    std::filesystem::remove(dir / "config.json");
    // Covers a read error, as opposed to a failure to open.
    std::filesystem::create_symlink("/proc/self/mem", dir / "config.json");  // fails after the open
    EXPECT_EQ(load_config(), Json::object());
}

TEST_F(ConfigTest, AsAnOrdinaryUserALanguageChangeKeepsTheFileAsTheUserSetIt) {
    namespace fs = std::filesystem;
    // Moves the working directory into folder, saves there and returns what the save printed.
    const auto save_in = [&](const char* folder) {
        fs::current_path(dir / folder);
        testing::internal::CaptureStdout();
        save_config(Json{{"language", "tr"}});
        return testing::internal::GetCapturedStdout();
    };
    const auto run = test::run_as_ordinary_user(dir.path(), [&] {
        // A read-only file, and a link to a private file in another folder.
        for (const char* folder : {"locked", "linked", "settings"}) fs::create_directory(dir / folder);
        fs::create_symlink("../settings/config.json", dir / "linked" / "config.json");
        test::write_with_mode(dir / "locked" / "config.json", "{\"language\": \"en\"}", 0444);
        test::write_with_mode(dir / "settings" / "config.json", "{}", 0600);
        return save_in("locked") + save_in("linked");
    });
    // If switching user is not possible, run.text holds the reason and the test is skipped.
    if (!run.ran) GTEST_SKIP() << "cannot run as an ordinary user: " << run.text;
    // Only the read-only file produces output; saving through the link succeeds silently.
    EXPECT_EQ(run.text, "Error saving config: Permission denied: 'config.json'\n");
    EXPECT_EQ(slurp(dir / "locked" / "config.json"), "{\"language\": \"en\"}");
    // The link stays a link, and its target takes the new content while keeping mode 0600.
    EXPECT_TRUE(fs::is_symlink(dir / "linked" / "config.json"));
    EXPECT_EQ(slurp(dir / "settings" / "config.json"), "{\r\n  \"language\": \"tr\"\r\n}");
    EXPECT_EQ(fs::status(dir / "settings" / "config.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}
#endif

}  // namespace
}  // namespace velmo
