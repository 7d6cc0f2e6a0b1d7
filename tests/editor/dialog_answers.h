// Answers for the editor's modal dialogs in tests: message boxes are recorded and closed,
// save dialogs are answered with a path or cancelled. A dialog that no expectation answers
// fails the test and is cancelled instead of blocking the run.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace velmo::test {
class GtestModalHook;
}
#define wxTEST_DIALOG_HOOK_CLASS velmo::test::GtestModalHook
#include <wx/testing.h>

#include "tests/support/dialog_expectations.h"

namespace velmo::test {

class GtestModalHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dialog) override {
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << message.utf8_string(); }
};

// While it lives, a modal dialog that no wxTEST_DIALOG expects fails the test and is cancelled.
class FailOnAnyDialog : public wxModalDialogHook {
public:
    FailOnAnyDialog() { Register(); }
    ~FailOnAnyDialog() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

struct ShownBox {
    std::string message;
    std::string caption;
    long style = 0;
};

// A message box, recorded into `boxes` and closed with OK.
class RecordBox : public wxExpectModalBase<wxMessageDialog, RecordBox> {
public:
    explicit RecordBox(std::vector<ShownBox>& boxes) : boxes_(&boxes) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        boxes_->push_back({dialog->GetMessage().utf8_string(), dialog->GetCaption().utf8_string(),
                           dialog->GetMessageDialogStyle()});
        return wxID_OK;
    }

private:
    std::vector<ShownBox>* boxes_;
};

struct ShownFileDialog {
    std::string message;
    std::string wildcard;
    std::string directory;
    std::string filename;
    bool save = false;
    bool overwrite_prompt = false;
};

// A file dialog, recorded into `seen`; answered with `path` (OK), or cancelled when `path`
// is empty.
class AnswerFileDialog : public wxExpectModalBase<wxFileDialog, AnswerFileDialog> {
public:
    AnswerFileDialog(std::vector<ShownFileDialog>& seen, std::string path)
        : seen_(&seen), path_(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        seen_->push_back({dialog->GetMessage().utf8_string(), dialog->GetWildcard().utf8_string(),
                          dialog->GetDirectory().utf8_string(), dialog->GetFilename().utf8_string(),
                          dialog->HasFdFlag(wxFD_SAVE), dialog->HasFdFlag(wxFD_OVERWRITE_PROMPT)});
        return path_.empty() ? wxID_CANCEL : answer_file_dialog(dialog, path_);
    }

private:
    std::vector<ShownFileDialog>* seen_;
    std::string path_;
};

}  // namespace velmo::test
