/*
 * Tests extract_archive, which unpacks a ZIP file into a target folder and reports through a
 * callback each member it skipped. Each test builds an archive with ZipBuilder, sometimes patching
 * its bytes to fake damage, and writes it as update.zip beside target in a fresh temporary folder.
 * The whole folder is then inspected, so anything written outside target shows up. Together the
 * tests fix the rules: hostile names stay inside target, replaced files keep their mode, a failing
 * member stops the run with earlier members kept and its old file untouched, and only a member
 * named like the updater is skipped instead.
 */
#include "updater/extract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>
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
        // The third argument is the name whose failure is tolerated; the callback collects each
        // skipped member name in order, spelled as stored in the archive.
        extract_archive(archive, target, "updater", [&](const std::string& name) { skipped.push_back(name); });
        return skipped;
    }
    // Every file and folder below the temporary folder, relative to it.
    std::vector<std::string> everything() const {
        std::vector<std::string> found;
        // The listing includes update.zip and target itself; generic_string gives '/' separators
        // on every platform and the sort makes the result order-independent.
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            found.push_back(fs::relative(e.path(), dir.path()).generic_string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Makes `name` below the target a non-empty folder, which no file can be renamed over.
    void block(const std::string& name) { dir.write("target/" + name + "/inside", "x"); }

    velmo::test::TempDir dir;
    // Initialised from dir, so these members must stay declared after it.
    fs::path archive = dir / "update.zip";
    fs::path target = dir / "target";
};

// The archive is laid over the target rather than replacing it: keep.txt survives, intermediate
// folders are created, a name ending in '/' becomes an empty folder and an empty member a
// zero-byte file.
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
    // Names are reduced to their safe segments, not resolved: "..", "." parts, a leading '/' and
    // drive letters are dropped, and backslashes split segments. So "sub/../../escape6" lands at
    // target/sub/escape6, "D:/x/./escape7" at target/x/escape7, and ".." alone leaves nothing to
    // write.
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
    // Checks the filesystem root directly, because the listing above covers only the temporary
    // folder.
    EXPECT_FALSE(fs::exists("/escape3"));
}

TEST_F(Extract, ReplacedFilesKeepTheirModeNewFilesGetAPlainOne) {
    // Rule shown by the table: a replaced file keeps its existing mode whatever the archive
    // stores; a new file gets 0755 when the stored mode has the owner execute bit and 0644
    // otherwise, so 0700 gives 0755 while 0610, with only the group bit, gives 0644.
    struct Case {
        const char* name;
        std::optional<unsigned> existing;  // mode of the file that the member replaces
        std::optional<unsigned> stored;    // Unix mode stored in the archive
        unsigned expected;
    };
    const Case cases[] = {
        {"new-exec", {}, 0755, 0755},
        {"new-owner-exec-only", {}, 0700, 0755},
        {"new-world-writable-exec", {}, 0777, 0755},
        {"new-world-writable", {}, 0666, 0644},
        {"new-private", {}, 0600, 0644},
        {"new-group-exec-only", {}, 0610, 0644},
        {"new-no-unix-mode", {}, {}, 0644},
        {"app-stored-private", 0755, 0600, 0755},
        {"kept-against-world-writable", 0640, 0777, 0640},
        {"kept-no-unix-mode", 0750, {}, 0750},
    };
    ZipBuilder zip;
    for (const Case& c : cases) {
        if (c.existing) {
            dir.write(std::string("target/") + c.name, "old");
            // Set explicitly so the starting mode does not depend on the process umask.
            fs::permissions(target / c.name, fs::perms(*c.existing));
        }
        // An empty unix_mode writes the member with no Unix mode at all.
        zip.file(c.name, "new", {.unix_mode = c.stored});
    }
    extract(zip);
    for (const Case& c : cases) {
        EXPECT_EQ(fs::status(target / c.name).permissions(), fs::perms(c.expected)) << c.name;
        EXPECT_EQ(slurp(target / c.name), "new") << c.name;
    }
}

