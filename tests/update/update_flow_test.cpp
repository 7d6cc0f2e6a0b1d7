/*
 * Tests run_update_check and run_download_and_apply against the fixture's HTTPS server. FakeUi
 * stands in for the dialogs, and translate marks each text that passes through translation. Each
 * test scripts version.txt and app.zip on the server, sets FakeUi's answer and failure flags, and
 * runs check(). It then compares the captured standard output, FakeUi's event list, the server's
 * request count and the files left in the temp folder. The fixture's end_process throws
 * ProcessEnded, so a hand-over to the updater shows up as that exception.
 */
#include "app/update/update_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "app/common/file_io.h"
#include "app/common/mo_catalogue.h"
#include "app/update/version.h"
#include "tests/support/wine.h"
#include "tests/update/support/update_fixture.h"

namespace velmo {
namespace {

using test::ProcessEnded;
using test::ScriptedResponse;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Records what the user would see, in order, and answers the question box.
class FakeUi : public UpdateUi {
public:
    // Logs each percent and its own destruction, so tests see that the progress display closes
    // before any error box.
    struct Sink : ProgressSink {
        Sink(FakeUi& ui) : ui(ui) {}
        ~Sink() override { ui.events.push_back("progress closed"); }
        void update(int percent) override { ui.events.push_back("progress " + std::to_string(percent)); }
        FakeUi& ui;
    };

    // Returns answer_yes, which is false unless a test sets it, so the download is declined by
    // default.
    bool ask_yes_no(const std::string& message, const std::string& caption) override {
        events.push_back("ask " + caption + ": " + message);
        return answer_yes;
    }
    void show_error(const std::string& message, const std::string& caption) override {
        events.push_back("error " + caption + ": " + message);
        // The event is logged before the throw, so a test still sees which box was attempted.
        if (fail_error_box) throw std::runtime_error("no display");
    }
    std::unique_ptr<ProgressSink> open_progress(const std::string& title, const std::string& message) override {
        events.push_back("progress " + title + ": " + message);
        // As in show_error, the attempt is logged even when opening fails.
        if (fail_progress) throw std::runtime_error("cannot create the progress dialog");
        return std::make_unique<Sink>(*this);
    }

    bool answer_yes = false;
    bool fail_progress = false;
    bool fail_error_box = false;
    std::vector<std::string> events;
};

// Marks every translated text, so that the tests see what went through the translation.
std::string translate(std::string_view text) {
    // Only this text gets a distinct marker, so tests can match the error box's prefix
    // "<Indirilemedi: ". Every other text is just wrapped, e.g. "Error" becomes "<Error>".
    if (text == "Failed to download or apply update: {}") return "<Indirilemedi: {}>";
    return "<" + std::string(text) + ">";
}

class UpdateFlowTest : public ::testing::Test, public test::UpdateFixture {
protected:
    UpdateCheckArgs args() const {
        return {.current_version = "1.0.0",
                .version_url = server->url("/apps/exam/version.txt"),
                .download_url = server->url("/apps/exam/app.zip"),
                .lang_code = "tr",
                ._ = translate};
    }

    // Runs the check and returns what it printed on standard output.
    std::string check(const UpdateCheckArgs& a) {
        ::testing::internal::CaptureStdout();
        // The capture also ends on an exception, so the next check() can capture again. The
        // exception is rethrown for EXPECT_THROW.
        try {
            // The download callback forwards the URL, language and translation that
            // run_update_check hands it to run_download_and_apply.
            run_update_check(a, ui, env, [this](const std::string& url, const std::string& lang, const Translate& t) {
                run_download_and_apply(url, lang, t, ui, env);
            });
        } catch (...) {
            ::testing::internal::GetCapturedStdout();
            throw;
        }
        return ::testing::internal::GetCapturedStdout();
    }
    std::string check() { return check(args()); }

