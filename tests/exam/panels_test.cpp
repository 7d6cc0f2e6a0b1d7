// The question panel and the results panel, each built against a recording owner.
#include <algorithm>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "app/exam/exam_display_panel.h"
#include "app/exam/results_panel.h"
#include "tests/exam/exam_gui_support.h"

namespace velmo {
namespace {

using namespace test;
using namespace std::chrono_literals;

// Reads every entry in display order and converts it to UTF-8, so a whole list can be compared in
// one EXPECT_EQ.
std::vector<std::string> combo_entries(wxComboBox* combo) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < combo->GetCount(); ++i) entries.push_back(utf8(combo->GetString(i)));
    return entries;
}

// The panel is created as a child of a shown frame, so destroying the frame in TearDown also
// destroys the panel.
class QuestionPanelTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        host = new wxFrame(nullptr, wxID_ANY, wx("host"));
        // The panel is given the recording owner as its callback target; `owner` is a fixture
        // member and so outlives the panel.
        panel = new ExamDisplayPanel(host, owner);
        host->Show();
    }
    void TearDown() override {
        // A top-level window's Destroy only schedules the deletion, so the events are pumped to
        // let it finish before the next test starts.
        host->Destroy();
        pump_events();
    }

    RecordingOwner owner;
    wxFrame* host = nullptr;
    ExamDisplayPanel* panel = nullptr;
};

TEST_F(QuestionPanelTest, StartsEmptyInKeyboardOrder) {
    // Before any display call the labels and combo are empty and Previous is still enabled;
    // display is what disables it on the first question.
    EXPECT_EQ(utf8(panel->question_count_label->GetLabel()), "");
    EXPECT_EQ(utf8(panel->question_text->GetValue()), "");
    EXPECT_EQ(panel->answer_combo->GetCount(), 0u);
    EXPECT_EQ(utf8(panel->prev_button->GetLabel()), "Previous (Alt+P)");
    EXPECT_EQ(utf8(panel->next_button->GetLabel()), "Next (Alt+N)");
    EXPECT_TRUE(panel->prev_button->IsEnabled());

    // The expected keyboard order, which follows the order of the panel's children.
    const std::vector<wxWindow*> order{panel->question_count_label, panel->question_text, panel->answer_combo,
                                       panel->choice_text, panel->prev_button, panel->next_button};
    std::vector<wxWindow*> children(panel->GetChildren().begin(), panel->GetChildren().end());
    ASSERT_GE(children.size(), order.size());
    // The first six children must be the controls in that order; the static box comes after them,
    // so it does not take a place in the Tab sequence.
    EXPECT_EQ(std::vector<wxWindow*>(children.begin(), children.begin() + 6), order);
    EXPECT_TRUE(dynamic_cast<wxStaticBox*>(children[6]));
}

TEST_F(QuestionPanelTest, DisplayShowsTheQuestionAndPreselectsTheStoredAnswer) {
    // The choices are listed out of key order; the combo shows them sorted by key, after the blank
    // entry.
    const Json q = Json::parse(R"({"question": "Capital?", "choices": {"c": "Rome", "a": "Oslo", "b": "Bern"}})");
    // Selection 0 is the blank entry and a key's entry is its sorted position plus one, so "b"
    // gives 2 ("b: Bern") and "c" gives 3. Both std::nullopt and "" select the blank entry, and a
    // key that is not offered ("x") leaves no selection. Index 0 disables Previous, and the last
    // index (total - 1) labels Next "Finish".
    const struct { std::size_t index, total; Answer stored; int selection; const char* choice; bool prev; const char* next; } cases[] = {
        {0, 3, std::nullopt, 0, "", false, "Next (Alt+N)"},
        {1, 3, "b", 2, "Bern", true, "Next (Alt+N)"},
        {2, 3, "", 0, "", true, "Finish"},
        {0, 1, "c", 3, "Rome", false, "Finish"},
        {1, 3, "x", wxNOT_FOUND, "", true, "Next (Alt+N)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>") + " at " + std::to_string(c.index));
        panel->display(q, c.index, c.total, c.stored);
        EXPECT_EQ(utf8(panel->question_count_label->GetLabel()),
                  "Question " + std::to_string(c.index + 1) + " of " + std::to_string(c.total));
        EXPECT_EQ(utf8(panel->question_text->GetValue()), "Capital?");
        EXPECT_EQ(combo_entries(panel->answer_combo),
                  (std::vector<std::string>{"-- Select an Answer --", "a: Oslo", "b: Bern", "c: Rome"}));
        EXPECT_EQ(panel->answer_combo->GetSelection(), c.selection);
        EXPECT_EQ(utf8(panel->choice_text->GetValue()), c.choice);
        EXPECT_EQ(panel->prev_button->IsEnabled(), c.prev);
        EXPECT_EQ(utf8(panel->next_button->GetLabel()), c.next);
    }
    // Setting the selection from display must not be reported to the owner as a user pick.
    EXPECT_TRUE(owner.picks.empty()) << "showing a question is no pick";
}

