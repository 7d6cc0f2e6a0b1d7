#include "app/update/update_dialogs.h"

#include <algorithm>

#include <wx/progdlg.h>

#include "app/common/wx_text.h"

namespace velmo {

// The toolkit's own dialog on every system. wxMSW's wxProgressDialog would be Windows' task
// dialog instead, run by a thread of its own: it always has a button (a "Close" that does
// nothing here), and it lets the other windows be used again only once it is destroyed.
ProgressDialogSink::ProgressDialogSink(const std::string& title, const std::string& message)
    : dialog_(new wxGenericProgressDialog(to_wx(title), to_wx(message), 100, nullptr,
                                          wxPD_APP_MODAL | wxPD_AUTO_HIDE)) {}

ProgressDialogSink::~ProgressDialogSink() {
    // The dialog is never shown with ShowModal and no event loop runs yet, so it is deleted
    // here rather than left to the idle-time deletion of Destroy().
    delete dialog_;
}

void ProgressDialogSink::update(int percent) {
    // The gauge asserts on values beyond its range; a server that sends more than it
    // announced keeps it full.
    dialog_->Update(std::clamp(percent, 0, 100));
}

bool WxUpdateUi::ask_yes_no(const std::string& message, const std::string& caption) {
    return show_message_box(message, caption, wxYES_NO | wxICON_QUESTION) == wxYES;
}

void WxUpdateUi::show_error(const std::string& message, const std::string& caption) {
    show_message_box(message, caption, wxOK | wxICON_ERROR);
}

std::unique_ptr<ProgressSink> WxUpdateUi::open_progress(const std::string& title, const std::string& message) {
    return std::make_unique<ProgressDialogSink>(title, message);
}

}  // namespace velmo
