// main() of the test programs that build windows: starts the toolkit without running its
// event loop, then runs the tests; tests drive the loop with pump_events().
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "tests/support/dialog_expectations.h"

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // A test must see an exception that escapes a handler, not have it reported and dropped.
    bool OnExceptionInMainLoop() override { throw; }
};
// A failed toolkit check, also an unmet wxTEST_DIALOG expectation, fails the running test:
// the toolkit's default would show a modal assertion box that nobody answers under Xvfb.
void fail_test_on_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
        << msg.utf8_str();
}
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the GUI toolkit: is a display available (DISPLAY)?\n");
        return 1;
    }
    wxSetAssertHandler(fail_test_on_assert);
    velmo::test::FailUnexpectedDialogs unexpected_dialogs;
    unexpected_dialogs.Register();
    wxTheApp->CallOnInit();
#ifdef __WXMSW__
    // wxMSW's wxYield dispatches messages only through the active event loop; without one it
    // stops at the first message, so that no key press or click would reach a window.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
#endif
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