TEST_F(Extract, NotAZipArchive) {
    // Covers empty content, plain text and a truncated header. target must not exist afterwards,
    // so the archive is opened before anything is written.
    for (const std::string bytes : {"", "plain text, not an archive", "PK\x03\x04truncated"}) {
        dir.write("update.zip", bytes);
        EXPECT_THROW(extract_file(), ExtractError);
        EXPECT_FALSE(fs::exists(target));
    }
    // A missing archive file raises ExtractError too, not some other exception.
    fs::remove(archive);
    EXPECT_THROW(extract_file(), ExtractError);
}

TEST_F(Extract, EncryptedMemberEndsTheExtraction) {
    // Skipped rather than failed when the linked libzip cannot handle AES members.
    if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1)) GTEST_SKIP() << "libzip without AES";
    dir.write("target/secret", "old secret");
    try {
        // The encrypted member sits between two plain ones to show where extraction stops: first
        // is written, secret keeps its old content, last is never reached, and the error names the
        // member.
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
    // Stored, not deflated, so the content appears verbatim in the archive bytes and find can
    // locate it.
    ZipBuilder().file("app", content, {.unix_mode = {}, .password = nullptr, .stored = true}).write(archive);
    std::string bytes = slurp(archive);
    const auto at = bytes.find(content);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2000] = 'B';  // the checksum no longer matches; noticed only after the last byte
    dir.write("update.zip", bytes);
    dir.write("target/app", "old app");
    EXPECT_THROW(extract_file(), ExtractError);
    // The mismatch shows only after the whole member is read. Since the old file survives and no
    // other entry is left, the new content went somewhere else first and that was removed.
    EXPECT_EQ(slurp(target / "app"), "old app");
    EXPECT_THAT(everything(), ::testing::UnorderedElementsAre("update.zip", "target", "target/app"));
}

// Sets the uncompressed size that the local header and the central directory declare for
// `member`, leaving its compressed bytes and checksum alone.
void declare_size(std::string& zip, const std::string& member, std::uint32_t size) {
    // Writes size as four little-endian bytes; a size of 100 becomes 100, 0, 0, 0.
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    // Reads the 16-bit little-endian name length at length_at from the record start, then compares
    // that many bytes at name_at with member.
    const auto names_member = [&](std::size_t header, std::size_t length_at, std::size_t name_at) {
        const std::size_t length = static_cast<std::uint8_t>(zip[header + length_at]) |
                                   static_cast<std::size_t>(static_cast<std::uint8_t>(zip[header + length_at + 1])) << 8;
        return length == member.size() && zip.compare(header + name_at, length, member) == 0;
    };
    int patched = 0;
    // Every match of each signature is checked, not just the first, and only records naming member
    // are patched, so other members keep their sizes.
    for (std::size_t at = 0; (at = zip.find("PK\x03\x04", at)) != std::string::npos; ++at)
        if (names_member(at, 26, 30)) put(at + 22), ++patched;
    for (std::size_t at = 0; (at = zip.find("PK\x01\x02", at)) != std::string::npos; ++at)
        if (names_member(at, 28, 46)) put(at + 24), ++patched;
    // Exactly two: one record of each kind per member; any other count means the bytes were not
    // laid out as this helper reads them, and the test stops.
    ASSERT_EQ(patched, 2) << member;
}

