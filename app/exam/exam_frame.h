// The exam window: reads an exam file, shows one question at a time with an optional
// countdown, and ends with the results panel. Closing it shows its parent (the welcome
// window) again.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/windowid.h>

#include "app/exam/exam_callbacks.h"
#include "app/exam/exam_record.h"

class wxBoxSizer;
class wxKeyEvent;
class wxTextCtrl;

namespace velmo {

class ExamDisplayPanel;
class ResultsPanel;

class ExamFrame : public wxFrame, public ExamCallbacks {
public:
    // Builds the window for the exam file `filepath` (UTF-8) and shows its first question;
    // the caller shows the window. When the file cannot be used the constructor has already
    // said so in a message box and has asked for its own close, which runs once pending
    // events are handled and brings the parent back.
    ExamFrame(wxWindow* parent, const std::string& filepath);

    void on_prev_question(wxCommandEvent& event) override;
    void on_next_question(wxCommandEvent& event) override;
    void on_answer_selected(std::optional<std::string> key) override;
    void on_close(wxEvent& event) override;

    // One second of the countdown (the timer's handler; also called at once with the first
    // question, so the display starts one second below the limit).
    void on_tick();
    void on_char_hook(wxKeyEvent& event);
    // Enter in the answer box: next question when answered, else the bell.
    void on_combo_enter();
    void on_jump_to_question(wxCommandEvent& event);
    void show_question(std::size_t index);
    void show_results();
    // The next question, or the results after the last one.
    void go_next();
    // The question before, if there is one.
    void go_previous();

    // State, for the panels' owner and for tests.
    const Json& questions() const;
    const Answers& answers() const { return user_answers; }
    std::size_t question_index() const { return current_question_index; }
    std::optional<long long> seconds_left() const { return time_left_seconds; }
    bool timer_running() const { return timer.IsRunning(); }
    // Milliseconds from one tick of the countdown to the next.
    int timer_interval() const { return timer.GetInterval(); }

    // The window's controls (all owned by its content panel).
    wxBoxSizer* main_sizer = nullptr;
    wxTextCtrl* timer_display = nullptr;
    ExamDisplayPanel* exam_panel = nullptr;
    ResultsPanel* results_panel = nullptr;

private:
    void init_ui();
    void bind_events();
    bool load_exam_data();

    std::string filepath;
    Json exam_data = Json::object();
    Answers user_answers;
    std::optional<std::chrono::steady_clock::time_point> start_time;
    std::size_t current_question_index = 0;
    wxTimer timer;
    std::optional<long long> time_left_seconds;
    // Reserved for the accelerators; given back when the window goes.
    wxWindowIDRef next_id;
    wxWindowIDRef prev_id;
    wxWindowIDRef jump_id;
};

}  // namespace velmo