TEST_F(QuestionPanelTest, RecordWithoutQuestionOrChoices) {
    panel->display(Json::parse(R"({"question": "old", "choices": {"a": "x"}})"), 0, 2, "a");
    // A record with neither member clears everything the previous question showed; the stored "a"
    // then matches no entry, so the choice text stays empty.
    panel->display(Json::object(), 1, 2, "a");
    EXPECT_EQ(utf8(panel->question_text->GetValue()), "");
    EXPECT_EQ(combo_entries(panel->answer_combo), std::vector<std::string>{"-- Select an Answer --"});
    EXPECT_EQ(utf8(panel->choice_text->GetValue()), "");
}

TEST_F(QuestionPanelTest, PicksReportTheKeyBeforeTheFirstColon) {
    // Sorted keys give " c ", "a:x", "b", because a space sorts before letters; the comment below
    // lists the resulting entries.
    const Json q = Json::parse(R"({"choices": {"b": "4", "a:x": "odd", " c ": "blanks"}})");
    panel->display(q, 0, 1, std::nullopt);
    // Entries: blank, " c : blanks", "a:x: odd", "b: 4".
    for (int i : {3, 0, 1, 2}) pick(panel->answer_combo, i);
    // The reported key is the text before the first colon, blanks kept: index 3 gives "b", the
    // blank entry gives std::nullopt, " c : blanks" gives " c ", and "a:x: odd" gives just "a".
    EXPECT_EQ(owner.picks, (std::vector<Answer>{"b", std::nullopt, " c ", "a"}));

    // Shown again with the shortened key, the entry that begins with it is chosen.
    panel->display(q, 0, 1, "a");
    // Index 2 is "a:x: odd", the first entry that begins with "a".
    EXPECT_EQ(panel->answer_combo->GetSelection(), 2);
    // update_choice_text looks the key up in the record's choices and shows that choice's text.
    panel->update_choice_text(q, "b");
    EXPECT_EQ(utf8(panel->choice_text->GetValue()), "4");
}

TEST_F(QuestionPanelTest, ButtonsCallTheOwner) {
    click(panel->prev_button);
    click(panel->next_button);
    click(panel->next_button);
    // Each simulated click makes exactly one owner call: one Previous and two Next.
    EXPECT_EQ(owner.prev_calls, 1);
    EXPECT_EQ(owner.next_calls, 2);
}

class ResultsPanelTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // A fixed 400x300 frame gives the review less height than six questions need, which
        // ReviewScrolling relies on.
        host = new wxFrame(nullptr, wxID_ANY, wx("host"), wxDefaultPosition, wxSize(400, 300));
        panel = new ResultsPanel(host, owner);
        host->Show();
    }
    void TearDown() override {
        host->Destroy();
        pump_events();
    }
    // Reports a field count instead of a text when there is not exactly one text control, so a
    // layout with extra or missing fields shows up in the failure message.
    std::string summary() const {
        const auto fields = find_all<wxTextCtrl>(panel);
        return fields.size() == 1 ? utf8(fields[0]->GetValue()) : "<" + std::to_string(fields.size()) + " fields>";
    }

    RecordingOwner owner;
    wxFrame* host = nullptr;
    ResultsPanel* panel = nullptr;
    // Scored against `answers`: the first question is wrong ("a" against "b"), the second right,
    // and the third has a null answer that std::nullopt matches, so 2 out of 3.
    Json questions = Json::parse(R"([
        {"question": "2+2?", "choices": {"a": "3", "b": "4"}, "answer": "b", "solution": "Sum."},
        {"question": "Sky?", "choices": {"a": "blue", "b": "green"}, "answer": "a", "solution": ""},
        {"question": "Odd", "choices": {"a": "x"}, "answer": null}])");
    Answers answers{"a", "a", std::nullopt};
};

