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
#include "tests/support/dialog_expectations.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_input.h"

namespace velmo {
namespace {

using test::click;
using test::pick;
using test::utf8;
using test::wx;

// Builds a two-question exam in the editor, saves it through the save dialog, then answers both
// questions correctly in the exam window.
TEST(EditorToExam, SavedExamOpensAndRuns) {
    test::TempDir dir;
    const std::string path = (dir / "made in the editor.json").string();

    auto* editor = new EditorFrame(nullptr, std::nullopt);
    editor->Show();
    click(editor->add_button);
    // ChangeValue sends no text event, so these values reach the record only when the editor reads
    // its controls.
    editor->q_text->ChangeValue(wx("What is 2 + 2?"));
    editor->choice_inputs.at("a")->ChangeValue(wx("3"));
    editor->choice_inputs.at("b")->ChangeValue(wx("4"));
    // Index 1 picks choice b, "4", as the answer.
    editor->answer_combo->SetSelection(1);
    editor->solution_text->ChangeValue(wx("Count on your fingers."));
    click(editor->add_button);
    editor->q_text->ChangeValue(wx("Türkiye'nin başkenti neresidir?"));
    // Three choices are needed before the "c" input exists.
    test::spin_to(editor->num_choices_spin, 3);
    editor->choice_inputs.at("a")->ChangeValue(wx("İstanbul"));
    editor->choice_inputs.at("b")->ChangeValue(wx("Ankara"));
    editor->choice_inputs.at("c")->ChangeValue(wx("İzmir"));
    editor->answer_combo->SetSelection(1);
    // A limit of 10 makes the saved exam timed, which the timer check below relies on.
    editor->time_limit_spin->SetValue(10);

    test::ShownDialog dialog;
    test::ShownDialog box;
    // The file dialog is answered with the temporary path, and the following message box is
    // captured so its caption can be checked.
    wxTEST_DIALOG(click(editor->save_button), test::ExpectFileDialog(dialog, path), test::ExpectMessageBox(box));
    ASSERT_EQ(box.caption, "Success");
    editor->Destroy();
    // Destroy is deferred, so events are pumped to finish it before the exam opens the file.
    test::pump_events();

    auto* exam = new ExamFrame(nullptr, path);
    exam->Show();
    EXPECT_EQ(utf8(exam->exam_panel->question_text->GetValue()), "What is 2 + 2?");
    EXPECT_TRUE(exam->timer_running());
    EXPECT_EQ(exam->exam_panel->answer_combo->GetCount(), 3u);  // the blank entry, a and b
    // Entry 2 is "b", the saved correct answer.
    pick(exam->exam_panel->answer_combo, 2);
    click(exam->exam_panel->next_button);
    EXPECT_EQ(utf8(exam->exam_panel->question_text->GetValue()), "Türkiye'nin başkenti neresidir?");
    EXPECT_EQ(exam->exam_panel->answer_combo->GetCount(), 4u);
    // Entries here are blank, a, b, c, so entry 2 is b, "Ankara".
    pick(exam->exam_panel->answer_combo, 2);
    EXPECT_EQ(utf8(exam->exam_panel->choice_text->GetValue()), "Ankara");
    click(exam->exam_panel->next_button);  // Finish

    EXPECT_TRUE(exam->results_panel->IsShown());
    EXPECT_FALSE(exam->timer_running());
    const auto fields = test::find_all<wxTextCtrl>(exam->results_panel, [](wxTextCtrl* t) { return t->IsShown(); });
    ASSERT_FALSE(fields.empty());
    EXPECT_TRUE(utf8(fields[0]->GetValue()).starts_with("Final Score: 2 out of 2 (100.00%)")) << utf8(fields[0]->GetValue());
    exam->Close();
    test::pump_events();
}

}  // namespace
}  // namespace velmo
