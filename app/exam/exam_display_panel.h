// The question panel: one question with its answer box and the Previous/Next buttons.
// It keeps no exam state; the owner says what to show through display() and hears of every
// pick through on_answer_selected.
#pragma once

#include <cstddef>

#include <wx/panel.h>

#include "app/exam/exam_record.h"

class wxButton;
class wxComboBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

namespace velmo {

class ExamCallbacks;

class ExamDisplayPanel : public wxPanel {
public:
    // `frame` must outlive the panel (it is the panel's owner).
    ExamDisplayPanel(wxWindow* parent, ExamCallbacks& frame);

    // Shows `q_data`, question `index` (zero-based) of `total`, with the stored answer
    // preselected. Never reports a pick to the owner.
    void display(const Json& q_data, std::size_t index, std::size_t total, const Answer& user_answer_key);

    // Shows the text of choice `key` of `q_data` (empty for no key or an unknown one).
    void update_choice_text(const Json& q_data, const Answer& key);

    void on_select(wxCommandEvent& event);

    // The controls, created in this order, which is also the keyboard order.
    wxStaticText* question_count_label;
    wxTextCtrl* question_text;
    wxComboBox* answer_combo;
    wxTextCtrl* choice_text;
    wxButton* prev_button;
    wxButton* next_button;

private:
    ExamCallbacks& frame;
};

}  // namespace velmo