TEST_F(ResultsPanelTest, SummaryThenReviewThenClose) {
    // The panel has no children until display_summary builds them.
    EXPECT_EQ(panel->GetChildren().size(), 0u);
    // 303.8 seconds is truncated to 303, which is 5 minutes and 3 seconds.
    panel->display_summary(questions, answers, 303.8s);
    EXPECT_EQ(summary(), "Final Score: 2 out of 3 (66.67%)\n\nTime Taken: 5 minutes and 3 seconds");
    EXPECT_TRUE(find_shown_label(panel, "Exam Complete"));
    // A weak reference becomes null once its window is destroyed, so it can observe the button's
    // deletion without touching freed memory.
    wxWeakRef<wxWindow> review_button = find_shown_label(panel, "Review Answers");
    ASSERT_TRUE(review_button);

    click(review_button);
    // The button whose click built the review is gone once the click has been handled.
    EXPECT_FALSE(review_button);
    EXPECT_FALSE(find_shown_label(panel, "Exam Complete"));

    wxScrolledWindow* scroller = panel->review_scroller();
    ASSERT_TRUE(scroller);
    std::vector<std::string> labels, texts;
    for (auto* box : find_all<wxStaticBox>(scroller)) labels.push_back(utf8(box->GetLabel()));
    for (auto* text : find_all<wxTextCtrl>(scroller)) texts.push_back(utf8(text->GetValue()));
    EXPECT_EQ(labels, (std::vector<std::string>{"Question 1 Review", "Question 2 Review", "Question 3 Review"}));
    ASSERT_EQ(texts.size(), 3u);
    // Each review text is built by the panel's own _create_review_string for that record and
    // answer.
    EXPECT_EQ(texts[0], panel->_create_review_string(questions[0], "a"));
    // The third record's null "answer" is shown as null, and an absent user answer matches it, so
    // the review counts it as correct.
    EXPECT_EQ(texts[2], "Question: Odd\n\n--------------------\n\nYour Answer: (Correct) Not Answered\n\n"
                        "Correct Answer: null: N/A");

    wxWindow* close = find_shown_label(panel, "Close");
    ASSERT_TRUE(close);
    click(close);
    // Close forwards to the owner's on_close exactly once.
    EXPECT_EQ(owner.close_calls, 1);
}

