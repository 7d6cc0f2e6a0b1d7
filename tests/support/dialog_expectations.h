// Expectations for wxTEST_DIALOG that also record what the dialog showed, so that a test can
// check a message box's text, caption and style or a file dialog's set-up:
//
//     ShownDialog box;
//     wxTEST_DIALOG(frame->on_help(), ExpectMessageBox(box));
//     EXPECT_EQ(box.caption, "Help Not Found");
#pragma once

#include <string>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

namespace velmo::test {

struct ShownDialog {
    int count = 0;
    std::string message;
    std::string caption;  // message boxes
    std::string wildcard;  // file dialogs
    long style = 0;
    wxWindow* parent = nullptr;
};

// Answers a message box with `answer` (wxID_OK, wxID_YES, ...).
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    explicit ExpectMessageBox(ShownDialog& seen, int answer = wxID_OK) : seen_(&seen), answer_(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override {
        ++seen_->count;
        seen_->message = std::string(dlg->GetMessage().utf8_str());
        seen_->caption = std::string(dlg->GetTitle().utf8_str());
        seen_->style = dlg->GetMessageDialogStyle();
        seen_->parent = dlg->GetParent();
        return answer_;
    }

private:
    ShownDialog* seen_;
    int answer_;
};

// Puts `path` (UTF-8) into a file dialog and returns wxID_OK. GTK's file chooser takes the path
// only once it has read the folder, in the background: until then GetPath() is empty.
inline int answer_file_dialog(wxFileDialog* dlg, const std::string& path) {
    dlg->SetPath(wxString::FromUTF8(path));
    for (int i = 0; i < 1000 && dlg->GetPath().empty(); ++i) {
        wxYield();
        wxMilliSleep(5);
    }
    return wxID_OK;
}

// Answers a file dialog with `path` (UTF-8), or cancels it when `path` is empty. With wxGTK an
// open dialog can only be answered with a file that exists.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    ExpectFileDialog(ShownDialog& seen, std::string path) : seen_(&seen), path_(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        ++seen_->count;
        seen_->message = std::string(dlg->GetMessage().utf8_str());
        seen_->wildcard = std::string(dlg->GetWildcard().utf8_str());
        seen_->style = dlg->GetWindowStyle();
        seen_->parent = dlg->GetParent();
        return path_.empty() ? wxID_CANCEL : answer_file_dialog(dlg, path_);
    }

private:
    ShownDialog* seen_;
    std::string path_;
};

}  // namespace velmo::test
