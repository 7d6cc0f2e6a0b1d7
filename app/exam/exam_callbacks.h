// What the question panel and the results panel need of the window that owns them. The exam
// window implements it; tests build the panels against a small recording owner.
#pragma once

#include <optional>
#include <string>

#include <wx/event.h>

namespace velmo {

class ExamCallbacks {
public:
    virtual ~ExamCallbacks() = default;

    // Previous and Next (or Finish); the event is the one that triggered the call.
    virtual void on_prev_question(wxCommandEvent& event) = 0;
    virtual void on_next_question(wxCommandEvent& event) = 0;
    // The user picked a choice key in the answer box, or the blank entry (no value).
    virtual void on_answer_selected(std::optional<std::string> key) = 0;
    // Ends the exam window: a close event of the window or the click of a "Close" button.
    virtual void on_close(wxEvent& event) = 0;
};

}  // namespace velmo
