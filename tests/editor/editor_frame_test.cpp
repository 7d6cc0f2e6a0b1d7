/*
 * GUI tests of EditorFrame. Each test opens an editor through the fixture, which writes exam.json
 * into a TempDir when given text, then drives the editor's public controls: list box, spin
 * controls, answer combo, choice inputs and buttons. The tests check both what the widgets show
 * and the `questions` records. Modal dialogs are answered inside wxTEST_DIALOG by ExpectMessageBox
 * and ExpectFileDialog, which record what was shown into a ShownDialog. Many tests rely on one
 * rule: edits in the controls reach a record only when the editor stores the current question,
 * which it does when another is selected, one is added, or the exam is saved.
 */
#include "app/editor/editor_frame.h"

#include <memory>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/common/exam_file.h"
#include "app/common/i18n.h"
#include "app/common/mo_catalogue.h"
#include "app/editor/question_records.h"
#include "tests/support/dialog_expectations.h"
#include "tests/support/gui_test_support.h"
#ifndef _WIN32
#include "tests/support/named_pipe.h"
#endif
#include "tests/support/temp_dir.h"
#include "tests/support/window_input.h"

namespace velmo {
namespace {

using test::click;
using test::ExpectFileDialog;
using test::ExpectMessageBox;
using test::ShownDialog;
using test::slurp;
using test::utf8;
using test::wx;

// wxListBox::SetSelection sends no selection event, as the Delete test relies on. Selection
// therefore goes through test::pick so the editor stores and loads records as it does for a user's
// choice.
void select(EditorFrame* frame, int position) { test::pick(frame->list_box, position); }

// Goes through test::spin_to so the editor reacts to the new count (shows or hides inputs and
// refills the answer combo), as tests of the choice count expect.
void set_choice_count(EditorFrame* frame, int count) { test::spin_to(frame->num_choices_spin, count); }

std::vector<std::string> list_entries(const EditorFrame* frame) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < frame->list_box->GetCount(); ++i) entries.push_back(utf8(frame->list_box->GetString(i)));
    return entries;
}

std::string choice_text(const EditorFrame* frame, const char* letter) {
    return utf8(frame->choice_inputs.at(letter)->GetValue());
}

// One flag per letter in CHOICE_LETTERS order, a to e, giving five flags in all.
std::vector<bool> choice_inputs_shown(const EditorFrame* frame) {
    std::vector<bool> shown;
    for (const auto letter : CHOICE_LETTERS) shown.push_back(frame->choice_inputs.at(std::string(letter))->IsShown());
    return shown;
}

std::vector<std::string> combo_entries(const EditorFrame* frame) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < frame->answer_combo->GetCount(); ++i) entries.push_back(utf8(frame->answer_combo->GetString(i)));
    return entries;
}

// One sizer item as the layout gives it: proportion, flags, border (in pixels at 96 DPI).
struct Item {
    int proportion;
    int flags;
    int border;
    wxWindow* window = nullptr;  // when the item is this window
};

// The ASSERTs here return only from this helper; the calling test goes on and reports any later
// failures too.
void expect_items(const wxWindow* frame, wxSizer* sizer, const std::vector<Item>& items, const char* name) {
    ASSERT_NE(sizer, nullptr) << name;
    ASSERT_EQ(sizer->GetItemCount(), items.size()) << name;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const wxSizerItem* item = sizer->GetItem(i);
        EXPECT_EQ(item->GetProportion(), items[i].proportion) << name << " item " << i;
        EXPECT_EQ(item->GetFlag(), items[i].flags) << name << " item " << i;
        EXPECT_EQ(item->GetBorder(), frame->FromDIP(items[i].border)) << name << " item " << i;
        // A null window leaves the item's content unchecked, as for labels and nested sizers.
        if (items[i].window) {
            EXPECT_EQ(item->GetWindow(), items[i].window) << name << " item " << i;
        }
    }
}

// Four questions with distinct choice counts and answers.
constexpr const char* FOUR_QUESTIONS = R"({"timeLimitMinutes": 45, "questions": [
  {"question": "First?", "choices": {"a": "A1", "b": "B1", "c": "C1", "d": "D1"}, "answer": "d", "solution": "S1"},
  {"question": "Second?", "choices": {"a": "A2", "b": "B2", "c": "C2", "d": "D2"}, "answer": "b", "solution": ""},
  {"question": "Third?", "choices": {"a": "A3", "b": "B3", "c": "C3", "d": "D3", "e": "E3"}, "answer": "e"},
  {"question": "Fourth?", "choices": {"a": "A4", "b": "B4"}, "answer": "a", "solution": "S4"}
]})";

class EditorFrameTest : public ::testing::Test {
protected:
    // Windows already destroyed, such as a closed editor, have null weak references and are
    // skipped. Pumping events afterwards runs the pending deletions before the next test starts.
    ~EditorFrameTest() override {
        for (auto& window : windows_)
            if (window) window->Destroy();
        test::pump_events();
    }

    // An editor for `text` written to exam.json (or for a new exam when `text` is null), shown
    // as the welcome window shows it; a message box shown while it is built is recorded in
    // `box` when given (and must then come), else fails the test.
    EditorFrame* open(const char* text, ShownDialog* box = nullptr) {
        std::optional<std::string> path;
        // Each call rewrites exam.json, so a test that opens several texts reuses the one path.
        if (text != nullptr) path = dir.write("exam.json", text).string();
        return open_path(path, box);
    }

    EditorFrame* open_path(const std::optional<std::string>& path, ShownDialog* box = nullptr) {
        EditorFrame* frame = nullptr;
        // The constructor runs inside wxTEST_DIALOG, so a box shown while the file loads is
        // answered and recorded.
        if (box) {
            wxTEST_DIALOG(frame = new EditorFrame(nullptr, path), ExpectMessageBox(*box));
        } else {
            frame = new EditorFrame(nullptr, path);
        }
        // Registered before Show, so the window is destroyed at teardown even if a later
        // expectation fails.
        windows_.emplace_back(frame);
        frame->Show();
        return frame;
    }

    // Writes through "Save", which must not ask for a file; returns the box shown.
    ShownDialog save(EditorFrame* frame) {
        ShownDialog box;
        // Only a message box is expected here, so if Save opened a file dialog the test would
        // fail.
        wxTEST_DIALOG(click(frame->save_button), ExpectMessageBox(box));
        return box;
    }

