// An exam made and saved in the editor opens and runs in the exam window.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "app/editor/editor_frame.h"
#include "app/exam/exam_display_panel.h"
#include "app/exam/exam_frame.h"
#include "app/exam/results_panel.h"
#include "tests/editor/dialog_answers.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"

namespace velmo {
namespace {

using test::utf8;
using test::wx;

void click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Picks entry `index` of a combo box as the user would, raising its event.
void pick(wxComboBox* combo, int index) {
    combo->SetSelection(index);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(index);
    combo->ProcessWindowEvent(event);
}

std::vector<wxTextCtrl*> text_controls(wxWindow* window) {
    std::vector<wxTextCtrl*> found;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child); text && text->IsShown()) found.push_back(text);
        for (wxTextCtrl* inner : text_controls(child)) found.push_back(inner);
    }
    return found;
}

TEST(EditorToExam, SavedExamOpensAndRuns) {
    test::FailOnAnyDialog unexpected_dialogs;
    test::TempDir dir;
    const std::string path = (dir / "made in the editor.json").string();

    auto* editor = new EditorFrame(nullptr, std::nullopt);
    click(editor->add_button);
    editor->q_text->ChangeValue(wx("What is 2 + 2?"));
    editor->choice_inputs.at("a")->ChangeValue(wx("3"));
    editor->choice_inputs.at("b")->ChangeValue(wx("4"));
    editor->answer_combo->SetSelection(1);
    editor->solution_text->ChangeValue(wx("Count on your fingers."));
    click(editor->add_button);
    editor->q_text->ChangeValue(wx("Türkiye'nin başkenti neresidir?"));
    editor->num_choices_spin->SetValue(3);
    wxSpinEvent spin(wxEVT_SPINCTRL, editor->num_choices_spin->GetId());
    spin.SetEventObject(editor->num_choices_spin);
    editor->num_choices_spin->ProcessWindowEvent(spin);
    editor->choice_inputs.at("a")->ChangeValue(wx("İstanbul"));
    editor->choice_inputs.at("b")->ChangeValue(wx("Ankara"));
    editor->choice_inputs.at("c")->ChangeValue(wx("İzmir"));
    editor->answer_combo->SetSelection(1);
    editor->time_limit_spin->SetValue(10);

    std::vector<test::ShownFileDialog> dialogs;
    std::vector<test::ShownBox> boxes;
    wxTEST_DIALOG(click(editor->save_button), test::AnswerFileDialog(dialogs, path), test::RecordBox(boxes));
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].caption, "Success");
    editor->Destroy();
    test::pump_events();

    auto* exam = new ExamFrame(nullptr, path);
    exam->Show();
    EXPECT_EQ(utf8(exam->exam_panel->question_text->GetValue()), "What is 2 + 2?");
    EXPECT_TRUE(exam->timer_running());
    EXPECT_EQ(exam->exam_panel->answer_combo->GetCount(), 3u);  // the blank entry, a and b
    pick(exam->exam_panel->answer_combo, 2);
    click(exam->exam_panel->next_button);
    EXPECT_EQ(utf8(exam->exam_panel->question_text->GetValue()), "Türkiye'nin başkenti neresidir?");
    EXPECT_EQ(exam->exam_panel->answer_combo->GetCount(), 4u);
    pick(exam->exam_panel->answer_combo, 2);
    EXPECT_EQ(utf8(exam->exam_panel->choice_text->GetValue()), "Ankara");
    click(exam->exam_panel->next_button);  // Finish

    EXPECT_TRUE(exam->results_panel->IsShown());
    EXPECT_FALSE(exam->timer_running());
    const auto fields = text_controls(exam->results_panel);
    ASSERT_FALSE(fields.empty());
    EXPECT_TRUE(utf8(fields[0]->GetValue()).starts_with("Final Score: 2 out of 2 (100.00%)")) << utf8(fields[0]->GetValue());
    exam->Close();
    test::pump_events();
}

}  // namespace
}  // namespace velmo
