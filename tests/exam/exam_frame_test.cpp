// The exam window, built for exam files in a temporary folder under a stand-in for the
// welcome window, and driven through its handlers and the keyboard.
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/exam/exam_display_panel.h"
#include "app/exam/exam_frame.h"
#include "app/exam/results_panel.h"
#include "tests/exam/exam_gui_support.h"
#ifndef _WIN32
#include "tests/support/named_pipe.h"
#endif
#include "tests/support/temp_dir.h"
#include "tests/support/wine.h"

namespace velmo {
namespace {

using namespace test;

const char* const ERROR_PREFIX = "Error loading exam file:\n";

// An exam of `count` questions "Question i" with choices a ("A i") and b ("B i"), answer b.
std::string exam_text(int count, const std::string& limit = "0") {
    Json questions = Json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        questions.push_back({{"question", "Question " + n},
                             {"choices", {{"a", "A " + n}, {"b", "B " + n}}},
                             {"answer", "b"},
                             {"solution", ""}});
    }
    return "{\"timeLimitMinutes\": " + limit + ", \"questions\": " + questions.dump() + "}";
}

class ExamFrameTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        welcome = new wxFrame(nullptr, wxID_ANY, wx("Welcome"));
        welcome->Show();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        welcome->Destroy();
        pump_events();
    }

    // Opens `text` as the welcome window does: build, show, hide the welcome window.
    ExamFrame* open(const std::string& text) {
        frame = new ExamFrame(welcome, to_utf8(dir.write("exam.json", text)));
        show();
        return frame;
    }
    void show() {
        frame->Show();
        welcome->Hide();
    }
    static std::string to_utf8(const std::filesystem::path& p) { return p.string(); }

    std::string title() const { return utf8(frame->GetTitle()); }
    std::string timer_text() const { return utf8(frame->timer_display->GetValue()); }
    bool results_shown() const { return frame->results_panel->IsShown() && !frame->exam_panel->IsShown(); }
    // The shortcuts, as a user moves between questions from anywhere in the window (which a
    // window manager may make active only a moment after it is shown).
    void next() {
        activate(frame.get());
        press('N', wxMOD_ALT);
    }
    void prev() {
        activate(frame.get());
        press('P', wxMOD_ALT);
    }
    // The jump dialog as the exam window shows it, for an exam of `count` questions.
    void expect_jump_dialog(const ShownDialog& jump, int count) const {
        EXPECT_EQ(jump.count, 1);
        EXPECT_EQ(jump.message, "Enter question number to jump to (1-" + std::to_string(count) + "):");
        EXPECT_EQ(jump.caption, "Jump to Question");
        EXPECT_EQ(jump.value, "");
        EXPECT_EQ(jump.parent, frame.get());
    }
    // The exam window closed itself and the welcome window is back.
    void expect_closed() {
        pump_events();
        EXPECT_FALSE(frame) << "the exam window is still there";
        EXPECT_TRUE(welcome->IsShown());
    }

    TempDir dir;
    wxFrame* welcome = nullptr;
    wxWeakRef<ExamFrame> frame;
};