    // A new route takes effect for the next request, since the server looks routes up on every
    // request.
    void serve_version(const std::string& text) { server->route("/apps/exam/version.txt", ScriptedResponse::ok(text)); }
    void serve_archive(const std::string& bytes) { server->route("/apps/exam/app.zip", ScriptedResponse::ok(bytes)); }

    FakeUi ui;
};

TEST_F(UpdateFlowTest, SameOrOlderVersionShowsNothing) {
    // Each version here must count as not newer than 1.0.0. Nothing is printed or shown, and
    // nothing lands in temp.
    for (const std::string remote : {"1.0.0", "1.0", "0.9.9", "1.0.0.dev1", "1.0.0rc9"}) {
        serve_version(remote);
        EXPECT_EQ(check(), "") << remote;
        EXPECT_TRUE(ui.events.empty()) << remote;
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp()));
}

TEST_F(UpdateFlowTest, NewerVersionAsksWithTheTextAsWritten) {
    // The question quotes the served text trimmed of surrounding white space but otherwise
    // unchanged, e.g. "v1.0.1\n" is shown as "v1.0.1".
    for (const std::string remote : {"1.0.1", "1.0.0.post1", "1.0.0+build.1", "1.0.1rc1", "v1.0.1\n", "\t1.0.1 \r\n"}) {
        ui.events.clear();
        serve_version(remote);
        EXPECT_EQ(check(), "") << remote;
        const std::string shown(trim_white_space(remote));
        EXPECT_THAT(ui.events, ElementsAre("ask <Update Available>: <A new version (" + shown +
                                           ") is available. You have version 1.0.0.\n\nWould you like to "
                                           "download and install it now?>"))
            << remote;
    }
    // Six versions, one request each: answering No never fetches the archive.
    EXPECT_EQ(server->requests(), 6);  // the archive was never asked for
    EXPECT_TRUE(std::filesystem::is_empty(temp()));
}

TEST_F(UpdateFlowTest, FailuresOfTheCheckPrintOneLine) {
    struct Case {
        std::string version_file;
        std::string in_line;
    };
    // Each version file must fail the check with one line on standard output that contains
    // in_line.
    const std::vector<Case> cases = {
        {"", "Invalid version: ''"},
        {"latest", "Invalid version: 'latest'"},
        {"1.0.1 foo", "Invalid version: '1.0.1 foo'"},
        {"\xEF\xBB\xBF" "1.0.1", "Invalid version: '\xEF\xBB\xBF" "1.0.1'"},
        {"1.0.1\xC0", "not valid UTF-8"},
        // The text is quoted with its control characters written out, so the line stays whole.
        {std::string("1.0.1\0", 6), "Invalid version: '1.0.1\\x00'\n"},
        {"1.0.1\n1.0.2", "Invalid version: '1.0.1\\n1.0.2'\n"},
        {"1.0.1\r\x1b[2K1.0.2", "Invalid version: '1.0.1\\r\\x1b[2K1.0.2'\n"},
    };
    for (const auto& c : cases) {
        serve_version(c.version_file);
        const std::string out = check();
        EXPECT_THAT(out, StartsWith("Update check failed: "));
        EXPECT_THAT(out, HasSubstr(c.in_line));
        // Counting newlines catches a served newline printed as a second line instead of being
        // written out.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }

    // A status other than success fails the check, and the status appears in the line.
    server->route("/apps/exam/version.txt", {.status = "503 Service Unavailable", .headers = {"Content-Length: 0"}});
    EXPECT_THAT(check(), ::testing::MatchesRegex("Update check failed: .*503 Service Unavailable\n"));
    // Whatever else the reason quotes comes out on one line too.
    server->route("/apps/exam/version.txt", {.status = "503 Service\x1b[2J\tGone", .headers = {"Content-Length: 0"}});
    EXPECT_THAT(check(), ::testing::EndsWith(": the server answered with the status 503 Service\\x1b[2J\\tGone\n"));

    auto a = args();
    // url_nobody_listens_at starts a server and destroys it at once, so the returned port has just
    // been freed.
    a.version_url = test::url_nobody_listens_at("/apps/exam/version.txt");
    EXPECT_THAT(check(a), StartsWith("Update check failed: "));

    serve_version("1.0.1");
    a = args();
    // An invalid current version fails the same way although the served version is valid, and no
    // question is shown.
    a.current_version = "one";
    EXPECT_EQ(check(a), "Update check failed: Invalid version: 'one'\n");
    EXPECT_TRUE(ui.events.empty());
}

TEST_F(UpdateFlowTest, HandOverStartsTheUpdaterWithFourArgumentsAndEnds) {
    serve_version("1.0.1");
    // Three one-byte pieces give 33, 66 and 100: each read reports the bytes so far as a share of
    // Content-Length (1 of 3 gives 33).
    server->route("/apps/exam/app.zip", {.headers = {"Content-Length: 3"}, .pieces = {"P", "K", "!"}});
    install_recording_updater();
    ui.answer_yes = true;
    auto a = args();
    // An empty language code still reaches the updater as an empty fifth line.
    a.lang_code = "";
    EXPECT_THROW(check(a), ProcessEnded);
    EXPECT_THAT(ui.events, ElementsAre(StartsWith("ask "),
                                       "progress <Downloading Update>: <Downloading new version, please wait...>",
                                       "progress 33", "progress 66", "progress 100", "progress closed"));
    EXPECT_EQ(test::slurp(zip()), "PK!");
    EXPECT_THAT(updater_arguments(),
                ElementsAre("4", zip().string(), app_dir().string(), app_path().string(), ""));
}

TEST_F(UpdateFlowTest, NoUpdaterKeepsTheArchiveAndSaysSo) {
    serve_version("1.0.1");
    serve_archive("archive");
    ui.answer_yes = true;
    EXPECT_EQ(check(), "");
    // A single read gives only "progress 100", and the progress closes before the error box is
    // shown.
    EXPECT_THAT(ui.events, ElementsAre(StartsWith("ask "), StartsWith("progress <"), "progress 100",
                                       "progress closed", "error <Error>: <something whent wrong while updating.>"));
    EXPECT_EQ(test::slurp(zip()), "archive");
}

TEST_F(UpdateFlowTest, DownloadFailuresShowTheUpdateErrorBox) {
    serve_version("1.0.1");
    ui.answer_yes = true;
    install_recording_updater();
    struct Case {
        ScriptedResponse archive;
        std::string zip_before;
        std::string zip_after;
        std::string description;
    };
    // zip_before is written first, so each case shows what a failed download leaves in update.zip.
    // A 404 keeps the old file, an invalid Content-Length leaves it empty, and a cut-short
    // transfer keeps the bytes that arrived.
    const std::vector<Case> cases = {
        {{.status = "404 Not Found", .headers = {"Content-Length: 0"}}, "old", "old", "404 Not Found"},
        {{.headers = {"Content-Length: 12a"}, .pieces = {"abcdefghijkl"}}, "old", "", "Content-Length: '12a'"},
        {{.headers = {"Content-Length: 10"}, .pieces = {"abcd"}}, "old", "abcd", "6 bytes remaining"},
    };
    for (const auto& c : cases) {
        ui.events.clear();
        root.write("Temp Folder/update.zip", c.zip_before);
        server->route("/apps/exam/app.zip", c.archive);
        EXPECT_EQ(check(), "");
        ASSERT_GE(ui.events.size(), 4u);
        EXPECT_EQ(ui.events[ui.events.size() - 2], "progress closed");
        EXPECT_THAT(ui.events.back(), StartsWith("error <Update Error>: <Indirilemedi: "));
        // Under Wine only the description is not checked; the error box and the file still are.
        if (c.description == "6 bytes remaining" && test::running_under_wine())
            test::note_skipped_under_wine("The text of a transfer that the server closed early",
                                          "Wine's Schannel reports the server's close as a receive failure");
        else
            EXPECT_THAT(ui.events.back(), HasSubstr(c.description));
        EXPECT_EQ(test::slurp(zip()), c.zip_after);
    }
    // The updater was installed, yet no case reached it.
    EXPECT_FALSE(std::filesystem::exists(args_file()));
}

TEST_F(UpdateFlowTest, UpdaterThatCannotBeStarted) {
    serve_version("1.0.1");
    serve_archive("archive");
    ui.answer_yes = true;
    // A file with the updater's name that is not a program, and on Unix lacks execute permission,
    // so starting it fails.
    const auto updater =
        root.write("Program Files/Velmo Quiz/" + platform::executable_file_name("updater"), "not a program");
#ifndef _WIN32
    std::filesystem::permissions(updater, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
    EXPECT_EQ(check(), "");
    ASSERT_FALSE(ui.events.empty());
    EXPECT_THAT(ui.events.back(), StartsWith("error <Update Error>: <Indirilemedi: cannot start "));
#ifndef _WIN32
    EXPECT_THAT(ui.events.back(), HasSubstr("Permission denied"));
#endif
    // The archive stays in place after the failed start.
    EXPECT_EQ(test::slurp(zip()), "archive");
}

TEST_F(UpdateFlowTest, DecliningDownloadsNothing) {
    serve_version("1.0.1");
    serve_archive("archive");
    // With no answer set, only the question is shown and only version.txt is requested.
    EXPECT_EQ(check(), "");
    EXPECT_EQ(ui.events.size(), 1u);
    EXPECT_EQ(server->requests(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(temp()));
}

TEST_F(UpdateFlowTest, ErrorsOutsideTheDownloadsOwnHandlingEndInTheLine) {
    serve_version("1.0.1");
    serve_archive("archive");
    ui.answer_yes = true;
    ui.fail_progress = true;
    // A failure of the UI itself is not shown in a box; it ends in the check's single line.
    EXPECT_EQ(check(), "Update check failed: cannot create the progress dialog\n");
    // The progress dialog fails before the download starts, so only version.txt was requested.
    EXPECT_EQ(server->requests(), 1);

    ui.fail_progress = false;
    ui.fail_error_box = true;
    // The 404 leads the flow to the error box, which then throws.
    server->route("/apps/exam/app.zip", {.status = "404 Not Found", .headers = {"Content-Length: 0"}});
    EXPECT_EQ(check(), "Update check failed: no display\n");
}

TEST_F(UpdateFlowTest, EveryTextItShowsHasATurkishTranslation) {
    std::set<std::string> texts;
    auto a = args();
    // Records every text sent for translation over two runs, one with no updater and one with a
    // 404, and expects 8 distinct texts.
    a._ = [&](std::string_view text) {
        texts.emplace(text);
        return std::string(text);
    };
    ui.answer_yes = true;
    serve_version("1.0.1");
    serve_archive("archive");
    check(a);  // no updater
    server->route("/apps/exam/app.zip", {.status = "404 Not Found", .headers = {"Content-Length: 0"}});
    check(a);
    EXPECT_EQ(texts.size(), 8u);

    // Each text needs a Turkish entry that differs from it and has as many braces, so placeholders
    // such as {} survive translation.
    const auto catalogue = MoCatalogue::parse(read_file(VELMO_PROGRAM_DIR "/locale/tr/LC_MESSAGES/velmora.mo"));
    for (const auto& text : texts) {
        const std::string* turkish = catalogue.find(text);
        ASSERT_NE(turkish, nullptr) << text;
        EXPECT_NE(*turkish, text);
        EXPECT_EQ(std::count(turkish->begin(), turkish->end(), '{'), std::count(text.begin(), text.end(), '{')) << text;
    }
}

}  // namespace
}  // namespace velmo
