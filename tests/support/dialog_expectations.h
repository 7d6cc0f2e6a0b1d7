// Answers to modal dialogs in window tests: one expectation for each kind of dialog, given to
// wxTEST_DIALOG, each recording what the dialog showed so that the test can check it:
//
//     ShownDialog box;
//     wxTEST_DIALOG(click(help_button), ExpectMessageBox(box));
//     EXPECT_EQ(box.caption, "Help Not Found");
//
// A modal dialog that no expectation answers fails the test and is cancelled (the hook below,
// registered by the window tests' main), so a test never waits for a click that cannot come.
#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "tests/support/gui_test_support.h"

namespace velmo::test {

// What the dialog that an expectation answered showed.
struct ShownDialog {
    int count = 0;  // dialogs recorded here (an expectation answers one)
    std::string message;
    std::string caption;
    std::string wildcard;   // file dialogs
    std::string directory;  // file dialogs: the folder they start in
    std::string filename;   // file dialogs: the name they propose
    std::string value;      // text-entry dialogs: the text they start with
    long style = 0;         // message box style, file dialog flags (wxFD_*), text-entry style
    wxWindow* parent = nullptr;
};

// A message box (wxMessageBox, wxMessageDialog), answered with `answer` (wxID_OK, wxID_YES...).
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    // Records the box into `seen`.
    explicit ExpectMessageBox(ShownDialog& seen, int answer = wxID_OK) : seen_(&seen), answer_(answer) {}
    // Checks the box's text and caption, its icon against the icon of `style`, and that it has
    // the other flags of `style` (its buttons).
    ExpectMessageBox(std::string message, std::string caption, long style, int answer = wxID_OK)
        : message_(std::move(message)), caption_(std::move(caption)), style_(style), answer_(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        ShownDialog shown;
        shown.message = utf8(dialog->GetMessage());
        shown.caption = utf8(dialog->GetCaption());
        shown.style = dialog->GetMessageDialogStyle();
        shown.parent = dialog->GetParent();
        if (seen_) {
            shown.count = seen_->count + 1;
            *seen_ = shown;
        } else {
            EXPECT_EQ(shown.message, message_);
            EXPECT_EQ(shown.caption, caption_);
            EXPECT_EQ(shown.style & wxICON_MASK, style_ & wxICON_MASK) << "icon";
            EXPECT_EQ(shown.style & style_ & ~wxICON_MASK, style_ & ~wxICON_MASK) << "buttons";
        }
        return answer_;
    }

private:
    ShownDialog* seen_ = nullptr;
    std::string message_;
    std::string caption_;
    long style_ = 0;
    int answer_;
};

// A file dialog, recorded into `seen` and answered with `path` (UTF-8), or cancelled when
// `path` is empty. With wxGTK an open dialog can only be answered with a file that exists.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    ExpectFileDialog(ShownDialog& seen, std::string path) : seen_(&seen), path_(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        ++seen_->count;
        seen_->message = utf8(dialog->GetMessage());
        seen_->wildcard = utf8(dialog->GetWildcard());
        seen_->directory = utf8(dialog->GetDirectory());
        seen_->filename = utf8(dialog->GetFilename());
        seen_->style = dialog->GetWindowStyle();
        seen_->parent = dialog->GetParent();
        if (path_.empty()) return wxID_CANCEL;
        // GTK's file chooser takes the path only once it has read the folder, in the
        // background: until then GetPath() is empty.
        dialog->SetPath(wx(path_));
        for (int i = 0; i < 1000 && dialog->GetPath().empty(); ++i) {
            wxYield();
            wxMilliSleep(5);
        }
        return wxID_OK;
    }

private:
    ShownDialog* seen_;
    std::string path_;
};

// A text-entry dialog (wxTextEntryDialog), recorded into `seen`; `typed` (UTF-8) is entered
// and the dialog closed with `button` (wxID_OK or wxID_CANCEL).
class ExpectTextEntry : public wxExpectModalBase<wxTextEntryDialog, ExpectTextEntry> {
public:
    ExpectTextEntry(ShownDialog& seen, std::string typed, int button = wxID_OK)
        : seen_(&seen), typed_(std::move(typed)), button_(button) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        ++seen_->count;
        // The message is a static text (or one per line) of the dialog's own.
        seen_->message.clear();
        for (auto* text : find_all<wxStaticText>(dialog)) seen_->message += utf8(text->GetLabel());
        seen_->caption = utf8(dialog->GetTitle());
        seen_->value = utf8(dialog->GetValue());
        seen_->style = dialog->GetWindowStyle();
        seen_->parent = dialog->GetParent();
        dialog->SetValue(wx(typed_));
        return button_;
    }

private:
    ShownDialog* seen_;
    std::string typed_;
    int button_;
};

// Registered for a whole run: a modal dialog that no wxTEST_DIALOG answers fails the running
// test and is cancelled. Hooks registered later are asked first, so those of wxTEST_DIALOG
// answer what they expect before this one is asked.
class FailUnexpectedDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        std::string text;
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) text = ": " + utf8(box->GetMessage());
        ADD_FAILURE() << "unexpected modal dialog \"" << utf8(dialog->GetTitle()) << "\"" << text
                      << " (cancelled)";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace velmo::test