TEST_F(ExamFrameTest, FilesThatCannotBeUsedAreReportedAndTheWelcomeWindowComesBack) {
    const std::string not_exam = "JSON file is not a valid exam format.";
    const struct { const char* name; std::string text; std::string message; long icon; } cases[] = {
        {"string at the top", "\"exam\"", ERROR_PREFIX + not_exam, wxICON_ERROR},
        {"number at the top", "42", ERROR_PREFIX + not_exam, wxICON_ERROR},
        {"not UTF-8", "[{\"question\": \"\xFE\"}]", std::string(ERROR_PREFIX) + "The file is not UTF-8 text.", wxICON_ERROR},
        {"questions a text", "{\"questions\": \"abc\"}",
         std::string(ERROR_PREFIX) + "The \"questions\" member is not a list of questions.", wxICON_ERROR},
        {"question not an object", "[{}, 7]", std::string(ERROR_PREFIX) + "Question 2 is not a JSON object.", wxICON_ERROR},
        {"limit a text", "{\"timeLimitMinutes\": \"5\", \"questions\": [{}]}",
         std::string(ERROR_PREFIX) + "The time limit \"timeLimitMinutes\" is not a number.", wxICON_ERROR},
        {"limit null", "{\"timeLimitMinutes\": null, \"questions\": [{\"question\": \"q\"}]}",
         std::string(ERROR_PREFIX) + "The time limit \"timeLimitMinutes\" is not a number.", wxICON_ERROR},
        {"timed, a question not an object", "{\"timeLimitMinutes\": 5, \"questions\": [{}, 7]}",
         std::string(ERROR_PREFIX) + "Question 2 is not a JSON object.", wxICON_ERROR},
        {"empty array", "[]", "This exam file contains no questions.", wxICON_WARNING},
        {"object without questions", "{\"timeLimitMinutes\": 5}", "This exam file contains no questions.", wxICON_WARNING},
        {"timed, empty questions", "{\"timeLimitMinutes\": 5, \"questions\": []}",
         "This exam file contains no questions.", wxICON_WARNING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        welcome->Show();
        const char* caption = c.icon == wxICON_ERROR ? "Error" : "Empty Exam";
        wxTEST_DIALOG(open(c.text), ExpectMessageBox(c.message, caption, wxOK | c.icon));
        // The countdown starts with the first question, which a file without one never shows.
        EXPECT_FALSE(frame->timer_running());
        EXPECT_EQ(timer_text(), "--:--");
        expect_closed();
    }
}

TEST_F(ExamFrameTest, MissingFileAndSyntaxErrorShowTheReadersText) {
    for (const bool missing : {true, false}) {
        welcome->Show();
        const auto path = missing ? dir / "missing.json" : dir.write("bad.json", "{\"questions\": [");
        ShownDialog box;
        wxTEST_DIALOG(frame = new ExamFrame(welcome, to_utf8(path)), ExpectMessageBox(box));
        show();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.style & wxICON_MASK, wxICON_ERROR);
        const std::string& message = box.message;
        EXPECT_TRUE(message.starts_with(ERROR_PREFIX)) << message;
        EXPECT_GT(message.size(), std::string(ERROR_PREFIX).size()) << "the reader's own text follows";
        if (missing) {
            EXPECT_NE(message.find("missing.json"), std::string::npos) << message;
        }
        expect_closed();
    }
}

TEST_F(ExamFrameTest, ReadErrorAndPipeAreReportedAsReadFailures) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in the file system and no /proc";
#else
    // A pipe chosen as the exam would make the window wait for a writer; reading the
    // process's own memory fails after the open, as a failing disk does.
    std::filesystem::create_symlink("/proc/self/mem", dir / "mem.json");
    const NamedPipe pipe(dir / "pipe.json");
    const struct { std::filesystem::path path; std::string reason; } cases[] = {
        {pipe.path(), "Not a regular file"},
        {dir / "mem.json", "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        welcome->Show();
        wxTEST_DIALOG(frame = new ExamFrame(welcome, to_utf8(c.path)),
                      ExpectMessageBox(ERROR_PREFIX + c.reason + ": '" + to_utf8(c.path) + "'", "Error",
                                       wxOK | wxICON_ERROR));
        show();
        expect_closed();
    }
    EXPECT_FALSE(pipe.stepped_in()) << "the exam window waited for a writer on the pipe";
#endif
}

TEST_F(ExamFrameTest, NoTimeLimitHidesTheCountdown) {
    for (const char* limit : {"0", "-5", "none"}) {
        SCOPED_TRACE(limit);
        const std::string text = std::string(limit) == "none" ? "[{\"question\": \"q\"}, {}]" : exam_text(2, limit);
        open(text);
        EXPECT_FALSE(frame->timer_display->IsShown());
        EXPECT_FALSE(frame->timer_display->GetPrevSibling()->IsShown());
        EXPECT_EQ(utf8(frame->timer_display->GetPrevSibling()->GetLabel()), "Time Left:");
        EXPECT_FALSE(frame->seconds_left());
        EXPECT_FALSE(frame->timer_running());
        EXPECT_EQ(title(), "Exam in Progress");
        EXPECT_EQ(utf8(frame->exam_panel->question_count_label->GetLabel()), "Question 1 of 2");
        frame->Close();
        expect_closed();
    }
}

