/*
 * Tests the update download: parsing of the Content-Length header, the percent shown on the gauge,
 * and download_to_file against a local HTTPS test server whose authority the test options trust.
 * Each fixture test scripts a route, downloads into a fresh temporary folder and checks the
 * returned byte count, the percents the sink recorded and the file left behind. The failure cases
 * check the exception type and what the file holds afterwards: untouched when the request fails
 * before an answer, emptied for a bad length, and the received bytes kept for a broken-off
 * transfer.
 */
#include "app/update/download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/common/file_io.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"
#include "tests/update/support/test_servers.h"

namespace velmo {
namespace {

using test::ScriptedResponse;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Keeps every reported percent in order, so a test can compare the whole sequence, repeats
// included, and not just the last value.
struct RecordingSink : ProgressSink {
    std::vector<int> values;
    void update(int percent) override { values.push_back(percent); }
};

// Accepted are decimal digits with spaces or tabs around them and leading zeros, up to INT64_MAX.
TEST(ContentLength, ParsesDigitsWithBlanks) {
    EXPECT_EQ(parse_content_length("0"), 0);
    EXPECT_EQ(parse_content_length("42"), 42);
    EXPECT_EQ(parse_content_length(" \t7 "), 7);
    EXPECT_EQ(parse_content_length("007"), 7);
    EXPECT_EQ(parse_content_length("9223372036854775807"), INT64_MAX);
    // Rejected are signs, inner blanks, hex, fractions, one past INT64_MAX and bytes outside
    // ASCII; the message names the input.
    for (const char* bad : {"", " ", "12a", "-1", "+5", "1 2", "0x10", "1.0", "9223372036854775808", "\xD9\xA3"})
        EXPECT_THROW(parse_content_length(bad), ContentLengthError) << "'" << bad << "'";
}

// The fraction is cut off, not rounded: 2 of 3 is 66.6, reported as 66. More bytes than announced
// stays at 100. In the last case, 199999999999 * 100 / 200000000000 is 99.99..., so a download one
// byte short never shows 100.
TEST(DownloadPercent, DropsTheFraction) {
    EXPECT_EQ(download_percent(1, 3), 33);
    EXPECT_EQ(download_percent(2, 3), 66);
    EXPECT_EQ(download_percent(3, 3), 100);
    EXPECT_EQ(download_percent(1, 7), 14);
    EXPECT_EQ(download_percent(3, 7), 42);
    EXPECT_EQ(download_percent(0, 7), 0);
    EXPECT_EQ(download_percent(8, 7), 100);
    EXPECT_EQ(download_percent(199'999'999'999, 200'000'000'000), 99);
}

// Each test gets its own server, folder and sink, so routes and recorded percents never carry over
// between tests.
class DownloadTest : public ::testing::Test {
protected:
    std::unique_ptr<test::HttpsTestServer> server = test::start_trusted_server();
    test::TempDir dir;
    std::filesystem::path zip = dir / "update.zip";
    RecordingSink sink;