    std::string exam_text() const { return slurp(dir / "exam.json"); }

    test::TempDir dir;
    // Weak references, because a window may destroy itself during the test (as the closed editor
    // does).
    std::vector<wxWeakRef<wxWindow>> windows_;
};

TEST_F(EditorFrameTest, NewExam) {
    // Constructed directly rather than through open, so the frame is not shown. The expectations
    // describe the untouched state: no path, index -1, editor and time limit disabled, choice
    // count 4 but an empty answer combo.
    auto* frame = new EditorFrame(nullptr, std::nullopt);
    windows_.emplace_back(frame);
    EXPECT_EQ(utf8(frame->GetTitle()), "Exam Editor");
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(frame->list_box->GetCount(), 0u);
    EXPECT_FALSE(frame->editor_panel->IsEnabled());
    EXPECT_FALSE(frame->time_limit_spin->IsEnabled());
    EXPECT_EQ(frame->time_limit_spin->GetValue(), 0);
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 4);
    EXPECT_EQ(frame->answer_combo->GetCount(), 0u);
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "");
    EXPECT_EQ(choice_inputs_shown(frame), std::vector<bool>(5, true));
    for (const auto letter : CHOICE_LETTERS) EXPECT_EQ(choice_text(frame, std::string(letter).c_str()), "");
    EXPECT_EQ(frame->current_q_index, -1);
    EXPECT_FALSE(frame->filepath.has_value());
    EXPECT_TRUE(frame->editor_panel->HasFlag(wxBORDER_SUNKEN));
    EXPECT_TRUE(frame->q_text->IsMultiLine());
    EXPECT_TRUE(frame->solution_text->IsMultiLine());
    EXPECT_TRUE(frame->answer_combo->HasFlag(wxCB_READONLY));
    EXPECT_EQ(frame->time_limit_spin->GetMax(), 180);
    EXPECT_EQ(frame->num_choices_spin->GetMin(), 2);
    EXPECT_EQ(frame->num_choices_spin->GetMax(), 5);
}

TEST_F(EditorFrameTest, LabelsAndFonts) {
    EditorFrame* frame = open(nullptr);
    std::vector<std::string> labels, bold;
    // Only static texts among the editor panel's direct children are collected, in the order the
    // panel lists them.
    for (wxWindow* child : frame->editor_panel->GetChildren()) {
        auto* text = dynamic_cast<wxStaticText*>(child);
        if (text == nullptr) continue;
        labels.push_back(utf8(text->GetLabel()));
        if (text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD) bold.push_back(labels.back());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Time Limit (minutes, 0 for none):", "Question Text:",
                                                "Number of Choices:", "Correct Answer:", "Choices:", "A:", "B:",
                                                "C:", "D:", "E:", "Solution/Explanation (Optional):"}));
    EXPECT_EQ(bold, (std::vector<std::string>{"Question Text:", "Choices:", "Solution/Explanation (Optional):"}));
    EXPECT_EQ(utf8(frame->add_button->GetLabel()), "Add Question");
    EXPECT_EQ(utf8(frame->delete_button->GetLabel()), "Delete Selected");
    EXPECT_EQ(utf8(frame->save_button->GetLabel()), "Save");
    EXPECT_EQ(utf8(frame->save_as_button->GetLabel()), "Save As...");
}

TEST_F(EditorFrameTest, SizeAndLayout) {
    for (const char* text : {static_cast<const char*>(nullptr), FOUR_QUESTIONS}) {
        // A new exam and a loaded file both get a frame of 900×700 DIP.
        EXPECT_EQ(open(text)->GetSize(), wxWindow::FromDIP(wxSize(900, 700), nullptr)) << (text ? "file" : "new exam");
    }
    EditorFrame* frame = open(FOUR_QUESTIONS);
    ASSERT_EQ(frame->GetChildren().GetCount(), 1u);
    auto* panel = wxDynamicCast(frame->GetChildren().GetFirst()->GetData(), wxPanel);
    ASSERT_NE(panel, nullptr);
    const int all = wxEXPAND | wxALL;
    // Items listed under their label omit wxTOP, so the label's border alone separates the two.
    const int sides = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;

    wxSizer* final_sizer = panel->GetSizer();
    // The outer sizer holds the main area, which takes all spare space, and the right-aligned row
    // of save buttons.
    expect_items(frame, final_sizer, {{1, wxEXPAND, 0}, {0, wxALIGN_RIGHT | wxALL, 5}}, "final_sizer");
    wxSizer* main_sizer = final_sizer->GetItem(std::size_t{0})->GetSizer();
    // The list column and the editor panel share spare space 1 to 3.
    expect_items(frame, main_sizer, {{1, all, 5}, {3, all, 5, frame->editor_panel}}, "main_sizer");
    expect_items(frame, main_sizer->GetItem(std::size_t{0})->GetSizer(),
                 {{1, all, 5, frame->list_box}, {0, all, 5, frame->add_button}, {0, all, 5, frame->delete_button}},
                 "left_sizer");
    expect_items(frame, final_sizer->GetItem(1)->GetSizer(),
                 {{0, wxALL, 5, frame->save_button}, {0, wxALL, 5, frame->save_as_button}}, "bottom_sizer");

    wxSizer* editor_sizer = frame->editor_panel->GetSizer();
    expect_items(frame, editor_sizer,
                 {{0, wxALL, 5}, {0, sides, 5, frame->time_limit_spin}, {0, wxALL, 5}, {2, sides, 5, frame->q_text},
                  {0, all, 5}, {0, wxALL, 5}, {3, sides, 5}, {0, wxALL, 5}, {2, sides, 5, frame->solution_text}},
                 "editor_sizer");
    // Items 4 and 6 of the editor sizer are the two grids, placed between the labelled rows.
    auto* props_grid = dynamic_cast<wxFlexGridSizer*>(editor_sizer->GetItem(4)->GetSizer());
    auto* choices_grid = dynamic_cast<wxFlexGridSizer*>(editor_sizer->GetItem(6)->GetSizer());
    ASSERT_TRUE(props_grid && choices_grid);
    expect_items(frame, props_grid,
                 {{0, wxALIGN_CENTER_VERTICAL, 0}, {1, wxEXPAND, 0, frame->num_choices_spin},
                  {0, wxALIGN_CENTER_VERTICAL, 0}, {1, wxEXPAND, 0, frame->answer_combo}},
                 "props_grid");
    std::vector<Item> choice_cells;
    for (const auto letter : CHOICE_LETTERS) {
        choice_cells.push_back({0, wxALIGN_CENTER_VERTICAL, 0});
        choice_cells.push_back({1, wxEXPAND, 0, frame->choice_inputs.at(std::string(letter))});
    }
    expect_items(frame, choices_grid, choice_cells, "choices_grid");
    for (wxFlexGridSizer* grid : {props_grid, choices_grid}) {
        EXPECT_EQ(grid->GetCols(), 2);
        EXPECT_EQ(grid->GetVGap(), frame->FromDIP(5));
        EXPECT_EQ(grid->GetHGap(), frame->FromDIP(5));
        EXPECT_FALSE(grid->IsColGrowable(0));
        EXPECT_TRUE(grid->IsColGrowable(1));
    }
    // Five rows of label and input, one per choice letter.
    EXPECT_EQ(choices_grid->GetRows(), 5);
}

