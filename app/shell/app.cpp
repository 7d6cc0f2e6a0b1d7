// Start-up and end of app: settles the language and catalogue, starts the toolkit, runs the
// update check, then shows the welcome window and runs the event loop.
#include <exception>
#include <iostream>
#include <string>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>

#include "app/common/app_globals.h"
#include "app/common/diagnostics.h"
#include "app/common/i18n.h"
#include "app/common/wx_text.h"
#include "app/platform/platform.h"
#include "app/shell/startup.h"
#include "app/shell/welcome_frame.h"
#include "app/update/update_checker.h"

namespace velmo {

class MainApp : public wxApp {
public:
    bool OnInit() override;
    // An error that escapes an event handler is reported and the loop goes on.
    bool OnExceptionInMainLoop() override;

    // The toolkit's locale follows the system, not lang_code: it only serves the toolkit's
    // own texts and formats.
    wxLocale locale;
};

bool MainApp::OnInit() {
    wxLocale::AddCatalogLookupPathPrefix(to_wx(platform::to_utf8(LOCALE_DIR)));
    try {
        // The result is not used: a system language that the toolkit cannot set leaves its
        // texts in English, which is no reason for the warning box it would log at each start.
        wxLogNull quiet;
        locale.Init();
    } catch (const std::exception& e) {
        print_diagnostic(std::cout, std::string("Warning: Could not initialize wx.Locale: ") + e.what());
    }
    auto* frame = new WelcomeFrame();
    frame->Show();
    return true;
}

bool MainApp::OnExceptionInMainLoop() {
    std::string what;
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown error";
    }
    print_diagnostic(std::cerr, "Unexpected error: " + what);
    show_message_box(tr("An unexpected error occurred:\n{}", what), _("Error"), wxOK | wxICON_ERROR);
    return true;
}

namespace {

int run() {
    prepare_startup(platform::executable_path().parent_path(), LanguageProbe::system(), std::cout);

    wxApp::SetInstance(new MainApp);
    // app reads no command-line arguments, so the toolkit sees none either.
    int argc = 1;
    char name[] = "app";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        print_diagnostic(std::cerr, "Cannot start the user interface: no display is available (is DISPLAY set?).");
        return 1;
    }
    struct ToolkitCleanup {
        ~ToolkitCleanup() { wxEntryCleanup(); }
    } cleanup;

    // Before the toolkit's locale and any window: after a hand-over to the updater this
    // call does not return (the process has ended with status 0).
    check_for_updates({.current_version = APP_VERSION,
                       .version_url = VERSION_URL,
                       .download_url = DOWNLOAD_URL,
                       .lang_code = lang_code,
                       ._ = velmo::_});

    if (!wxTheApp->CallOnInit()) return 0;
    wxTheApp->OnRun();
    wxTheApp->OnExit();
    return 0;
}

}  // namespace
}  // namespace velmo

int main() {
    try {
        return velmo::run();
    } catch (const std::exception& e) {
        velmo::print_diagnostic(std::cerr, std::string("Error: ") + e.what());
        return 1;
    } catch (...) {
        velmo::print_diagnostic(std::cerr, "Error: unknown error");
        return 1;
    }
}
