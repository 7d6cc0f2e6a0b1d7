// Helpers of the exam window tests: answering its boxes and the jump dialog, a recording
// owner for the panels, and finding controls.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>
#include <wx/window.h>

#include "app/common/app_globals.h"
#include "app/exam/exam_callbacks.h"
#include "tests/support/gui_test_support.h"

namespace velmo::test {

// The descendants of `root` of type T that `keep` accepts, in creation order.
template <typename T>
std::vector<T*> find_all(wxWindow* root, const std::function<bool(T*)>& keep = nullptr) {
    std::vector<T*> found;
    for (wxWindow* child : root->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child); typed && (!keep || keep(typed))) found.push_back(typed);
        for (T* below : find_all<T>(child, keep)) found.push_back(below);
    }
    return found;
}

// A message box with this text, caption and icon, answered with OK.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(std::string message, std::string caption, long icon)
        : message_(std::move(message)), caption_(std::move(caption)), icon_(icon) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(utf8(dialog->GetMessage()), message_);
        EXPECT_EQ(utf8(dialog->GetCaption()), caption_);
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, icon_);
        EXPECT_TRUE(dialog->GetMessageDialogStyle() & wxOK);
        return wxID_OK;
    }

private:
    std::string message_;
    std::string caption_;
    long icon_;
};

// The jump dialog: types `value` and closes with `button` (wxID_OK or wxID_CANCEL).
class ExpectJump : public wxExpectModalBase<wxTextEntryDialog, ExpectJump> {
public:
    ExpectJump(std::string value, std::string message, int button = wxID_OK)
        : value_(std::move(value)), message_(std::move(message)), button_(button) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        std::string message;
        for (auto* text : find_all<wxStaticText>(dialog)) message += utf8(text->GetLabel());
        EXPECT_EQ(message, message_);
        EXPECT_EQ(utf8(dialog->GetTitle()), "Jump to Question");
        EXPECT_EQ(utf8(dialog->GetValue()), "");
        dialog->SetValue(wx(value_));
        return button_;
    }

private:
    std::string value_;
    std::string message_;
    int button_;
};

// Stands in for the exam window as the panels' owner and records what they call.
class RecordingOwner : public ExamCallbacks {
public:
    void on_prev_question(wxCommandEvent&) override { ++prev_calls; }
    void on_next_question(wxCommandEvent&) override { ++next_calls; }
    void on_answer_selected(std::optional<std::string> key) override { picks.push_back(std::move(key)); }
    void on_close(wxEvent&) override { ++close_calls; }

    int prev_calls = 0;
    int next_calls = 0;
    int close_calls = 0;
    std::vector<std::optional<std::string>> picks;
};

// The toolkit's assertions already fail the running test (tests/support/gui_test_main.cpp).
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { BLANK_CHOICE_TEXT = "-- Select an Answer --"; }
};

// The user picks entry `index` of the answer box, as a click in its list would.
inline void pick(wxComboBox* combo, int index) {
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(index);
    combo->HandleWindowEvent(event);
}

// A click on `button`.
inline void click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
}

// The shown child of `root` whose label is `label`, or nullptr.
inline wxWindow* find_shown_label(wxWindow* root, const std::string& label) {
    for (wxWindow* w : find_all<wxWindow>(root, [&](wxWindow* w) { return w->IsShown() && utf8(w->GetLabel()) == label; }))
        return w;
    return nullptr;
}

}  // namespace velmo::test