TEST_F(EditorFrameTest, TurkishCatalogue) {
    // The catalogue is read from the program's own locale folder and installed before any window
    // is built, so the frame, its new record and the error box are all made in Turkish.
    install_catalogue(MoCatalogue::parse(slurp(VELMO_PROGRAM_DIR "/locale/tr/LC_MESSAGES/velmora.mo")));
    EditorFrame* frame = open(nullptr);
    std::vector<std::string> letters;
    for (wxWindow* child : frame->editor_panel->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel().length() == 2)
            letters.push_back(utf8(text->GetLabel()));
    // Adding a question creates a record whose question text is translated, checked below as "Yeni
    // Soru".
    click(frame->add_button);
    ShownDialog box;
    // "42" is not a valid exam, so a second editor shows the translated load error.
    open("42", &box);
    // Removed before the checks; they only compare strings already stored, and later tests get
    // English.
    install_catalogue(std::nullopt);

    EXPECT_EQ(utf8(frame->GetTitle()), "Sınav Düzenleyici");
    EXPECT_EQ(utf8(frame->save_as_button->GetLabel()), "Farklı Kaydet...");
    // The letter labels stay the same under the Turkish catalogue.
    EXPECT_EQ(letters, (std::vector<std::string>{"A:", "B:", "C:", "D:", "E:"}));
    EXPECT_EQ(frame->questions[0]["question"], "Yeni Soru");
    ASSERT_EQ(box.count, 1);
    EXPECT_EQ(box.message, "Dosya düzenlemek için açılamadı:\nJSON dosyası geçerli bir sınav biçiminde değil.");
    EXPECT_EQ(box.caption, "Hata");
}

TEST_F(EditorFrameTest, FileWithQuestionsShowsTheFirst) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // Entries are numbered from 1 and end in "...". The first question is selected and loaded, its
    // four choices give combo letters a to d, and input e is hidden.
    EXPECT_EQ(list_entries(frame),
              (std::vector<std::string>{"Q1: First?...", "Q2: Second?...", "Q3: Third?...", "Q4: Fourth?..."}));
    EXPECT_EQ(frame->list_box->GetSelection(), 0);
    EXPECT_EQ(frame->current_q_index, 0);
    EXPECT_TRUE(frame->editor_panel->IsEnabled());
    EXPECT_EQ(frame->time_limit_spin->GetValue(), 45);
    EXPECT_EQ(utf8(frame->q_text->GetValue()), "First?");
    EXPECT_EQ(utf8(frame->solution_text->GetValue()), "S1");
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 4);
    EXPECT_EQ(combo_entries(frame), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "d");
    EXPECT_EQ(choice_text(frame, "d"), "D1");
    EXPECT_EQ(choice_inputs_shown(frame), (std::vector<bool>{true, true, true, true, false}));
}

TEST_F(EditorFrameTest, FileWithoutQuestions) {
    EditorFrame* frame = open(R"({"timeLimitMinutes": 30, "questions": []})");
    // The path is kept even though the file has no questions; the editor stays disabled while the
    // time limit is still shown.
    EXPECT_EQ(frame->filepath, (dir / "exam.json").string());
    EXPECT_EQ(frame->list_box->GetCount(), 0u);
    EXPECT_FALSE(frame->editor_panel->IsEnabled());
    EXPECT_EQ(frame->time_limit_spin->GetValue(), 30);
    EXPECT_EQ(frame->current_q_index, -1);
}

TEST_F(EditorFrameTest, TimeLimitOutsideTheControlsRange) {
    // Limits are clamped to 0–180 and rounded to whole minutes: 500 gives 180, -3 gives 0, 12.6
    // gives 13, and 1e300 gives 180.
    const struct { const char* text; int shown; } cases[] = {
        {R"({"timeLimitMinutes": 500})", 180},
        {R"({"timeLimitMinutes": -3})", 0},
        {R"({"timeLimitMinutes": 12.6})", 13},
        {R"({"timeLimitMinutes": 1e300})", 180},
        // Not written back as read (the control's value is), so no reason to refuse the file.
        {R"({"timeLimitMinutes": 123456789012345678901234567890, "other": 1e-400, "questions": []})", 180},
    };
    for (const auto& c : cases) {
        EditorFrame* frame = open(c.text);
        EXPECT_EQ(frame->time_limit_spin->GetValue(), c.shown) << c.text;
    }
}

