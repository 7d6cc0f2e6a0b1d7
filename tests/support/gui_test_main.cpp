// main() of the test programs that build windows: starts the toolkit without running its
// event loop, then runs the tests; tests drive the loop with pump_events().
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // A test must see an exception that escapes a handler, not have it reported and dropped.
    bool OnExceptionInMainLoop() override { throw; }
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the GUI toolkit: is a display available (DISPLAY)?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