    // Reads `zip` at call time, so a test may point it elsewhere first.
    std::uint64_t download(const std::string& path = "/app.zip") {
        return download_to_file(server->url(path), zip, sink, test::trust_test_authority());
    }
};

TEST_F(DownloadTest, ProgressAfterEveryRead) {
    struct Case {
        std::vector<std::string> headers;
        std::vector<std::string> pieces;
        std::vector<int> percents;
    };
    // With 1000 announced, 1 and 2 bytes are 0 percent each and are still reported. Without an
    // announced length, or with zero bytes, the sink is never called.
    const std::vector<Case> cases = {
        {{"Content-Length: 3"}, {"a", "b", "c"}, {33, 66, 100}},
        {{"Content-Length: 7"}, {"1", "22", "4444"}, {14, 42, 100}},
        {{"Content-Length:  7 "}, {"1234567"}, {100}},
        {{"Content-Length: 1000"}, {"a", "b", std::string(998, 'c')}, {0, 0, 100}},  // also unchanged
        {{}, {"a", "b", "c"}, {}},                   // no length announced: gauge stays at 0
        {{"Content-Length: 0"}, {}, {}},             // empty archive
    };
    for (const auto& c : cases) {
        // Without Content-Length the body ends only when the server closes the connection.
        if (c.headers.empty() && test::running_under_wine()) {
            test::note_skipped_under_wine("A body that the server's closing ends",
                                          "Wine's Schannel reports the server's close as a receive failure");
            continue;
        }
        sink.values.clear();
        server->route("/app.zip", {.headers = c.headers, .pieces = c.pieces});
        std::string body;
        for (const auto& p : c.pieces) body += p;
        // The returned count is the number of body bytes, which all went to the file.
        EXPECT_EQ(download(), body.size());
        EXPECT_THAT(sink.values, ElementsAreArray(c.percents)) << ::testing::PrintToString(c.headers);
        EXPECT_EQ(test::slurp(zip), body);
    }
}

TEST_F(DownloadTest, NoReadIsLargerThanTheChunkSize) {
    // One piece of 100000 bytes arrives in reads of at most 8192 bytes, each reported.
    const std::string body(100000, 'z');
    server->route("/app.zip", ScriptedResponse::ok(body));
    EXPECT_EQ(download(), body.size());
    // 100000 bytes need at least ceil(100000 / 8192) = 13 reads, so at least 13 reports.
    EXPECT_GE(sink.values.size(), (body.size() + DOWNLOAD_CHUNK_SIZE - 1) / DOWNLOAD_CHUNK_SIZE);
    EXPECT_TRUE(std::is_sorted(sink.values.begin(), sink.values.end()));
    EXPECT_EQ(sink.values.back(), 100);
    EXPECT_EQ(test::slurp(zip), body);
}

// The earlier file is already emptied when the bad length is found, and no percent is reported.
TEST_F(DownloadTest, InvalidContentLengthLeavesAnEmptyFile) {
    dir.write("update.zip", "earlier archive");
    server->route("/app.zip", {.headers = {"Content-Length: 12a"}, .pieces = {"abcdefghijkl"}});
    EXPECT_THROW(download(), ContentLengthError);
    ASSERT_TRUE(std::filesystem::exists(zip));
    EXPECT_EQ(test::slurp(zip), "");
    EXPECT_THAT(sink.values, IsEmpty());
}

// Three failures before any body: an error status, no listener, and, with no earlier file, no file
// is created at all.
TEST_F(DownloadTest, FailureBeforeTheAnswerLeavesTheFileUntouched) {
    dir.write("update.zip", "earlier archive");
    server->route("/app.zip", {.status = "404 Not Found", .headers = {"Content-Length: 3"}, .pieces = {"abc"}});
    EXPECT_THROW(download(), HttpsError);
    EXPECT_EQ(test::slurp(zip), "earlier archive");

    EXPECT_THROW(download_to_file(test::url_nobody_listens_at("/app.zip"), zip, sink, test::trust_test_authority()),
                 HttpsError);
    EXPECT_EQ(test::slurp(zip), "earlier archive");

    std::filesystem::remove(zip);
    EXPECT_THROW(download(), HttpsError);
    EXPECT_FALSE(std::filesystem::exists(zip));
}

// What arrived before the close stays on disk even though an error is thrown.
TEST_F(DownloadTest, BrokenOffTransferIsAnErrorAndKeepsWhatArrived) {
    // The server announces 10 bytes and closes after 4.
    server->route("/app.zip", {.headers = {"Content-Length: 10"}, .pieces = {"abcd"}});
    EXPECT_THROW(download(), HttpsError);
    EXPECT_EQ(test::slurp(zip), "abcd");
}

// The IoError's message names the path, including the missing folder.
TEST_F(DownloadTest, FileThatCannotBeCreated) {
    server->route("/app.zip", ScriptedResponse::ok("abc"));
    zip = dir / "no such folder" / "update.zip";
    try {
        download();
        FAIL();
    } catch (const IoError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("no such folder"));
    }
}

#ifndef _WIN32
// A symlink at the target name is replaced, not followed: its target keeps its bytes and the new
// file has mode 0600.
TEST_F(DownloadTest, ReplacesWhatStoodUnderTheNameWithAPrivateFile) {
    // In a shared temporary folder someone else may have put a link or a file there first.
    const auto elsewhere = dir.write("elsewhere", "keep");
    std::filesystem::create_symlink(elsewhere, zip);
    server->route("/app.zip", ScriptedResponse::ok("abc"));
    download();
    EXPECT_FALSE(std::filesystem::is_symlink(zip));
    EXPECT_EQ(test::slurp(zip), "abc");
    EXPECT_EQ(test::slurp(elsewhere), "keep");
    EXPECT_EQ(std::filesystem::status(zip).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
#endif

TEST_F(DownloadTest, FileThatCannotBeWritten) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit for a process, which this test uses to make "
                    "a write fail part-way";
#else
    // A limit of 1000 bytes on files this process writes makes the 20000-byte body fail part-way;
    // SIGXFSZ is ignored, so the write fails instead of the signal killing the process.
    server->route("/app.zip", ScriptedResponse::ok(std::string(20000, 'x')));
    test::FileSizeLimit limit(1000);
    EXPECT_THROW(download(), IoError);
#endif
}

}  // namespace
}  // namespace velmo