TEST_F(EditorFrameTest, UnreadableFileOpensAnEmptyEditorWithoutPath) {
    // Each case must show exactly one error box and leave an empty editor with no path. The errors
    // cover checks made beyond the exam format, such as non-text fields and integers that do not
    // fit in 64 bits.
    const struct { const char* name; std::string text; std::string message; } cases[] = {
        {"a number", "42", "Could not load file for editing:\nJSON file is not a valid exam format."},
        {"not UTF-8", "[{\"question\": \"\xFF\"}]", "Could not load file for editing:\nThe file is not UTF-8 text."},
        {"question a number", R"({"timeLimitMinutes": 5, "questions": [{"question": "ok"}, {"question": 5}]})",
         "Could not load file for editing:\nQuestion 2: \"question\" is not a text."},
        {"choices a list", R"([{"choices": ["x", "y"]}])",
         "Could not load file for editing:\nQuestion 1: \"choices\" is not a JSON object."},
        {"choice text a number", R"([{"choices": {"a": 1}}])",
         "Could not load file for editing:\nQuestion 1: choice \"a\" is not a text."},
        {"answer null", R"([{"answer": null}])",
         "Could not load file for editing:\nQuestion 1: \"answer\" is not a text."},
        {"questions an object", R"({"questions": {"question": "x"}})",
         "Could not load file for editing:\nThe \"questions\" member is not a list of questions."},
        // Showing the record would lose these: the text controls cannot hold U+0000, and a
        // save would write the number as another value.
        {"question with U+0000", R"({"questions": [{"question": "ok"}, {"question": "a\u0000b"}]})",
         "Could not load file for editing:\nQuestion 2: \"question\" holds a NUL character (U+0000), which the "
         "editor cannot show."},
        {"choice with U+0000", R"([{"choices": {"a": "\u0000", "b": "x"}}])",
         "Could not load file for editing:\nQuestion 1: choice \"a\" holds a NUL character (U+0000), which the "
         "editor cannot show."},
        {"integer beyond 64 bits", R"({"timeLimitMinutes": 5, "questions": [{"question": "q", "id": 123456789012345678901234567890}]})",
         "Could not load file for editing:\nQuestion 1: the number 123456789012345678901234567890 cannot be saved "
         "exactly as written."},
        {"integer beyond 64 bits in a bare list", R"([{}, {"n": [18446744073709551616]}])",
         "Could not load file for editing:\nQuestion 2: the number 18446744073709551616 cannot be saved exactly as "
         "written."},
        {"syntax error", "{\"questions\": [", ""},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) {
        ShownDialog box;
        EditorFrame* frame = open(c.text.c_str(), &box);
        ASSERT_EQ(box.count, 1) << c.name;
        // Syntax errors carry the parser's own wording, so only the prefix and that some text
        // follows it are checked.
        if (c.message.empty()) {
            EXPECT_TRUE(box.message.starts_with("Could not load file for editing:\n")) << c.name;
            EXPECT_GT(box.message.size(), std::string("Could not load file for editing:\n").size()) << c.name;
        } else {
            EXPECT_EQ(box.message, c.message) << c.name;
        }
        EXPECT_EQ(box.caption, "Error") << c.name;
        EXPECT_TRUE(box.style & wxICON_ERROR) << c.name;
        EXPECT_TRUE(box.style & wxOK) << c.name;
        EXPECT_EQ(frame->list_box->GetCount(), 0u) << c.name;
        EXPECT_FALSE(frame->editor_panel->IsEnabled()) << c.name;
        EXPECT_EQ(frame->time_limit_spin->GetValue(), 0) << c.name;
        EXPECT_FALSE(frame->filepath.has_value()) << c.name;
    }
}

TEST_F(EditorFrameTest, MissingFileNamesTheError) {
    ShownDialog box;
    EditorFrame* frame = open_path((dir / "missing.json").string(), &box);
    ASSERT_EQ(box.count, 1);
    EXPECT_TRUE(box.message.starts_with("Could not load file for editing:\n"));
    // The message names the file that failed to load.
    EXPECT_NE(box.message.find("missing.json"), std::string::npos);
    EXPECT_EQ(frame->list_box->GetCount(), 0u);

    // Save asks for a file rather than writing the empty exam over the path that failed.
    ShownDialog dialog;
    // With no path, Save opens a file dialog. The empty answer cancels it, so nothing is written.
    wxTEST_DIALOG(click(frame->save_button), ExpectFileDialog(dialog, ""));
    EXPECT_EQ(dialog.count, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.json"));
}

TEST_F(EditorFrameTest, ReadErrorAndPipeAreReportedAsReadFailures) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no named pipes in the file system and no /proc";
#else
    // A pipe would make the editor wait for a writer; reading the process's own memory fails
    // after the open, as a failing disk does.
    std::filesystem::create_symlink("/proc/self/mem", dir / "mem.json");
    // A pipe in the file system under the name pipe.json must be refused as not a regular file
    // rather than opened for reading.
    const test::NamedPipe pipe(dir / "pipe.json");
    const struct { std::filesystem::path path; std::string reason; } cases[] = {
        {pipe.path(), "Not a regular file"},
        {dir / "mem.json", "Input/output error"},
    };
    for (const auto& c : cases) {
        ShownDialog box;
        EditorFrame* frame = open_path(c.path.string(), &box);
        ASSERT_EQ(box.count, 1) << c.reason;
        // The expected message is the shared prefix, then the reason, then the path in single
        // quotes.
        EXPECT_EQ(box.message, "Could not load file for editing:\n" + c.reason + ": '" + c.path.string() + "'");
        EXPECT_EQ(box.caption, "Error");
        EXPECT_TRUE(box.style & wxICON_ERROR);
        EXPECT_EQ(frame->list_box->GetCount(), 0u);
        EXPECT_FALSE(frame->filepath.has_value());
    }
    EXPECT_FALSE(pipe.stepped_in()) << "the editor waited for a writer on the pipe";
#endif
}

TEST_F(EditorFrameTest, ListEntries) {
    const std::string sixty = "123456789 123456789 123456789 123456789 123456789 1234567890";
    // Long text is cut to 50 characters before the "..."; a record without a question shows "Q3:
    // ..."; a line feed shows as a space; a short text keeps its own final period.
    const std::string text = R"([{"question": ")" + sixty + R"("}, {"question": "Ten chars."}, {"answer": "a"},
        {"question": "Two\nlines"}])";
    EditorFrame* frame = open(text.c_str());
    EXPECT_EQ(list_entries(frame),
              (std::vector<std::string>{"Q1: " + sixty.substr(0, 50) + "...", "Q2: Ten chars....", "Q3: ...",
                                        "Q4: Two lines..."}));
}

