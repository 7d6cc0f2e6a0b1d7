/*
 * Runs one exam in its own window. The constructor builds the controls, loads the file and binds
 * events, then shows the first question or schedules a close. user_answers holds one slot per
 * question, indexed by current_question_index. The question panel reports picks into it, and Next,
 * Previous, Alt+J and Enter in the answer box move that index. The first question shown starts the
 * clock and, if there is a limit, a one-second countdown. Finishing or running out of time swaps
 * the question panel for the results panel, and closing shows the parent again and destroys the
 * window.
 */
#include "app/exam/exam_frame.h"

#include <wx/accel.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

#include "app/common/exam_file.h"
#include "app/common/i18n.h"
#include "app/common/wx_text.h"
#include "app/exam/countdown.h"
#include "app/exam/exam_display_panel.h"
#include "app/exam/jump_number.h"
#include "app/exam/results_panel.h"
#include "app/platform/platform.h"

namespace velmo {
namespace {

// questions() returns a reference, so the empty fallback must outlive every call.
const Json NO_QUESTIONS = Json::array();

}  // namespace

ExamFrame::ExamFrame(wxWindow* parent, const std::string& path)
    : wxFrame(parent, wxID_ANY, to_wx(_("Exam in Progress")), wxDefaultPosition,
              wxWindow::FromDIP(wxSize(800, 600), parent)),
      filepath(path),
      timer(this) {
    init_ui();
    const bool loaded = load_exam_data();
    // Bound either way, so that the closes requested below also go through on_close.
    bind_events();
    if (!loaded) {
        // The close runs from the event loop after the constructor has returned, and reaches
        // on_close through the binding above.
        CallAfter([this] { Close(); });
        return;
    }
    if (!questions().empty()) {
        show_question(0);
    } else {
        show_message_box(_("This exam file contains no questions."), _("Empty Exam"), wxOK | wxICON_WARNING);
        CallAfter([this] { Close(); });
    }
}

void ExamFrame::init_ui() {
    auto* content = new wxPanel(this);
    main_sizer = new wxBoxSizer(wxVERTICAL);

    auto* top_bar = new wxBoxSizer(wxHORIZONTAL);
    top_bar->AddStretchSpacer(1);
    // Created right before the display: load_exam_data finds it as the display's previous
    // sibling to hide it with the display.
    auto* time_label = new wxStaticText(content, wxID_ANY, to_wx(_("Time Left:")));
    timer_display = new wxTextCtrl(content, wxID_ANY, wxString::FromAscii("--:--"), wxDefaultPosition,
                                   wxDefaultSize, wxTE_READONLY | wxTE_MULTILINE | wxTE_CENTER);
    timer_display->SetMinSize(FromDIP(wxSize(100, -1)));
    timer_display->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
    top_bar->Add(time_label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(5));
    top_bar->Add(timer_display, 0, wxALIGN_CENTER_VERTICAL, 0);
    main_sizer->Add(top_bar, 0, wxEXPAND | wxALL, FromDIP(10));

    exam_panel = new ExamDisplayPanel(content, *this);
    main_sizer->Add(exam_panel, 1, wxEXPAND, 0);
    results_panel = new ResultsPanel(content, *this);
    main_sizer->Add(results_panel, 1, wxEXPAND, 0);
    // Stays hidden until show_results swaps it in for the question panel.
    results_panel->Hide();

    content->SetSizer(main_sizer);
}

void ExamFrame::bind_events() {
    Bind(wxEVT_CLOSE_WINDOW, &ExamFrame::on_close, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { on_tick(); }, timer.GetId());
    exam_panel->Bind(wxEVT_CHAR_HOOK, &ExamFrame::on_char_hook, this);

    // The accelerators need command ids of their own because the window has no menu items to
    // borrow ids from.
    next_id = NewControlId();
    prev_id = NewControlId();
    jump_id = NewControlId();
    Bind(wxEVT_MENU, &ExamFrame::on_next_question, this, next_id);
    Bind(wxEVT_MENU, &ExamFrame::on_prev_question, this, prev_id);
    Bind(wxEVT_MENU, &ExamFrame::on_jump_to_question, this, jump_id);

    wxAcceleratorEntry entries[3];
    entries[0].Set(wxACCEL_ALT, 'N', next_id);
    entries[1].Set(wxACCEL_ALT, 'P', prev_id);
    entries[2].Set(wxACCEL_ALT, 'J', jump_id);
    SetAcceleratorTable(wxAcceleratorTable(3, entries));
}

bool ExamFrame::load_exam_data() {
    try {
        exam_data = read_exam_file(platform::u8path(filepath));
    } catch (const UnusableFileError& error) {
        show_message_box(tr("Error loading exam file:\n{}", error.what()), _("Error"), wxOK | wxICON_ERROR);
        return false;
    }

    // One slot per question, with nullopt meaning unanswered. The slot count must equal the
    // question count, because the panel's index is used for both.
    user_answers.assign(questions().size(), std::nullopt);
    time_left_seconds = time_limit_seconds(exam_time_limit(exam_data));
    if (!time_left_seconds) {
        if (wxWindow* label = timer_display->GetPrevSibling()) label->Hide();
        timer_display->Hide();
    }
    return true;
}

const Json& ExamFrame::questions() const {
    // The reader guarantees an array when the member is there; a window whose file failed
    // has none.
    const auto it = exam_data.find("questions");
    // Falls back to the empty array when the member is missing or is not an array.
    return it != exam_data.end() && it->is_array() ? *it : NO_QUESTIONS;
}

void ExamFrame::show_question(std::size_t index) {
    const Json& list = questions();
    if (index >= list.size()) return;
    // Only the first question shown starts the clock and the countdown. on_tick runs at once, so a
    // 60-second limit shows 00:59 straight away, and a 1-second limit expires on that very call.
    if (!start_time) {
        start_time = std::chrono::steady_clock::now();
        if (time_left_seconds) {
            timer.Start(1000);
            on_tick();
        }
    }
    current_question_index = index;
    exam_panel->display(list[index], index, list.size(), user_answers[index]);
}

void ExamFrame::on_tick() {
    if (!time_left_seconds) return;
    // Decrements before showing, so the display and the expiry test see the same value.
    --*time_left_seconds;
    timer_display->ChangeValue(to_wx(countdown_text(*time_left_seconds)));
    // The timer is stopped before the message, so no further tick arrives while the message is
    // shown.
    if (*time_left_seconds <= 0) {
        timer.Stop();
        show_message_box(_("Time's up! The exam will now be submitted."), _("Time Expired"),
                         wxOK | wxICON_INFORMATION);
        show_results();
    }
}

void ExamFrame::on_answer_selected(std::optional<std::string> key) {
    // The guard covers a pick that arrives while no question is in range.
    if (current_question_index >= user_answers.size()) return;
    user_answers[current_question_index] = std::move(key);
    exam_panel->update_choice_text(questions()[current_question_index], user_answers[current_question_index]);
}

void ExamFrame::on_char_hook(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    // Only Enter in the answer box is taken over. Every other key, and Enter in any other control,
    // goes on through Skip.
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && dynamic_cast<wxComboBox*>(FindFocus()) != nullptr) {
        on_combo_enter();
        return;
    }
    event.Skip();
}