TEST_F(ExamFrameTest, CountdownOfOneMinuteEndsInTheResults) {
    open(exam_text(3, "1"));
    EXPECT_TRUE(frame->timer_display->IsShown());
    EXPECT_EQ(timer_text(), "00:59");
    EXPECT_TRUE(frame->timer_running());
    EXPECT_EQ(frame->timer_interval(), 1000) << "one tick a second";
    next();  // moving on neither resets nor restarts the countdown
    prev();
    EXPECT_EQ(timer_text(), "00:59");
    for (int i = 0; i < 58; ++i) frame->on_tick();
    EXPECT_EQ(timer_text(), "00:01");
    next();
    pick(frame->exam_panel->answer_combo, 2);  // question 2: b, right

    wxTEST_DIALOG(frame->on_tick(), ExpectMessageBox("Time's up! The exam will now be submitted.", "Time Expired",
                                                     wxOK | wxICON_INFORMATION));
    EXPECT_EQ(timer_text(), "00:00");
    EXPECT_FALSE(frame->timer_running());
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(title(), "Exam Results");
    const auto fields = find_all<wxTextCtrl>(frame->results_panel);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_TRUE(utf8(fields[0]->GetValue()).starts_with("Final Score: 1 out of 3 (33.33%)\n\nTime Taken: 0 minutes and "));
}

TEST_F(ExamFrameTest, LimitUnderOneSecondEndsTheExamAtOnce) {
    // 0.001 minutes are 0.06 seconds: the first tick, with the first question, is the last.
    wxTEST_DIALOG(open(exam_text(2, "0.001")), ExpectMessageBox("Time's up! The exam will now be submitted.",
                                                                "Time Expired", wxOK | wxICON_INFORMATION));
    EXPECT_TRUE(frame->timer_display->IsShown());
    EXPECT_EQ(timer_text(), "00:00");
    EXPECT_FALSE(frame->timer_running());
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(title(), "Exam Results");
}

TEST_F(ExamFrameTest, CountdownStartValues) {
    const struct { const char* limit; const char* first; } cases[] = {{"120", "119:59"}, {"10", "09:59"}, {"1.5", "01:29"}};
    for (const auto& c : cases) {
        open(exam_text(1, c.limit));
        EXPECT_EQ(timer_text(), c.first) << c.limit;
        frame->Close();
        EXPECT_FALSE(frame->timer_running());
        expect_closed();
    }
}

TEST_F(ExamFrameTest, NavigationKeepsAnswersAndFinishShowsTheResults) {
    open(exam_text(3));
    ExamDisplayPanel* panel = frame->exam_panel;
    prev();  // nothing before the first
    EXPECT_EQ(frame->question_index(), 0u);
    pick(panel->answer_combo, 2);
    EXPECT_EQ(utf8(panel->choice_text->GetValue()), "B 1");
    click(panel->next_button);
    EXPECT_EQ(utf8(panel->question_text->GetValue()), "Question 2");
    pick(panel->answer_combo, 1);
    pick(panel->answer_combo, 0);  // the blank entry clears the answer
    click(panel->prev_button);
    EXPECT_EQ(panel->answer_combo->GetSelection(), 2);
    EXPECT_EQ(utf8(panel->choice_text->GetValue()), "B 1");
    EXPECT_EQ(frame->answers(), (Answers{"b", std::nullopt, std::nullopt}));
    next();
    next();
    EXPECT_EQ(utf8(panel->next_button->GetLabel()), "Finish");
    click(panel->next_button);
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(title(), "Exam Results");
}

TEST_F(ExamFrameTest, RecordValuesOfOtherTypesAreShownAsJson) {
    open(R"([{"question": 12, "choices": {"b": false, "a": null}, "answer": 1, "solution": {"x": 1}}, {"choices": []}])");
    ExamDisplayPanel* panel = frame->exam_panel;
    EXPECT_EQ(utf8(panel->question_text->GetValue()), "12");
    ASSERT_EQ(panel->answer_combo->GetCount(), 3u);
    EXPECT_EQ(utf8(panel->answer_combo->GetString(1)), "a: null");
    EXPECT_EQ(utf8(panel->answer_combo->GetString(2)), "b: false");
    pick(panel->answer_combo, 2);
    EXPECT_EQ(utf8(panel->choice_text->GetValue()), "false");
    next();
    EXPECT_EQ(panel->answer_combo->GetCount(), 1u);
    next();
    ASSERT_TRUE(results_shown());
    click(find_shown_label(frame->results_panel, "Review Answers"));
    pump_events();
    const auto texts = find_all<wxTextCtrl>(frame->results_panel->review_scroller());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(utf8(texts[0]->GetValue()), "Question: 12\n\n--------------------\n\nYour Answer: (Incorrect) b: false\n\n"
                                          "Correct Answer: 1: N/A\n\n--------------------\n\nExplanation: {\"x\":1}");
    EXPECT_TRUE(utf8(texts[1]->GetValue()).starts_with("Question: N/A\n\n")) << "the missing question shows as N/A";
}