TEST_F(EditorFrameTest, SelectingStoresTheEditsOfTheRecordLeft) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // ChangeValue sends no change event, so the edit lives only in the control until the editor
    // stores it.
    frame->q_text->ChangeValue(wx("First, edited"));
    frame->choice_inputs.at("a")->ChangeValue(wx("new A1"));
    select(frame, 1);
    EXPECT_EQ(frame->current_q_index, 1);
    EXPECT_EQ(frame->list_box->GetSelection(), 1);
    EXPECT_EQ(utf8(frame->q_text->GetValue()), "Second?");
    // Leaving question 1 stored its edits into the record and refreshed its list entry.
    EXPECT_EQ(list_entries(frame)[0], "Q1: First, edited...");
    EXPECT_EQ(frame->questions[0]["question"], "First, edited");
    EXPECT_EQ(frame->questions[0]["choices"]["a"], "new A1");

    select(frame, 0);
    EXPECT_EQ(utf8(frame->q_text->GetValue()), "First, edited");
    EXPECT_EQ(choice_text(frame, "a"), "new A1");
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "d");
}

TEST_F(EditorFrameTest, AddOnAnExamOfThree) {
    EditorFrame* frame = open(R"([{"question": "One", "choices": {"a": "1", "b": "2", "c": "3", "d": "4"},
        "answer": "c"}, {"question": "Two"}, {"question": "Three"}])");
    // Add first stores this edit into record 0.
    frame->q_text->ChangeValue(wx("One, edited"));
    click(frame->add_button);
    EXPECT_EQ(frame->questions.size(), 4u);
    EXPECT_EQ(frame->questions[0]["question"], "One, edited");
    // The new record has two choices and answer "a", so the choice count drops to 2 and inputs c
    // to e are hidden but keep their texts.
    EXPECT_EQ(frame->questions[3].dump(), R"({"question":"New Question","choices":{"a":"","b":""},"answer":"a","solution":""})");
    EXPECT_EQ(list_entries(frame).back(), "Q4: New Question...");
    EXPECT_EQ(list_entries(frame)[0], "Q1: One, edited...");
    EXPECT_EQ(frame->list_box->GetSelection(), 3);
    EXPECT_EQ(frame->current_q_index, 3);
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 2);
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "a");
    EXPECT_EQ(choice_inputs_shown(frame), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(choice_text(frame, "a"), "");
    EXPECT_EQ(choice_text(frame, "c"), "3");  // hidden, keeps its text
}

TEST_F(EditorFrameTest, AddOnANewExamEnablesTheEditor) {
    EditorFrame* frame = open(nullptr);
    click(frame->add_button);
    EXPECT_TRUE(frame->editor_panel->IsEnabled());
    EXPECT_TRUE(frame->time_limit_spin->IsEnabled());
    EXPECT_EQ(list_entries(frame), (std::vector<std::string>{"Q1: New Question..."}));
}

TEST_F(EditorFrameTest, Delete) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // SetSelection sends no event, so current_q_index stays 0 while the list shows nothing
    // selected. Delete goes by the list's selection and does nothing.
    frame->list_box->SetSelection(wxNOT_FOUND);
    click(frame->delete_button);
    EXPECT_EQ(frame->questions.size(), 4u);
    EXPECT_TRUE(frame->editor_panel->IsEnabled());
    EXPECT_EQ(frame->current_q_index, 0);

    select(frame, 1);
    frame->q_text->ChangeValue(wx("never stored"));
    // Deleting the selected record drops its unstored edit, clears and disables the editor and
    // leaves nothing selected. The choice count returns to 4.
    click(frame->delete_button);
    EXPECT_EQ(frame->questions.size(), 3u);
    EXPECT_EQ(list_entries(frame), (std::vector<std::string>{"Q1: First?...", "Q2: Third?...", "Q3: Fourth?..."}));
    EXPECT_EQ(frame->list_box->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(frame->current_q_index, -1);
    EXPECT_FALSE(frame->editor_panel->IsEnabled());
    EXPECT_EQ(utf8(frame->q_text->GetValue()), "");
    EXPECT_EQ(choice_text(frame, "a"), "");
    EXPECT_EQ(frame->answer_combo->GetCount(), 0u);
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "");
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 4);
    for (const auto& record : frame->questions) EXPECT_NE(record["question"], "never stored");
}

TEST_F(EditorFrameTest, KeyboardMovesThroughTheListAndTheNumberOfChoices) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // The frame is raised and focus placed before pumping events, so the simulated key press
    // reaches the list box.
    frame->Raise();
    frame->q_text->ChangeValue(wx("First, typed"));
    frame->list_box->SetFocus();
    test::pump_events();
    test::press(WXK_DOWN);
    EXPECT_EQ(frame->current_q_index, 1);
    EXPECT_EQ(frame->list_box->GetSelection(), 1);
    EXPECT_EQ(utf8(frame->q_text->GetValue()), "Second?");
    // Moving down by key stored the typed edit, as a selection does.
    EXPECT_EQ(frame->questions[0]["question"], "First, typed");

    frame->num_choices_spin->SetFocus();
    test::pump_events();
    test::press(WXK_UP);
    // Up on the spin control raises the count from 4 to 5, showing every input and adding "e" to
    // the combo.
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 5);
    EXPECT_EQ(choice_inputs_shown(frame), std::vector<bool>(5, true));
    EXPECT_EQ(combo_entries(frame), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(EditorFrameTest, ChoiceCountDownAndUp) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    ASSERT_EQ(utf8(frame->answer_combo->GetValue()), "d");
    set_choice_count(frame, 2);
    // The answer "d" is not among the letters a and b, so the combo falls to the first letter.
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "a");
    EXPECT_EQ(combo_entries(frame), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(choice_inputs_shown(frame), (std::vector<bool>{true, true, false, false, false}));
    set_choice_count(frame, 4);
    // Raising the count again brings back the texts kept in the hidden inputs, but the answer
    // stays "a".
    EXPECT_EQ(choice_text(frame, "c"), "C1");
    EXPECT_EQ(choice_text(frame, "d"), "D1");
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "a");
    EXPECT_EQ(frame->questions[0]["answer"], "d");  // the record changes only when stored

    select(frame, 1);  // answer "b"
    set_choice_count(frame, 3);
    // Answer "b" is still among a to c, so it is kept.
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "b");
    select(frame, 0);
    // Stored from the controls: only the three shown letters, with texts from the record.
    EXPECT_EQ(frame->questions[1]["choices"].dump(), R"({"a":"A2","b":"B2","c":"C2"})");
}