// On screen, each question has its frame, then its text inside the frame below the label, the
// frames stacked down the scrolled area, and Tab goes from text to text and then to "Close".
TEST_F(ResultsPanelTest, ReviewLayoutAndKeyboardOrder) {
    host->Show();
    host->Raise();
    panel->display_summary(questions, answers, 10s);
    pump_events();
    // Checked as the user sees it: once the toolkit has given the area its size and painted it.
    // The paint may come while the click is still being handled, so it is watched from before.
    const test::EventWatch painted([this](wxEvent& e) {
        return e.GetEventType() == wxEVT_PAINT && e.GetEventObject() == panel->review_scroller();
    });
    click(find_shown_label(panel, "Review Answers"));
    wxScrolledWindow* scroller = panel->review_scroller();
    ASSERT_TRUE(scroller);
    // Waits for that paint, failing the test if it never arrives, then pumps events once more so
    // that layout has settled.
    ASSERT_TRUE(test::run_events_until([&painted] { return painted.seen(); }));
    pump_events();
    EXPECT_TRUE(scroller->IsShownOnScreen());
    EXPECT_TRUE(scroller->HasFlag(wxTAB_TRAVERSAL));
    int rate_x = 0, rate_y = 0;
    scroller->GetScrollPixelsPerUnit(&rate_x, &rate_y);
    // Scroll steps are 20x20 device-independent pixels, converted for the screen's scale.
    EXPECT_EQ(wxSize(rate_x, rate_y), scroller->FromDIP(wxSize(20, 20)));
    ASSERT_TRUE(scroller->GetSizer());
    const wxSize needed = scroller->GetSizer()->GetMinSize();
    // The scrollable area is the sizer's minimum size, stretched in each direction to at least the
    // visible client size.
    EXPECT_EQ(scroller->GetVirtualSize(), wxSize(std::max(needed.x, scroller->GetClientSize().x),
                                                 std::max(needed.y, scroller->GetClientSize().y)));

    const std::vector<wxWindow*> children(scroller->GetChildren().begin(), scroller->GetChildren().end());
    // Each question contributes two children, its static box followed by its text.
    ASSERT_EQ(children.size(), 2 * questions.size());
    // Frames sit 10 DIP in from the sides, and text controls are at least 150 DIP tall with a
    // default width.
    const int border = scroller->FromDIP(10);
    const wxSize text_min_size = scroller->FromDIP(wxSize(-1, 150));
    std::vector<wxWindow*> texts;
    int previous_bottom = 0;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i);
        auto* box = dynamic_cast<wxStaticBox*>(children[2 * i]);
        auto* text = dynamic_cast<wxTextCtrl*>(children[2 * i + 1]);
        ASSERT_TRUE(box && text);
        texts.push_back(text);
        EXPECT_EQ(utf8(box->GetLabel()), "Question " + std::to_string(i + 1) + " Review");
        EXPECT_EQ(utf8(text->GetValue()), panel->_create_review_string(questions[i], answers[i]));
        EXPECT_TRUE(box->IsShownOnScreen() && text->IsShownOnScreen());
        EXPECT_TRUE(text->IsMultiLine());
        EXPECT_FALSE(text->IsEditable());
        EXPECT_EQ(text->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
        EXPECT_EQ(box->GetMinSize(), wxDefaultSize);
        EXPECT_EQ(text->GetMinSize(), text_min_size);
        // The sizes the layout used are what the toolkit measures for the control now.
        const wxSize used = text->GetEffectiveMinSize();
        // Dropping the cached best size forces a fresh measurement, which must equal the size the
        // layout used.
        text->InvalidateBestSize();
        EXPECT_EQ(text->GetEffectiveMinSize(), used);

        const wxRect frame = box->GetRect();
        const wxRect inside = text->GetRect();
        EXPECT_EQ(frame.x, border);
        EXPECT_EQ(frame.width, scroller->GetVirtualSize().x - 2 * border);
        // GetBottom is y + height - 1, so the extra 1 restores the full gap of two borders: with a
        // 10-pixel border and a first frame at y 10 with height 200, the bottom is 209 and the
        // next frame starts at 209 + 21 = 230.
        EXPECT_EQ(frame.y, previous_bottom + (i == 0 ? border : 2 * border + 1));
        EXPECT_TRUE(frame.Contains(inside)) << "frame " << frame.x << "," << frame.y << " " << frame.width << "x"
                                            << frame.height << ", text " << inside.x << "," << inside.y;
        EXPECT_GT(inside.y, frame.y) << "the label stands above the text";
        EXPECT_EQ(inside.height, text_min_size.y);
        previous_bottom = frame.GetBottom();
    }

    wxWindow* close = find_shown_label(panel, "Close");
    ASSERT_TRUE(close);
    // Starts the keyboard walk at the first question text.
    texts.front()->SetFocus();
    pump_events();
    ASSERT_EQ(wxWindow::FindFocus(), texts.front());
    wxUIActionSimulator sim;
    std::vector<wxWindow*> reached;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // One Tab per text: the first texts.size() - 1 presses reach the remaining texts and the
        // last press reaches Close.
        sim.Char(WXK_TAB);
        pump_events();
        reached.push_back(wxWindow::FindFocus());
    }
    std::vector<wxWindow*> expected(texts.begin() + 1, texts.end());
    expected.push_back(close);
    EXPECT_EQ(reached, expected);
}

// The review scrolls by 20 pixels a step, starts at the top once pending events have run, and
// brings the question text that the keyboard reaches into view.
TEST_F(ResultsPanelTest, ReviewScrolling) {
    // Six copies of the first question need more height than the 300-pixel frame offers.
    Json many = Json::array();
    Answers none;
    for (int i = 0; i < 6; ++i) {
        many.push_back(questions[0]);
        none.push_back(std::nullopt);
    }
    panel->display_summary(many, none, 10s);
    pump_events();
    // The handler itself, not a click: a click runs the pending events before it returns, and
    // the view is to be moved before the deferred return to the top has run.
    wxCommandEvent review;
    // `review` is an empty command event, which the handler accepts.
    panel->on_show_review(review);
    wxScrolledWindow* scroller = panel->review_scroller();
    ASSERT_TRUE(scroller);
    int rate_x = 0, rate_y = 0;
    scroller->GetScrollPixelsPerUnit(&rate_x, &rate_y);
    EXPECT_EQ(wxSize(rate_x, rate_y), scroller->FromDIP(wxSize(20, 20)));

    // Whatever moved the view while the review was being set up, it starts at the top.
    scroller->Scroll(0, 3);
    pump_events();
    EXPECT_EQ(scroller->GetViewStart(), wxPoint(0, 0));

    const auto texts = find_all<wxTextCtrl>(scroller);
    ASSERT_EQ(texts.size(), many.size());
    // Child rectangles are relative to the visible part of the scroller, so a text lies fully in
    // view exactly when this rectangle contains it.
    const wxRect view(wxPoint(0, 0), scroller->GetClientSize());
    // Checked before any Tab so that the later containment checks prove scrolling took place.
    ASSERT_FALSE(view.Contains(texts.back()->GetRect())) << "the review fits: nothing to scroll";
    texts.front()->SetFocus();
    pump_events();
    for (std::size_t i = 1; i < texts.size(); ++i) {
        press(WXK_TAB);
        ASSERT_EQ(wxWindow::FindFocus(), texts[i]);
        EXPECT_TRUE(view.Contains(texts[i]->GetRect())) << "question " << i + 1 << " is out of view";
    }
    // The view has moved down from the top to follow the focus.
    EXPECT_GT(scroller->GetViewStart().y, 0);
}