TEST_F(Extract, MemberOfAnotherSizeThanDeclaredIsDamaged) {
    // 1 MiB of zeros deflates to about 1 KB; declared as 100 bytes it stands for a member
    // that inflates far beyond what it claims, and the extraction must stop long before.
    struct Case {
        std::uint32_t declared;
        rlim_t file_size_limit;
    };
    // The first case declares 100 bytes for a 1 MiB member under a 64 KiB write limit, so
    // extraction must stop long before writing it all. The second declares 2 MiB (2 << 20) under a
    // 4 MiB limit, so the member is shorter than declared. Both must be reported as damage.
    for (const Case c : {Case{100, 64 * 1024}, Case{2 << 20, 4 << 20}}) {
        SCOPED_TRACE(c.declared);
        // Each case starts from a target that holds only the old app.
        fs::remove_all(target);
        dir.write("target/app", "old app");
        ZipBuilder().file("first", "1").file("app", std::string(1 << 20, '\0')).file("last", "3").write(archive);
        std::string bytes = slurp(archive);
        // Confirms the zeros were compressed, so the archive stays small while the content is
        // large.
        ASSERT_LT(bytes.size(), 20'000u);
        declare_size(bytes, "app", c.declared);
        dir.write("update.zip", bytes);
        try {
            // Declared inside try, so it is destroyed before the handler runs and the checks below
            // run without the limit.
            const velmo::test::FileSizeLimit limit(c.file_size_limit);
            extract_file();
            FAIL() << "no error";
        } catch (const ExtractError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot unpack app: the member is damaged"));
        }
        EXPECT_EQ(slurp(target / "app"), "old app");
        EXPECT_EQ(slurp(target / "first"), "1");
        // first, written before app, is kept; last is never reached.
        EXPECT_THAT(everything(), ::testing::UnorderedElementsAre("update.zip", "target", "target/app",
                                                                  "target/first"));
    }
}

TEST_F(Extract, ArchivesAsCommonToolsWriteThem) {
    // Bytes after the end record.
    ZipBuilder().file("app", "new app").write(archive);
    // Bytes after the end record are tolerated.
    dir.write("update.zip", slurp(archive) + "trailing bytes");
    extract_file();
    EXPECT_EQ(slurp(target / "app"), "new app");

    // Two members of one name: the later one wins.
    ZipBuilder()
        .file("app", "first", {.unix_mode = {}, .password = nullptr, .stored = true})
        .file("apq", "second", {.unix_mode = {}, .password = nullptr, .stored = true})
        .write(archive);
    std::string bytes = slurp(archive);
    // Renaming apq to app everywhere it appears yields two members named app; the loop needs no
    // increment because each patched spot no longer matches "apq".
    for (std::size_t at = 0; (at = bytes.find("apq", at)) != std::string::npos;) bytes[at + 2] = 'p';
    dir.write("update.zip", bytes);
    extract_file();
    EXPECT_EQ(slurp(target / "app"), "second");
    EXPECT_FALSE(fs::exists(target / "apq"));
}

TEST_F(Extract, AFailingMemberIsSkippedOnlyWhenItIsTheUpdaterItself) {
    struct Case {
        const char* member;
        bool skipped;
    };
    // Only a final segment exactly equal to "updater" is skipped, with '\\' counted as a
    // separator; a different case, a suffix or another name fails the run.
    for (const Case c : {Case{"updater", true}, Case{"bin\\updater", true}, Case{"Updater", false},
                         Case{"updater.exe", false}, Case{"app", false}}) {
        SCOPED_TRACE(c.member);
        fs::remove_all(target);
        std::string blocked = c.member;
        // The blocking folder needs '/' on disk, while the archive keeps the original spelling,
        // which is also what the callback reports.
        std::replace(blocked.begin(), blocked.end(), '\\', '/');
        block(blocked);
        const ZipBuilder zip = ZipBuilder().file("before", "b").file(c.member, "new").file("after", "a");
        if (c.skipped) {
            // When the member is skipped, extraction carries on to the members after it.
            EXPECT_THAT(extract(zip), ::testing::ElementsAre(c.member));
            EXPECT_EQ(slurp(target / "after"), "a");
        } else {
            EXPECT_THROW(extract(zip), ExtractError);
            EXPECT_FALSE(fs::exists(target / "after"));
        }
        EXPECT_EQ(slurp(target / "before"), "b");
        EXPECT_TRUE(fs::is_directory(target / blocked));
        // Neither outcome may leave a .tmp file anywhere under target.
        for (const auto& e : fs::recursive_directory_iterator(target))
            EXPECT_NE(e.path().extension(), ".tmp") << "temporary file left behind";
    }
}

}  // namespace
}  // namespace velmo::updater