TEST_F(EditorFrameTest, HiddenInputsKeepTextsFromTheRecordBefore) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // Record 3 fills all five inputs, then record 4 fills only a and b.
    select(frame, 2);  // five filled choices
    select(frame, 3);  // two choices
    EXPECT_EQ(choice_inputs_shown(frame), (std::vector<bool>{true, true, false, false, false}));
    set_choice_count(frame, 5);
    // After raising the count to 5, inputs a and b show record 4's texts while c to e still show
    // record 3's.
    EXPECT_EQ(choice_text(frame, "a"), "A4");
    EXPECT_EQ(choice_text(frame, "c"), "C3");
    EXPECT_EQ(choice_text(frame, "e"), "E3");
}

TEST_F(EditorFrameTest, AnswerThatIsNotAmongTheLetters) {
    // When the record's answer is not among its letters, the combo keeps its previous value if
    // that is still a letter, otherwise takes the first one. The value shown is what gets stored
    // on leaving.
    const struct { const char* before_answer; const char* odd_answer; const char* shown; } cases[] = {
        {"b", "z", "b"},  // the previous record's answer, among the new letters
        {"c", "z", "a"},  // not among them: the first letter
        {"b", "A", "b"},  // compared exactly: "A" is not "a"
        {"b", "", "b"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(R"([{"choices": {"a": "1", "b": "2", "c": "3"}, "answer": ")") +
                                 c.before_answer + R"("}, {"choices": {"a": "x", "b": "y"}, "answer": ")" +
                                 c.odd_answer + R"("}])";
        EditorFrame* frame = open(text.c_str());
        select(frame, 1);
        EXPECT_EQ(utf8(frame->answer_combo->GetValue()), c.shown) << c.odd_answer;
        select(frame, 0);
        EXPECT_EQ(frame->questions[1]["answer"], c.shown) << c.odd_answer;
    }
}

TEST_F(EditorFrameTest, ChoicesKeyedAAndC) {
    EditorFrame* frame = open(R"([{"choices": {"a": "1", "b": "2", "c": "3"}},
        {"question": "odd", "choices": {"a": "first", "c": "third"}, "answer": "c"}])");
    // The record's choices are keyed a and c, so the count is 2. Inputs are filled by letter: b
    // keeps "2" from the record before, and c is hidden.
    select(frame, 1);
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 2);
    EXPECT_EQ(choice_text(frame, "a"), "first");
    EXPECT_EQ(choice_text(frame, "b"), "2");
    // Answer "c" is not among a and b, so "a" is shown.
    EXPECT_EQ(utf8(frame->answer_combo->GetValue()), "a");
    select(frame, 0);
    // Stored from the shown inputs, so the record's "c" is replaced by "b" with the leftover text.
    EXPECT_EQ(frame->questions[1]["choices"].dump(), R"({"a":"first","b":"2"})");
}

TEST_F(EditorFrameTest, ChoiceCountsOutsideTwoToFive) {
    EditorFrame* frame = open(R"([{"question": "none"}, {"choices": {"a": "1", "b": "2", "c": "3", "d": "4",
        "e": "5", "f": "6", "g": "7"}}])");
    // A record without choices gets the minimum of 2; one with seven choices is clamped to 5 and
    // loses f and g when stored.
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 2);
    EXPECT_EQ(combo_entries(frame), (std::vector<std::string>{"a", "b"}));
    select(frame, 1);
    // Leaving the first record stored its two empty shown inputs as its choices.
    EXPECT_EQ(frame->questions[0]["choices"].dump(), R"({"a":"","b":""})");  // the control's 2
    EXPECT_EQ(frame->num_choices_spin->GetValue(), 5);
    select(frame, 0);
    EXPECT_EQ(frame->questions[1]["choices"].dump(), R"({"a":"1","b":"2","c":"3","d":"4","e":"5"})");
}

TEST_F(EditorFrameTest, SavedFileGoldenBytes) {
    // Unknown top-level members are dropped on save. Unknown record members stay in place, and a
    // record that was never shown keeps its exact member order.
    EditorFrame* frame = open(R"({"author": "dropped", "timeLimitMinutes": 45, "questions": [
        {"id": 7, "answer": "b", "question": "Shown\nfirst", "choices": {"b": "x", "a": "y"}, "extra": [1, {"k": "v"}]},
        {"choices": {"b": "B", "a": "A"}, "note": "never shown", "question": "Ünïcode \"q\" \\ /"}
    ], "version": 2})");
    const ShownDialog box = save(frame);
    ASSERT_EQ(box.count, 1);
    // The first record, stored from the controls, has its choices rewritten as a then b and gains
    // an empty solution. The second, never shown, keeps choices b then a and gains nothing.
    const std::string expected =
        "{\r\n"
        "  \"timeLimitMinutes\": 45,\r\n"
        "  \"questions\": [\r\n"
        "    {\r\n"
        "      \"id\": 7,\r\n"
        "      \"answer\": \"b\",\r\n"
        "      \"question\": \"Shown\\nfirst\",\r\n"
        "      \"choices\": {\r\n"
        "        \"a\": \"y\",\r\n"
        "        \"b\": \"x\"\r\n"
        "      },\r\n"
        "      \"extra\": [\r\n"
        "        1,\r\n"
        "        {\r\n"
        "          \"k\": \"v\"\r\n"
        "        }\r\n"
        "      ],\r\n"
        "      \"solution\": \"\"\r\n"
        "    },\r\n"
        "    {\r\n"
        "      \"choices\": {\r\n"
        "        \"b\": \"B\",\r\n"
        "        \"a\": \"A\"\r\n"
        "      },\r\n"
        "      \"note\": \"never shown\",\r\n"
        "      \"question\": \"Ünïcode \\\"q\\\" \\\\ /\"\r\n"
        "    }\r\n"
        "  ]\r\n"
        "}";
    EXPECT_EQ(exam_text(), expected);
}

