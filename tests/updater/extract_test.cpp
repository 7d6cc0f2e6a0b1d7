#include "updater/extract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/updater/zip_builder.h"

namespace velmo::updater {
namespace {
namespace fs = std::filesystem;
using velmo::test::slurp;
using velmo::updater::test::ZipBuilder;

class Extract : public ::testing::Test {
protected:
    // Unpacks `zip` into `target`, as the running "updater" would; returns the skipped members.
    std::vector<std::string> extract(const ZipBuilder& zip) {
        zip.write(archive);
        return extract_file();
    }
    std::vector<std::string> extract_file() {
        std::vector<std::string> skipped;
        extract_archive(archive, target, "updater", [&](const std::string& name) { skipped.push_back(name); });
        return skipped;
    }
    // Every file and folder below the temporary folder, relative to it.
    std::vector<std::string> everything() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            found.push_back(fs::relative(e.path(), dir.path()).generic_string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Makes `name` below the target a non-empty folder, which no file can be renamed over.
    void block(const std::string& name) { dir.write("target/" + name + "/inside", "x"); }

    velmo::test::TempDir dir;
    fs::path archive = dir / "update.zip";
    fs::path target = dir / "target";
};

TEST_F(Extract, WritesNestedFoldersFoldersAndEmptyFiles) {
    dir.write("target/app", "old app");
    dir.write("target/keep.txt", "not in the archive");
    const auto skipped = extract(ZipBuilder()
                                     .file("app", "new app")
                                     .file("lib/deep/er/x.so", "library")
                                     .folder("empty folder/")
                                     .file("docs/empty.txt", ""));
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(slurp(target / "app"), "new app");
    EXPECT_EQ(slurp(target / "lib/deep/er/x.so"), "library");
    EXPECT_TRUE(fs::is_directory(target / "empty folder"));
    EXPECT_TRUE(fs::is_regular_file(target / "docs/empty.txt"));
    EXPECT_EQ(fs::file_size(target / "docs/empty.txt"), 0u);
    EXPECT_EQ(slurp(target / "keep.txt"), "not in the archive");
}

TEST_F(Extract, HostileNamesLandInsideTheTarget) {
    extract(ZipBuilder()
                .file("../escape1", "1")
                .file("../../escape2", "2")
                .file("/escape3", "3")
                .file("C:\\escape4", "4")
                .file("..\\..\\escape5", "5")
                .file("sub/../../escape6", "6")
                .file("D:/x/./escape7", "7")
                .file("..", "nowhere to go"));
    EXPECT_THAT(everything(), ::testing::UnorderedElementsAre(
                                  "update.zip", "target", "target/escape1", "target/escape2",
                                  "target/escape3", "target/escape4", "target/escape5", "target/sub",
                                  "target/sub/escape6", "target/x", "target/x/escape7"));
    EXPECT_EQ(slurp(target / "escape5"), "5");
    EXPECT_FALSE(fs::exists("/escape3"));
}

TEST_F(Extract, RestoresUnixPermissionsAndKeepsThoseOfReplacedFiles) {
    dir.write("target/tool", "old");
    fs::permissions(target / "tool", fs::perms(0750));
    extract(ZipBuilder()
                .file("app", "#!/bin/sh\n", {.unix_mode = 0755})
                .file("readme", "r", {.unix_mode = 0640})
                .file("tool", "new"));  // no Unix attributes stored
    EXPECT_EQ(fs::status(target / "app").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(target / "readme").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(target / "tool").permissions(), fs::perms(0750));
    EXPECT_EQ(slurp(target / "tool"), "new");
}

TEST_F(Extract, NotAZipArchive) {
    for (const std::string bytes : {"", "plain text, not an archive", "PK\x03\x04truncated"}) {
        dir.write("update.zip", bytes);
        EXPECT_THROW(extract_file(), ExtractError);
        EXPECT_FALSE(fs::exists(target));
    }
    fs::remove(archive);
    EXPECT_THROW(extract_file(), ExtractError);
}

TEST_F(Extract, EncryptedMemberEndsTheExtraction) {
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
    dir.write("target/secret", "old secret");
    try {
        extract(ZipBuilder().file("first", "1").file("secret", "new", {.unix_mode = {}, .password = "pw"}).file("last", "3"));
        FAIL() << "no error";
    } catch (const ExtractError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("secret"));
    }
    EXPECT_EQ(slurp(target / "first"), "1");
    EXPECT_EQ(slurp(target / "secret"), "old secret");
    EXPECT_FALSE(fs::exists(target / "last"));
}

TEST_F(Extract, DamagedMemberLeavesTheOldFileIntact) {
    const std::string content(4000, 'A');
    ZipBuilder().file("app", content, {.unix_mode = {}, .password = nullptr, .stored = true}).write(archive);
    std::string bytes = slurp(archive);
    const auto at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2000] = 'B';  // the checksum no longer matches; noticed only after the last byte
    dir.write("update.zip", bytes);
    dir.write("target/app", "old app");
    EXPECT_THROW(extract_file(), ExtractError);
    EXPECT_EQ(slurp(target / "app"), "old app");
    EXPECT_THAT(everything(), ::testing::UnorderedElementsAre("update.zip", "target", "target/app"));
}

TEST_F(Extract, AFailingMemberIsSkippedOnlyWhenItIsTheUpdaterItself) {
    struct Case {
        const char* member;
        bool skipped;
    };
    for (const Case c : {Case{"updater", true}, Case{"bin\\updater", true}, Case{"Updater", false},
                         Case{"updater.exe", false}, Case{"app", false}}) {
        SCOPED_TRACE(c.member);
        fs::remove_all(target);
        std::string blocked = c.member;
        std::replace(blocked.begin(), blocked.end(), '\\', '/');
        block(blocked);
        const ZipBuilder zip = ZipBuilder().file("before", "b").file(c.member, "new").file("after", "a");
        if (c.skipped) {
            EXPECT_THAT(extract(zip), ::testing::ElementsAre(c.member));
            EXPECT_EQ(slurp(target / "after"), "a");
        } else {
            EXPECT_THROW(extract(zip), ExtractError);
            EXPECT_FALSE(fs::exists(target / "after"));
        }
        EXPECT_EQ(slurp(target / "before"), "b");
        EXPECT_TRUE(fs::is_directory(target / blocked));
        for (const auto& e : fs::recursive_directory_iterator(target))
            EXPECT_NE(e.path().extension(), ".tmp") << "temporary file left behind";
    }
}

}  // namespace
}  // namespace velmo::updater