TEST_F(ResultsPanelTest, SummaryAgainReplacesTheReview) {
    panel->display_summary(questions, answers, 10s);
    click(find_shown_label(panel, "Review Answers"));
    pump_events();
    ASSERT_TRUE(panel->review_scroller());

    // With answers "a", "b", std::nullopt, the first two are now both wrong and only the
    // null-answer third question scores, giving 1 out of 3.
    answers[1] = "b";
    panel->display_summary(questions, answers, 70s);
    // A new summary removes the earlier review, so no scrolled window is left in the panel.
    EXPECT_FALSE(panel->review_scroller());
    EXPECT_EQ(find_all<wxScrolledWindow>(panel).size(), 0u);
    EXPECT_EQ(summary(), "Final Score: 1 out of 3 (33.33%)\n\nTime Taken: 1 minutes and 10 seconds");
    click(find_shown_label(panel, "Close"));
    EXPECT_EQ(owner.close_calls, 1);
}

TEST_F(ResultsPanelTest, NoQuestionsAndRecordsMissingMembers) {
    host->Show();
    host->Raise();
    const Json none = Json::array();
    const Answers no_answers;
    panel->display_summary(none, no_answers, 0s);
    // With zero questions the percentage is shown as 0.00%.
    EXPECT_EQ(summary(), "Final Score: 0 out of 0 (0.00%)\n\nTime Taken: 0 minutes and 0 seconds");
    click(find_shown_label(panel, "Review Answers"));
    pump_events();
    ASSERT_TRUE(panel->review_scroller());
    // The review's scroller exists but has no frames or texts.
    EXPECT_EQ(panel->review_scroller()->GetChildren().size(), 0u);
    // With no question text to start at, the keyboard starts at "Close".
    EXPECT_EQ(wxWindow::FindFocus(), find_shown_label(panel, "Close"));
    // Return activates the focused Close button, which calls the owner once.
    press(WXK_RETURN);
    EXPECT_EQ(owner.close_calls, 1);

    // Malformed records: an empty object, and one whose question is a number, whose choices are a
    // string and whose answer is an array.
    const Json odd = Json::parse(R"([{}, {"question": 5, "choices": "abc", "answer": ["a"]}])");
    const Answers odd_answers{"a", "a"};
    panel->display_summary(odd, odd_answers, 0s);
    click(find_shown_label(panel, "Review Answers"));
    ASSERT_TRUE(panel->review_scroller());
    const auto texts = find_all<wxTextCtrl>(panel->review_scroller());
    ASSERT_EQ(texts.size(), 2u);
    // A missing question shows N/A; choices that are not an object give the user's key an empty
    // text; a missing answer shows N/A.
    EXPECT_EQ(utf8(texts[0]->GetValue()),
              "Question: N/A\n\n--------------------\n\nYour Answer: (Incorrect) a: \n\nCorrect Answer: N/A");
    // Non-string members are shown as JSON text, so the number 5 appears as 5 and the array answer
    // as ["a"], followed by ": N/A" since it names no choice.
    EXPECT_EQ(utf8(texts[1]->GetValue()),
              "Question: 5\n\n--------------------\n\nYour Answer: (Incorrect) a: \n\nCorrect Answer: [\"a\"]: N/A");
}

}  // namespace
}  // namespace velmo
