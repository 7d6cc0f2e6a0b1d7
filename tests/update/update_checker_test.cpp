// The update client with its real dialogs, answered by wxTEST_DIALOG.
#include "app/update/update_checker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/testing.h>

#include "app/update/update_dialogs.h"
#include "tests/support/dialog_expectations.h"
#include "tests/support/gui_test_support.h"
#include "tests/update/support/update_fixture.h"

namespace velmo {
namespace {

using test::ProcessEnded;
using test::ScriptedResponse;

using test::ExpectMessageBox;

// The question the flow shows when version.txt says 1.0.1 (SetUp()) and the current version is
// 1.0.0 (check()).
const std::string QUESTION =
    "A new version (1.0.1) is available. You have version 1.0.0.\n\nWould you like to download and install it now?";

// Runs the real check_for_updates against the fixture's server. Each wxTEST_DIALOG lists, in
// order, the message boxes the call must show and the button that answers each one.
class UpdateCheckerTest : public ::testing::Test, public test::UpdateFixture {
protected:
    void SetUp() override {
        server->route("/apps/exam/version.txt", ScriptedResponse::ok("1.0.1\n"));
        // Three one-byte pieces with a Content-Length of 3, so the download comes in separate
        // reads and the saved archive is "PK!".
        server->route("/apps/exam/app.zip", {.headers = {"Content-Length: 3"}, .pieces = {"P", "K", "!"}});
    }
    // ._ = velmo::_ uses the program's own translation, and lang_code "tr" reaches the recorded
    // updater as its last argument (see HandOver).
    void check() {
        check_for_updates({.current_version = "1.0.0",
                           .version_url = server->url("/apps/exam/version.txt"),
                           .download_url = server->url("/apps/exam/app.zip"),
                           .lang_code = "tr",
                           ._ = velmo::_},
                          env);
        // Lets queued events run, so windows closed during the check, such as the progress dialog,
        // are destroyed before any window count.
        test::pump_events();
    }
};

// Answering No must leave no window open and must not create zip(), the path the download writes
// to.
TEST_F(UpdateCheckerTest, DeclinedQuestion) {
    wxTEST_DIALOG(check(), ExpectMessageBox(QUESTION, "Update Available", wxYES_NO | wxICON_QUESTION, wxID_NO));
    EXPECT_EQ(test::top_level_window_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(zip()));
}

// With no updater program in app_dir(), the downloaded archive is kept and the generic error box
// follows the progress dialog.
TEST_F(UpdateCheckerTest, DownloadWithoutUpdater) {
    wxTEST_DIALOG(check(), ExpectMessageBox(QUESTION, "Update Available", wxYES_NO | wxICON_QUESTION, wxID_YES),
                  ExpectMessageBox("something whent wrong while updating.", "Error", wxOK | wxICON_ERROR, wxID_OK));
    EXPECT_EQ(test::top_level_window_count(), 0u);  // the progress dialog is gone
    EXPECT_EQ(test::slurp(zip()), "PK!");
}

TEST_F(UpdateCheckerTest, FailedDownload) {
    // Replaces SetUp()'s archive route, since a later route() for the same path overrides the
    // earlier one. The error box then quotes the URL and the status.
    server->route("/apps/exam/app.zip", {.status = "404 Not Found", .headers = {"Content-Length: 0"}});
    wxTEST_DIALOG(check(), ExpectMessageBox(QUESTION, "Update Available", wxYES_NO | wxICON_QUESTION, wxID_YES),
                  ExpectMessageBox("Failed to download or apply update: " + server->url("/apps/exam/app.zip") +
                                ": the server answered with the status 404 Not Found",
                            "Update Error", wxOK | wxICON_ERROR, wxID_OK));
    EXPECT_EQ(test::top_level_window_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(zip()));
}

TEST_F(UpdateCheckerTest, TextsThatAreNotUtf8AreShownWithReplacementCharacters) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names are UTF-16 text: no name can be other than valid text";
#endif
    // A temporary folder whose name is not UTF-8 (and where nothing can be created).
    const std::filesystem::path odd_temp = root / "T\xFFmp";
    env.temp_dir = [odd_temp] { return odd_temp; };
    // ShownDialog records the second box, so its caption and message are compared after the call.
    test::ShownDialog box;
    wxTEST_DIALOG(check(), ExpectMessageBox(QUESTION, "Update Available", wxYES_NO | wxICON_QUESTION, wxID_YES),
                  ExpectMessageBox(box));
    EXPECT_EQ(box.caption, "Update Error");
    EXPECT_EQ(box.message, "Failed to download or apply update: Cannot create '" +
                               (root / "T\xEF\xBF\xBDmp" / "update.zip").string() +
                               "': No such file or directory");
}

TEST_F(UpdateCheckerTest, HandOver) {
    install_recording_updater();
    // Starting the updater ends with env.end_process, which throws ProcessEnded. EXPECT_THROW
    // inside wxTEST_DIALOG catches it, so the box expectations are still checked.
    wxTEST_DIALOG(EXPECT_THROW(check(), ProcessEnded),
                  ExpectMessageBox(QUESTION, "Update Available", wxYES_NO | wxICON_QUESTION, wxID_YES));
    // A count of four, then the archive, the installation folder, the program path and the
    // language code.
    EXPECT_THAT(updater_arguments(),
                ::testing::ElementsAre("4", zip().string(), app_dir().string(), app_path().string(), "tr"));
    // Lets pending window deletions run before windows are counted.
    test::pump_events();
    EXPECT_EQ(test::top_level_window_count(), 0u);
}

TEST(ProgressDialogSinkTest, GaugeFollowsAndHidesAtTheEnd) {
    // A second top-level window shows whether the dialog disables the rest of the application
    // while it is shown.
    auto* other = new wxFrame(nullptr, wxID_ANY, wxASCII_STR("other"));
    other->Show();
    {
        ProgressDialogSink sink("Downloading Update", "Downloading new version, please wait...");
        wxGenericProgressDialog& dlg = sink.dialog();
        EXPECT_EQ(test::utf8(dlg.GetTitle()), "Downloading Update");
        EXPECT_EQ(test::utf8(dlg.GetMessage()), "Downloading new version, please wait...");
        EXPECT_EQ(dlg.GetRange(), 100);
        EXPECT_EQ(dlg.GetParent(), nullptr);
        EXPECT_FALSE(other->IsEnabled());  // modal for the whole application
        EXPECT_EQ(dlg.FindWindow(wxID_CANCEL), nullptr);
        EXPECT_TRUE(dlg.IsShown());
        EXPECT_EQ(dlg.GetValue(), 0);
        sink.update(33);
        EXPECT_EQ(dlg.GetValue(), 33);
        EXPECT_TRUE(dlg.IsShown());
        // Reaching 100 hides the dialog and re-enables the other window while the sink still
        // exists.
        sink.update(100);
        EXPECT_FALSE(dlg.IsShown());
        EXPECT_TRUE(other->IsEnabled());
    }
    // Destroy is completed by the event pump, after which no top-level window may remain.
    other->Destroy();
    test::pump_events();
    EXPECT_EQ(test::top_level_window_count(), 0u);
}

// Every read updates the dialog, also when the percent stays: the update lets the dialog handle
// what waits for it on the screen (here a repaint), so a slow download keeps a live window.
TEST(ProgressDialogSinkTest, EveryReadRepaintsTheDialog) {
    ProgressDialogSink sink("Downloading Update", "Downloading new version, please wait...");
    wxGenericProgressDialog& dlg = sink.dialog();
    int paints = 0;
    // Skip lets the dialog's own paint handler still run, so counting does not stop the painting.
    dlg.Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // 10 three times and 11 twice check that an unchanged percent still handles the pending
    // repaint.
    for (const int percent : {10, 10, 10, 11, 11}) {
        // Refresh makes a paint event wait, so only update() can let it be handled before the
        // count is read.
        dlg.Refresh();
        const int before = paints;
        sink.update(percent);
        EXPECT_GT(paints, before) << percent;
        EXPECT_EQ(dlg.GetValue(), percent);
    }
}

}  // namespace
}  // namespace velmo