void ExamFrame::on_combo_enter() {
    // The blank entry (nullopt) and an empty key both count as unanswered, so the bell rings and
    // the question does not change.
    const bool answered = current_question_index < user_answers.size() &&
                          user_answers[current_question_index] && !user_answers[current_question_index]->empty();
    if (!answered) {
        wxBell();
        return;
    }
    go_next();
}

void ExamFrame::on_next_question(wxCommandEvent&) { go_next(); }

void ExamFrame::on_prev_question(wxCommandEvent&) { go_previous(); }

void ExamFrame::go_next() {
    // From the last question, Next (labelled Finish there) ends the exam.
    if (current_question_index + 1 < questions().size())
        show_question(current_question_index + 1);
    else
        show_results();
}

void ExamFrame::go_previous() {
    if (current_question_index > 0) show_question(current_question_index - 1);
}

void ExamFrame::on_jump_to_question(wxCommandEvent&) {
    const std::size_t count = questions().size();
    wxTextEntryDialog dialog(this, to_wx(tr("Enter question number to jump to (1-{}):", count)),
                             to_wx(_("Jump to Question")), wxString());
    if (dialog.ShowModal() != wxID_OK) return;
    // jump_target_index gives a zero-based index for valid input, or no value.
    if (const std::optional<std::size_t> index = jump_target_index(from_wx(dialog.GetValue()), count))
        show_question(*index);
    else
        show_message_box(tr("Invalid number. Please enter a number between 1 and {}.", count), _("Error"),
                         wxOK | wxICON_ERROR);
}

void ExamFrame::show_results() {
    // The timer may already be stopped, for example after the time ran out.
    if (timer.IsRunning()) timer.Stop();
    SetTitle(to_wx(_("Exam Results")));
    // A monotonic clock: a change of the system clock during the exam must not show up
    // here. A window that never showed a question (its file failed) has taken no time.
    const std::chrono::duration<double> time_taken =
        start_time ? std::chrono::steady_clock::now() - *start_time : std::chrono::steady_clock::duration::zero();
    exam_panel->Hide();
    results_panel->Show();
    results_panel->display_summary(questions(), user_answers, time_taken);
    // wxGTK builds the content panel's Tab order once, when the results panel was still empty
    // and so left out of it; Tab could then neither leave the review's list nor come back to
    // the results. Moving the panel to where it already is has the order built again.
    results_panel->MoveAfterInTabOrder(exam_panel);
    main_sizer->Layout();
}

void ExamFrame::on_close(wxEvent&) {
    // Stops the timer so that no tick reaches a window that is being destroyed, and gives the user
    // back the parent window.
    timer.Stop();
    if (wxWindow* parent = GetParent()) parent->Show();
    Destroy();
}

}  // namespace velmo