TEST_F(EditorFrameTest, SaveSuccessBox) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    const ShownDialog box = save(frame);
    ASSERT_EQ(box.count, 1);
    EXPECT_EQ(box.message, "Successfully saved to " + (dir / "exam.json").string());
    EXPECT_EQ(box.caption, "Success");
    EXPECT_TRUE(box.style & wxOK);
    EXPECT_FALSE(box.style & wxICON_ERROR);
}

TEST_F(EditorFrameTest, SaveWritesTheEditedQuestionButKeepsItsEntry) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    frame->q_text->ChangeValue(wx("Edited before saving"));
    // Save stores the current edits and takes the time limit from the control.
    frame->time_limit_spin->SetValue(90);
    save(frame);
    const Json saved = read_exam_file(dir / "exam.json");
    EXPECT_EQ(saved["questions"][0]["question"], "Edited before saving");
    EXPECT_EQ(saved["timeLimitMinutes"], 90);
    // The record changes but its list entry is not refreshed.
    EXPECT_EQ(list_entries(frame)[0], "Q1: First?...");
    EXPECT_EQ(frame->filepath, (dir / "exam.json").string());
}

TEST_F(EditorFrameTest, TimeLimitWrittenFromTheControl) {
    // The written limit is the control's value: absent gives 0, and 400 is clamped to 180.
    const struct { const char* text; int written; } cases[] = {
        {FOUR_QUESTIONS, 45},
        {R"([{"question": "bare"}])", 0},
        {R"({"timeLimitMinutes": 400, "questions": [{}]})", 180},
    };
    for (const auto& c : cases) {
        EditorFrame* frame = open(c.text);
        save(frame);
        EXPECT_EQ(read_exam_file(dir / "exam.json")["timeLimitMinutes"], c.written) << c.text;
    }
}

TEST_F(EditorFrameTest, SaveAfterDeleteWritesTheRecordsAsTheyStand) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // This edit belongs to the record that Delete removes, so it is never stored.
    frame->q_text->ChangeValue(wx("lost edit"));
    select(frame, 0);
    click(frame->delete_button);
    // Text typed into the disabled editor after a delete is not stored on save either.
    frame->q_text->ChangeValue(wx("typed into the disabled editor"));
    save(frame);
    const Json saved = read_exam_file(dir / "exam.json");
    ASSERT_EQ(saved["questions"].size(), 3u);
    EXPECT_EQ(saved["questions"][0]["question"], "Second?");
    // The remaining records are written exactly as they were read.
    EXPECT_EQ(saved["questions"][0].dump(), Json::parse(FOUR_QUESTIONS)["questions"][1].dump());
}

TEST_F(EditorFrameTest, NewExamSaveCancelThenSaveAsksAgain) {
    EditorFrame* frame = open(nullptr);
    ShownDialog dialog;
    ShownDialog box;
    wxTEST_DIALOG(click(frame->save_button), ExpectFileDialog(dialog, ""));
    ASSERT_EQ(dialog.count, 1);
    EXPECT_FALSE(frame->filepath.has_value());
    // The cancelled dialog left no path and no file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    const std::string target = (dir / "new.json").string();
    wxTEST_DIALOG(click(frame->save_button), ExpectFileDialog(dialog, target), ExpectMessageBox(box));
    ASSERT_EQ(dialog.count, 2);
    EXPECT_EQ(dialog.message, "Save Exam File");
    EXPECT_EQ(dialog.wildcard, "JSON files (*.json)|*.json");
    EXPECT_EQ(dialog.directory, "");
    EXPECT_EQ(dialog.filename, "");
    EXPECT_TRUE(dialog.style & wxFD_SAVE);
    EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(frame->filepath, target);
    ASSERT_EQ(box.count, 1);
    EXPECT_EQ(box.message, "Successfully saved to " + target);
    // The empty exam saved through the dialog becomes the editor's path.
    EXPECT_EQ(slurp(target), "{\r\n  \"timeLimitMinutes\": 0,\r\n  \"questions\": []\r\n}");

    // With a path, Save writes without a dialog.
    click(frame->add_button);
    EXPECT_EQ(save(frame).count, 1);
    EXPECT_EQ(read_exam_file(target)["questions"].size(), 1u);
}

TEST_F(EditorFrameTest, SaveAsOntoAnExistingFile) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    const auto other = dir.write("other.json", "old content");
    ShownDialog dialog;
    ShownDialog box;
    wxTEST_DIALOG(click(frame->save_as_button), ExpectFileDialog(dialog, other.string()), ExpectMessageBox(box));
    ASSERT_EQ(dialog.count, 1);
    EXPECT_TRUE(dialog.style & wxFD_OVERWRITE_PROMPT);  // the dialog asks before an existing file is taken
    // Save As switches the editor's path to the chosen file.
    EXPECT_EQ(frame->filepath, other.string());
    EXPECT_EQ(read_exam_file(other)["questions"].size(), 4u);
    EXPECT_EQ(exam_text(), FOUR_QUESTIONS);  // the file it came from is left alone
}

TEST_F(EditorFrameTest, SaveAsThatCannotWrite) {
    EditorFrame* frame = open(FOUR_QUESTIONS);
    // A folder where the file should go: the write cannot replace it (permissions would not
    // stop root, who runs the tests in CI).
    std::filesystem::create_directory(dir / "taken.json");
    const std::string target = (dir / "taken.json").string();
    ShownDialog dialog;
    ShownDialog box;
    frame->q_text->ChangeValue(wx("stored all the same"));
    // The write fails because a folder holds the name, yet the path still changes to the target
    // and the edit is stored in the record.
    wxTEST_DIALOG(click(frame->save_as_button), ExpectFileDialog(dialog, target), ExpectMessageBox(box));
    ASSERT_EQ(box.count, 1);
    EXPECT_TRUE(box.message.starts_with("Could not save file:\n")) << box.message;
    EXPECT_GT(box.message.size(), std::string("Could not save file:\n").size());
    EXPECT_EQ(box.caption, "Error");
    EXPECT_TRUE(box.style & wxICON_ERROR);
    EXPECT_EQ(frame->filepath, target);
    EXPECT_EQ(frame->questions[0]["question"], "stored all the same");
}

