// The yardstick for app's start-up: the least a toolkit program does to show one window of
// the welcome window's size.
#include <wx/app.h>
#include <wx/frame.h>

namespace {
class MinApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxASCII_STR("Minimal"), wxDefaultPosition,
                                  wxSize(400, 380));
        frame->Centre();
        frame->Show();
        return true;
    }
};
}  // namespace

wxIMPLEMENT_APP(MinApp);