TEST_F(ExamFrameTest, JumpDialog) {
    open(exam_text(5));
    const std::string invalid = "Invalid number. Please enter a number between 1 and 5.";
    const struct { const char* text; std::size_t index; bool valid; } cases[] = {
        {"3", 2, true}, {" 4 ", 3, true}, {"0", 3, false}, {"6", 3, false}, {"-1", 3, false},
        {"abc", 3, false}, {"2.5", 3, false}, {"", 3, false}, {"+1", 0, true},
    };
    activate(frame.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ShownDialog jump;
        if (c.valid) {
            wxTEST_DIALOG(press('J', wxMOD_ALT), ExpectTextEntry(jump, c.text));
        } else {
            wxTEST_DIALOG(press('J', wxMOD_ALT), ExpectTextEntry(jump, c.text),
                          ExpectMessageBox(invalid, "Error", wxOK | wxICON_ERROR));
        }
        expect_jump_dialog(jump, 5);
        EXPECT_EQ(frame->question_index(), c.index);
    }
    ShownDialog jump;
    wxTEST_DIALOG(press('J', wxMOD_ALT), ExpectTextEntry(jump, "5", wxID_CANCEL));
    EXPECT_EQ(frame->question_index(), 0u);
}

TEST_F(ExamFrameTest, KeyboardShortcutsAndEnterInTheAnswerBox) {
    open(exam_text(5));
    ExamDisplayPanel* panel = frame->exam_panel;
    frame->Raise();
    pump_events();
    // Showing a question focuses its text; Enter there moves nothing.
    EXPECT_EQ(wxWindow::FindFocus(), panel->question_text);
    press(WXK_RETURN);
    EXPECT_EQ(frame->question_index(), 0u);

    press('N', wxMOD_ALT);
    EXPECT_EQ(frame->question_index(), 1u);
    press('N', wxMOD_ALT);
    press('P', wxMOD_ALT);
    EXPECT_EQ(frame->question_index(), 1u);
    ShownDialog jump;
    wxTEST_DIALOG(press('J', wxMOD_ALT), ExpectTextEntry(jump, "3"));
    expect_jump_dialog(jump, 5);
    EXPECT_EQ(frame->question_index(), 2u);

    // Enter in the answer box: unanswered rings the bell and stays; answered moves on. Down
    // in the box picks the entry after the blank one, the first choice.
    for (int enter : {WXK_RETURN, WXK_NUMPAD_ENTER}) {
        SCOPED_TRACE(enter);
        if (enter == WXK_NUMPAD_ENTER && test::running_under_wine()) {
            // The real program gets the keypad's Enter from the X server in
            // tests/windows/app_end_to_end.sh; here Enter stands in, so the exam goes on.
            test::note_skipped_under_wine("The keypad's Enter",
                                          "a synthesised keypad Enter (VK_RETURN, extended) "
                                          "arrives as F3");
            enter = WXK_RETURN;
        }
        const std::size_t index = frame->question_index();
        panel->answer_combo->SetFocus();
        pump_events();
        ASSERT_EQ(wxWindow::FindFocus(), panel->answer_combo);
        press(enter);
        EXPECT_EQ(frame->question_index(), index);
        press(WXK_DOWN);
        EXPECT_EQ(frame->answers()[index], "a");
        EXPECT_EQ(utf8(panel->choice_text->GetValue()), "A " + std::to_string(index + 1));
        press(enter);
        EXPECT_EQ(frame->question_index(), index + 1);
    }
    EXPECT_EQ(frame->answers(), (Answers{std::nullopt, std::nullopt, "a", "a", std::nullopt}));

    // Enter on the last question, answered, ends the exam.
    panel->answer_combo->SetFocus();
    pump_events();
    press(WXK_DOWN);
    press(WXK_DOWN);
    EXPECT_EQ(frame->answers()[4], "b");
    EXPECT_FALSE(results_shown());
    press(WXK_RETURN);
    EXPECT_TRUE(results_shown());
}