// The save dialog belongs to the editor window; the message boxes are given no window, so
// the toolkit puts them over whichever window is active (here another one).
TEST_F(EditorFrameTest, DialogParents) {
    // Another top-level window with focus makes it possible to tell a box with no parent from one
    // parented to the editor.
    EditorFrame* frame = open(FOUR_QUESTIONS);
    auto* other = new wxFrame(nullptr, wxID_ANY, wx("Welcome"));
    windows_.emplace_back(other);
    auto* focused = new wxButton(other, wxID_ANY, wx("Elsewhere"));
    other->Show();
    other->Raise();
    focused->SetFocus();
    test::pump_events();
    ASSERT_EQ(wxGetTopLevelParent(wxWindow::FindFocus()), other);

    std::filesystem::create_directory(dir / "taken.json");
    // The handler itself, not a click on "Save As...": a click would make the editor the active
    // window, and a box given no parent could then not be told from one given the editor.
    wxCommandEvent event;
    ShownDialog dialog;
    ShownDialog saved;
    ShownDialog failed;
    wxTEST_DIALOG(frame->on_save_as(event), ExpectFileDialog(dialog, (dir / "new.json").string()),
                  ExpectMessageBox(saved));
    // The file dialog is parented to the editor in both cases.
    EXPECT_EQ(dialog.parent, frame);
    wxTEST_DIALOG(frame->on_save_as(event), ExpectFileDialog(dialog, (dir / "taken.json").string()),
                  ExpectMessageBox(failed));
    EXPECT_EQ(dialog.parent, frame);
    EXPECT_EQ(saved.caption, "Success");
    // Both message boxes land on the active window rather than on the editor.
    EXPECT_EQ(saved.parent, other);
    EXPECT_EQ(failed.caption, "Error");
    EXPECT_EQ(failed.parent, other);
}

TEST_F(EditorFrameTest, FailedSaveLeavesTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file size limit for a process, which this test uses to make "
                    "a write fail part-way";
#else
    EditorFrame* frame = open(FOUR_QUESTIONS);
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "A line of the question that makes the file large.\n";
    // 300 lines of 50 characters, with each line feed escaped to two on save, make a file of about
    // 15,000 bytes, well past the 4096-byte limit.
    frame->q_text->ChangeValue(wx(long_text));
    ShownDialog box;
    {
        // The limit holds only inside this block, so the later reads of the file are unaffected.
        test::FileSizeLimit limit(4096);
        box = save(frame);
    }
    ASSERT_EQ(box.count, 1);
    EXPECT_TRUE(box.message.starts_with("Could not save file:\n"));
    // The failed save left the old file byte for byte.
    EXPECT_EQ(exam_text(), FOUR_QUESTIONS);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind
#endif
}

TEST_F(EditorFrameTest, CloseShowsTheParentAgain) {
    auto* parent = new wxFrame(nullptr, wxID_ANY, wx("Welcome"));
    windows_.emplace_back(parent);
    EditorFrame* frame = nullptr;
    frame = new EditorFrame(parent, std::nullopt);
    wxWeakRef<wxWindow> editor(frame);
    frame->Show();
    // The parent is hidden as it is while an editor is open, and closing the editor must show it
    // again.
    parent->Hide();
    click(frame->add_button);
    frame->Close();
    test::pump_events();
    EXPECT_TRUE(parent->IsShown());
    // Closing also destroyed the editor, which cleared the weak reference.
    EXPECT_FALSE(editor);
}

TEST_F(EditorFrameTest, ButtonsBoundToThisWindowWhateverOtherWindowsShow) {
    // Another window with the same labels, created first, must not take the editor's clicks.
    auto* other = new wxFrame(nullptr, wxID_ANY, wx("Other"));
    windows_.emplace_back(other);
    auto* other_panel = new wxPanel(other);
    bool other_clicked = false;
    for (const char* label : {"Save", "Save As...", "Add Question", "Delete Selected"}) {
        auto* button = new wxButton(other_panel, wxID_ANY, wx(label));
        button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { other_clicked = true; });
    }
    other->Show();
    EditorFrame* frame = open(nullptr);
    click(frame->add_button);
    EXPECT_EQ(frame->questions.size(), 1u);
    ShownDialog dialog;
    // Save As on an exam without a path shows the editor's own file dialog; the empty answer
    // cancels it.
    wxTEST_DIALOG(click(frame->save_as_button), ExpectFileDialog(dialog, ""));
    EXPECT_EQ(dialog.count, 1);
    select(frame, 0);
    click(frame->delete_button);
    EXPECT_TRUE(frame->questions.empty());
    EXPECT_FALSE(other_clicked);
}

// Whether entries are changed in place or refilled, the list shows exactly what a refill shows.
TEST_F(EditorFrameTest, ListMatchesAFullRefillAfterEveryOperation) {
    std::string text = "[";
    for (int i = 0; i < 40; ++i) text += (i ? "," : "") + std::string(R"({"question": "Question )") + std::to_string(i) + "\"}";
    text += "]";
    EditorFrame* frame = open(text.c_str());
    const auto check = [&](const char* step) {
        // Checks the list against the entries question_list_entries builds from the records as
        // they stand.
        EXPECT_EQ(list_entries(frame), question_list_entries(frame->questions)) << step;
    };
    check("opened");
    frame->q_text->ChangeValue(wx("edited 0"));
    // Selecting stores "edited 0" and updates entry 0.
    select(frame, 17);
    check("select");
    EXPECT_EQ(frame->list_box->GetSelection(), 17);
    frame->q_text->ChangeValue(wx("edited 17\nwith a line feed"));
    select(frame, 39);
    check("select the last");
    // Deleting the last of 40 questions removes one entry; deleting the third renumbers every
    // entry after it.
    click(frame->delete_button);  // the last: one entry goes
    check("delete the last");
    select(frame, 2);
    click(frame->delete_button);  // near the top: nearly all entries renumbered
    check("delete near the top");
    click(frame->add_button);
    check("add");
    EXPECT_EQ(frame->list_box->GetSelection(), static_cast<int>(frame->questions.size()) - 1);
    // Deleting from the top until nothing is left checks the list after each step and ends with an
    // empty list box.
    while (!frame->questions.empty()) {
        select(frame, 0);
        click(frame->delete_button);
        check("delete the first");
    }
    EXPECT_EQ(frame->list_box->GetCount(), 0u);
}

}  // namespace
}  // namespace velmo
