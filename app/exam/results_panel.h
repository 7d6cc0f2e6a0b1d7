// The results panel: the summary (score, percentage, time taken) and, on request, the review
// of every question. It reads the owner's questions and answers and changes nothing.
#pragma once

#include <chrono>
#include <string>

#include <wx/panel.h>

#include "app/exam/exam_record.h"

class wxBoxSizer;
class wxButton;
class wxCommandEvent;
class wxScrolledWindow;

namespace velmo {

class ExamCallbacks;

class ResultsPanel : public wxPanel {
public:
    // `frame` must outlive the panel (it is the panel's owner). The panel starts empty.
    ResultsPanel(wxWindow* parent, ExamCallbacks& frame);

    // Replaces whatever the panel shows by the summary of `questions` and `user_answers`.
    // Both are kept by reference for the review, so they must live as long as the panel
    // (the owner's own lists).
    void display_summary(const Json& questions, const Answers& user_answers,
                         std::chrono::duration<double> time_taken);

    // Replaces the summary by the review of the lists of the last display_summary.
    void on_show_review(wxCommandEvent& event);

    std::string _create_review_string(const Json& q_data, const Answer& user_answer_key) const;

    // The review's scrolled area while the review is shown, else nullptr.
    wxScrolledWindow* review_scroller() const { return review_scroller_; }

private:
    void clear_view();
    wxButton* add_close_button();

    ExamCallbacks& frame;
    wxBoxSizer* main_sizer;
    const Json* questions;
    const Answers* user_answers;
    wxButton* review_button_ = nullptr;
    wxScrolledWindow* review_scroller_ = nullptr;
};

}  // namespace velmo