TEST_F(ExamFrameTest, AfterTheResultsTheKeyboardReachesTheButtonsAndTheShortcutsStillAct) {
    open(exam_text(2, "5"));
    ResultsPanel* results = frame->results_panel;
    frame->Raise();
    pump_events();
    const auto focus = [] { return wxWindow::FindFocus(); };
    const auto review_button = [&] { return find_shown_label(results, "Review Answers"); };
    const auto close_button = [&] { return find_shown_label(results, "Close"); };

    // Alt+N to the last question and on through Finish: the summary takes the focus from the
    // hidden question text.
    press('N', wxMOD_ALT);
    ASSERT_EQ(frame->question_index(), 1u);
    press('N', wxMOD_ALT);
    ASSERT_TRUE(results_shown());
    ASSERT_TRUE(review_button());
    EXPECT_EQ(focus(), review_button());

    // Alt+N on the last index builds a new summary, whose first button has the focus; Tab and
    // Enter reach the review.
    const wxWeakRef<wxWindow> old_button = review_button();
    press('N', wxMOD_ALT);
    EXPECT_FALSE(old_button) << "the summary was not rebuilt";
    ASSERT_TRUE(review_button());
    EXPECT_EQ(focus(), review_button());
    press(WXK_TAB);
    EXPECT_EQ(focus(), close_button());
    press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(focus(), review_button());
    press(WXK_RETURN);
    ASSERT_TRUE(results->review_scroller()) << "Enter did not open the review";
    auto texts = find_all<wxTextCtrl>(results->review_scroller());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(focus(), texts[0]);

    // Tab goes through the question texts to "Close", on to the countdown display and back.
    const std::vector<wxWindow*> tab_order{texts[1], close_button(), frame->timer_display, texts[0]};
    for (wxWindow* next : tab_order) {
        press(WXK_TAB);
        EXPECT_EQ(focus(), next);
    }

    // A click into the second question's text, then Alt+N: a new summary replaces the review
    // and has the focus again.
    click(texts[1]);
    EXPECT_EQ(focus(), texts[1]);
    press('N', wxMOD_ALT);
    EXPECT_FALSE(results->review_scroller());
    ASSERT_TRUE(find_shown_label(results, "Exam Complete"));
    EXPECT_EQ(focus(), review_button());

    // Alt+P and the jump dialog move the hidden question only; the focus stays in the summary.
    press('P', wxMOD_ALT);
    EXPECT_EQ(frame->question_index(), 0u);
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(focus(), review_button());
    ShownDialog jump;
    wxTEST_DIALOG(press('J', wxMOD_ALT), ExpectTextEntry(jump, "2"));
    expect_jump_dialog(jump, 2);
    EXPECT_EQ(frame->question_index(), 1u);
    EXPECT_TRUE(results_shown());
    EXPECT_EQ(focus(), review_button());
    EXPECT_FALSE(frame->timer_running());

    // In the review, Tab passes the question texts and reaches "Close"; Enter closes.
    press(WXK_RETURN);
    ASSERT_TRUE(results->review_scroller());
    press(WXK_TAB);
    press(WXK_TAB);
    EXPECT_EQ(focus(), close_button());
    press(WXK_RETURN);
    expect_closed();
}

TEST_F(ExamFrameTest, ClosePaths) {
    // The title-bar close during a timed exam.
    open(exam_text(2, "30"));
    EXPECT_TRUE(frame->timer_running());
    frame->Close();
    expect_closed();

    // "Close" in the summary and in the review.
    for (const bool review : {false, true}) {
        welcome->Show();
        open(exam_text(1));
        next();
        if (review) {
            click(find_shown_label(frame->results_panel, "Review Answers"));
            pump_events();
        }
        click(find_shown_label(frame->results_panel, "Close"));
        expect_closed();
    }
}

}  // namespace
}  // namespace velmo
