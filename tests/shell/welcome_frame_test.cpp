/*
 * Drives WelcomeFrame as a user would and checks what it shows and does: its layout and labels,
 * translation through the installed catalogue, the language choice writing config.json, Help
 * finding a page, and the file dialogs and child windows behind the buttons. The fixture points
 * DOC_DIR at a temporary program folder and makes a second temporary folder the working directory,
 * where config.json is read and written. make() sets the global lang_code before building each
 * frame, so that value acts as the language of the start. Help is rerouted into opened_, so a test
 * can see which page would open. TearDown destroys every top-level window and resets the catalogue
 * and language for the next test.
 */
#include "app/shell/welcome_frame.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "app/common/app_globals.h"
#include "app/common/exam_file.h"
#include "app/common/i18n.h"
#include "app/editor/editor_frame.h"
#include "app/exam/exam_frame.h"
#include "tests/support/dialog_expectations.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/mo_bytes.h"
#ifdef __WXGTK__
#include "tests/support/system_locale.h"
#endif
#include "tests/support/temp_dir.h"
#include "tests/support/window_input.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::ExpectFileDialog;
using test::ExpectMessageBox;
using test::press;
using test::ShownDialog;
using test::utf8;

// The name the language choice shows for the code "tr", as rev_lang_map in the layout test
// confirms.
const std::string TURKCE = "T\xC3\xBCrk\xC3\xA7" "e";

#ifdef __WXGTK__
// The text that GTK draws on `button`: that of the label inside it. wxGTK may hand the
// button a GTK stock item, which brings a label of its own.
std::string shown_label(wxWindow* button) {
    std::string text;
    // A lambda cannot name itself, so it takes itself as `self` to recurse into containers. Only
    // the first label found in depth-first order is kept.
    const auto find = [&text](GtkWidget* widget, const auto& self) -> void {
        if (GTK_IS_LABEL(widget)) {
            if (text.empty()) text = gtk_label_get_text(GTK_LABEL(widget));
        } else if (GTK_IS_CONTAINER(widget)) {
            // gtk_container_get_children returns a new list that the caller must free; the widgets
            // in it are not freed with it.
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* c = children; c; c = c->next) self(GTK_WIDGET(c->data), self);
            g_list_free(children);
        }
    };
    find(static_cast<GtkWidget*>(button->GetHandle()), find);
    return text;
}

#else
// The text that Windows draws on `button`: the native control's own.
std::string shown_label(wxWindow* button) {
    // Zero-filled so that the result is empty if the call copies nothing; longer text is cut at
    // 255 characters.
    wchar_t text[256] = {};
    ::GetWindowTextW(static_cast<HWND>(button->GetHandle()), text, 256);
    return utf8(wxString(text));
}
#endif

class WelcomeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        DOC_DIR = program_.path() / "doc";
        windows_before_ = test::top_level_window_count();
    }
    void TearDown() override {
        // Destroy only marks a window for deletion; the idle processing in pump_events deletes it.
        // The globals are reset afterwards, so the next test starts in English with no catalogue.
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::pump_events();
        install_catalogue(std::nullopt);
        lang_code = "en";
    }

    WelcomeFrame* make(const std::string& lang) {
        lang_code = lang;
        auto* frame = new WelcomeFrame();
        // Help calls this hook with the page it chose, so tests record the path in opened_ instead
        // of opening anything.
        frame->open_help_page = [this](const fs::path& p) { opened_.push_back(p); };
        frame->Show();
        test::pump_events();
        return frame;
    }

    // Picks `entry` in the language choice.
    static void pick_language(WelcomeFrame* frame, const std::string& entry) {
        test::pick(frame->lang_choice, frame->lang_choice->FindString(test::wx(entry)));
    }

    // Clicks the button with identifier `id`.
    static void click(WelcomeFrame* frame, int id) { test::click(frame->FindWindow(id)); }

    test::TempDir program_;
    test::TempDir work_;
    // Members are built in declaration order, so work_ already exists when cwd_ switches to its
    // path.
    test::ScopedCwd cwd_{work_.path()};
    std::vector<fs::path> opened_;
    std::size_t windows_before_ = 0;
};

TEST_F(WelcomeFrameTest, ControlsInOrderWithTheirTextsFlagsAndBorders) {
    WelcomeFrame* frame = make("en");
    EXPECT_EQ(utf8(frame->GetTitle()), "Velmo Quiz Tool");
    // Sizes and borders are given in DIPs and scaled to the display, so at 150% a border of 10 is
    // compared as 15 pixels.
    EXPECT_EQ(frame->GetSize(), frame->FromDIP(wxSize(400, 380)));
    ASSERT_EQ(frame->GetChildren().GetCount(), 1u);
    auto* panel = wxDynamicCast(frame->GetChildren().GetFirst()->GetData(), wxPanel);
    ASSERT_NE(panel, nullptr);

    // A row with a null type stands for a nested sizer rather than a window.
    struct Row { wxClassInfo* type; int id; std::string label; int proportion, flags, border; };
    const int button_flags = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;
    const std::vector<Row> rows = {
        {wxCLASSINFO(wxStaticText), wxID_ANY, "Exam Tool", 0, wxALIGN_CENTER | wxALL, 20},
        {wxCLASSINFO(wxButton), 1, "Open Exam...", 1, button_flags, 10},
        {wxCLASSINFO(wxButton), 2, "Create New Exam...", 1, button_flags, 10},
        {wxCLASSINFO(wxButton), 3, "Edit Existing Exam...", 1, button_flags, 10},
        {wxCLASSINFO(wxButton), wxID_HELP, "Help", 1, button_flags, 10},
        {wxCLASSINFO(wxButton), wxID_EXIT, "Exit", 1, button_flags, 10},
        {wxCLASSINFO(wxStaticLine), wxID_ANY, "", 0, wxEXPAND | wxALL, 10},
        {nullptr, 0, "", 0, wxEXPAND | wxLEFT | wxRIGHT, 10},  // the language row
        {wxCLASSINFO(wxStaticText), wxID_ANY,
         "A restart is required for language changes to take effect.", 0, wxALIGN_CENTER | wxALL, 5},
    };
    wxSizer* sizer = panel->GetSizer();
    ASSERT_NE(sizer, nullptr);
    ASSERT_EQ(sizer->GetItemCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        wxSizerItem* item = sizer->GetItem(i);
        EXPECT_EQ(item->GetProportion(), row.proportion) << i;
        EXPECT_EQ(item->GetFlag(), row.flags) << i;
        EXPECT_EQ(item->GetBorder(), frame->FromDIP(row.border)) << i;
        if (!row.type) {
            ASSERT_TRUE(item->IsSizer()) << i;
            continue;
        }
        wxWindow* control = item->GetWindow();
        ASSERT_NE(control, nullptr) << i;
        EXPECT_TRUE(control->IsKindOf(row.type)) << i;
        // Static texts and the line take automatic identifiers, so their ids are not compared.
        if (row.id != wxID_ANY) {
            EXPECT_EQ(control->GetId(), row.id) << i;
        }
        EXPECT_EQ(utf8(control->GetLabel()), row.label) << i;
    }
    // Windows are created in the order they are laid out, so tab order follows it too.
    wxWindowList::compatibility_iterator node = panel->GetChildren().GetFirst();
    // Only the first child is checked against the first laid-out window.
    EXPECT_EQ(node->GetData(), sizer->GetItem(std::size_t{0})->GetWindow());

    const wxFont heading = sizer->GetItem(std::size_t{0})->GetWindow()->GetFont();
    EXPECT_EQ(heading.GetPointSize(), 18);
    EXPECT_EQ(heading.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(heading.GetStyle(), wxFONTSTYLE_NORMAL);
    // Item 8 is the hint below the language row, which sits at item 7.
    const wxFont hint = sizer->GetItem(8)->GetWindow()->GetFont();
    EXPECT_EQ(hint.GetPointSize(), 8);
    EXPECT_EQ(hint.GetWeight(), wxFONTWEIGHT_NORMAL);

    wxSizer* lang_sizer = sizer->GetItem(7)->GetSizer();
    ASSERT_EQ(lang_sizer->GetItemCount(), 2u);
    wxSizerItem* label = lang_sizer->GetItem(std::size_t{0});
    EXPECT_EQ(utf8(label->GetWindow()->GetLabel()), "Language:");
    EXPECT_EQ(label->GetProportion(), 0);
    EXPECT_EQ(label->GetFlag(), wxALIGN_CENTER_VERTICAL | wxRIGHT);
    EXPECT_EQ(label->GetBorder(), frame->FromDIP(5));
    wxSizerItem* choice = lang_sizer->GetItem(1);
    EXPECT_EQ(choice->GetWindow(), frame->lang_choice);
    EXPECT_EQ(choice->GetProportion(), 1);
    EXPECT_EQ(choice->GetFlag(), wxEXPAND);
    EXPECT_EQ(choice->GetBorder(), 0);
    ASSERT_EQ(frame->lang_choice->GetCount(), 2u);
    EXPECT_EQ(utf8(frame->lang_choice->GetString(0)), "English");
    EXPECT_EQ(utf8(frame->lang_choice->GetString(1)), TURKCE);
    EXPECT_EQ(frame->rev_lang_map, (WelcomeFrame::LangMap{{"en", "English"}, {"tr", TURKCE}}));
}

TEST_F(WelcomeFrameTest, HelpAndExitShowOurLabelsWhateverTheSystemLanguage) {
#ifdef __WXGTK__
    const test::ScopedSystemLocale turkish("tr_TR");
    // Without the locale the test cannot show anything, so it stops here rather than passing
    // vacuously.
    ASSERT_TRUE(turkish.ok()) << "could not generate and set the tr_TR.UTF-8 locale (is the locales package installed?)";
    // GTK translates its own stock labels here, so a stock item would show in Turkish.
    ASSERT_STREQ(g_dpgettext2("gtk30", "Stock label", "_Help"), "_Yard\xC4\xB1m");
#endif
    // (Under Wine the tests run with a Turkish user locale: tests/windows/run_tests.sh.)

    WelcomeFrame* frame = make("en");
    const struct { int id; const char* label; } buttons[] = {{wxID_HELP, "Help"}, {wxID_EXIT, "Exit"}};
    for (const auto& b : buttons) {
        wxWindow* button = frame->FindWindow(b.id);
        ASSERT_NE(button, nullptr) << b.label;
        // shown_label reads the native widget's text, which can differ from wx's own label. Both
        // must be the English text, whatever the system language.
        EXPECT_EQ(shown_label(button), b.label);
        EXPECT_EQ(utf8(button->GetLabel()), b.label);
    }

    // A click on Help still reaches the Help action through its identifier.
    program_.write("doc/en/help.html", "<html></html>");
    click(frame, wxID_HELP);
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(WelcomeFrameTest, TextsComeFromTheCatalogueButLanguageNamesDoNot) {
    // The catalogue also translates "English", yet the choice must still show the untranslated
    // name.
    install_catalogue(MoCatalogue::parse(test::make_mo(
        {{"Quiz Tool", "S\xC4\xB1nav Arac\xC4\xB1"}, {"Exit", "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F"},
         {"English", "\xC4\xB0ngilizce"}})));
    WelcomeFrame* frame = make("tr");
    // The "Velmo " prefix stays untranslated; only the rest of the title comes from the catalogue.
    EXPECT_EQ(utf8(frame->GetTitle()), "Velmo S\xC4\xB1nav Arac\xC4\xB1");
    EXPECT_EQ(utf8(frame->FindWindow(wxID_EXIT)->GetLabel()), "\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F");
    EXPECT_EQ(utf8(frame->lang_choice->GetString(0)), "English");
}

// Opening the window and going through it with the keyboard picks no language: the
// configuration stays as the user left it (a save would rewrite its layout) and no box comes.
TEST_F(WelcomeFrameTest, ChoiceShowsTheLanguageOfTheStartAndWritesNothing) {
    const std::string config = "{\"theme\":\"dark\", \"language\":\"de\"}";
    work_.write("config.json", config);
    const struct { std::string code, shown; } cases[] = {
        {"tr", TURKCE}, {"en", "English"}, {"de", "English"}, {"TR", "English"}, {"../tr", "English"}};
    for (const auto& c : cases) {
        WelcomeFrame* frame = make(c.code);
        EXPECT_EQ(utf8(frame->lang_choice->GetStringSelection()), c.shown) << c.code;
        test::activate(frame);
        frame->FindWindow(1)->SetFocus();
        test::pump_events();
        // The focusable controls are the five buttons and the choice, so six Tabs come back to the
        // start after passing through the choice without changing it.
        for (int control = 0; control < 6; ++control) press(WXK_TAB);  // round to "Open Exam..."
        EXPECT_EQ(wxWindow::FindFocus(), frame->FindWindow(1)) << c.code;
        EXPECT_EQ(test::slurp(work_ / "config.json"), config) << c.code;
        frame->Destroy();
        test::pump_events();
    }
}

TEST_F(WelcomeFrameTest, EveryLanguageChoiceWritesTheConfigurationAndTellsTheUser) {
    // The expected files show the rewrite: two-space indent, CRLF line ends, one array element per
    // line, and keys kept in their order with only "language" changed.
    work_.write("config.json", "{\"theme\": \"dark\", \"language\": \"tr\", \"size\": [1, 2]}");
    WelcomeFrame* frame = make("tr");
    const struct { std::string pick, config; } steps[] = {
        {"English", "{\r\n  \"theme\": \"dark\",\r\n  \"language\": \"en\",\r\n  \"size\": [\r\n    1,\r\n    2\r\n  ]\r\n}"},
        {TURKCE, "{\r\n  \"theme\": \"dark\",\r\n  \"language\": \"tr\",\r\n  \"size\": [\r\n    1,\r\n    2\r\n  ]\r\n}"},
    };
    for (const auto& step : steps) {
        ShownDialog box;
        // wxTEST_DIALOG runs the pick and answers the box it raises; an unanswered or missing box
        // fails the test.
        wxTEST_DIALOG(pick_language(frame, step.pick), ExpectMessageBox(box));
        EXPECT_EQ(test::slurp(work_ / "config.json"), step.config) << step.pick;
        EXPECT_EQ(box.message, "Language has been set to " + step.pick +
                                   ". Please restart the application for the changes to take full effect.");
        EXPECT_EQ(box.caption, "Language Changed");
        // Only the OK button and the information icon are required; other style bits are masked
        // off.
        EXPECT_EQ(box.style & (wxOK | wxICON_INFORMATION), wxOK | wxICON_INFORMATION);
    }
    // The window keeps its language until the next start.
    EXPECT_EQ(lang_code, "tr");
    EXPECT_EQ(utf8(frame->FindWindow(wxID_EXIT)->GetLabel()), "Exit");

    // Without a configuration file, one is made holding the language alone. Up in the choice,
    // which shows the last pick, goes to the entry above it.
    fs::remove(work_ / "config.json");
    // The frame is raised and the choice focused so that the key press reaches the choice; pumping
    // lets the focus change take effect.
    frame->Raise();
    frame->lang_choice->SetFocus();
    test::pump_events();
    ShownDialog box;
    // The last pick was the second entry (index 1), so Up moves to index 0, English.
    wxTEST_DIALOG(press(WXK_UP), ExpectMessageBox(box));
    EXPECT_EQ(test::slurp(work_ / "config.json"), "{\r\n  \"language\": \"en\"\r\n}");
    // A single key press must raise exactly one box.
    EXPECT_EQ(box.count, 1);
    EXPECT_EQ(box.message, "Language has been set to English. Please restart the application for the changes to take full effect.");
}

TEST_F(WelcomeFrameTest, HelpOpensThePageOfTheLanguageOfTheStartOrTheEnglishOne) {
    const struct { std::string code; std::vector<std::string> pages; std::string opened; } cases[] = {
        {"tr", {"tr", "en"}, "tr"},
        {"tr", {"en"}, "en"},
        {"de", {"en", "tr"}, "en"},
        {"../tr", {"en"}, "en"},  // a configured code that is no folder name
    };
    for (const auto& c : cases) {
        // Each case starts with an empty doc folder, so pages from an earlier case cannot be
        // found.
        fs::remove_all(DOC_DIR);
        for (const auto& page : c.pages) program_.write("doc/" + page + "/help.html", "<html></html>");
        // A help page outside doc that a path-like code such as "../tr" would reach if joined
        // naively; it must never be opened.
        program_.write("tr/help.html", "outside the doc folder");
        opened_.clear();
        WelcomeFrame* frame = make(c.code);
        click(frame, wxID_HELP);
        ASSERT_EQ(opened_.size(), 1u) << c.code;
        EXPECT_EQ(opened_[0], DOC_DIR / c.opened / "help.html") << c.code;
        EXPECT_TRUE(opened_[0].is_absolute());
        frame->Destroy();
    }
}

TEST_F(WelcomeFrameTest, HelpWithoutAnyPageShowsTheNotFoundBox) {
    // doc/tr exists but holds no help.html, and neither English nor any other page exists.
    program_.write("doc/tr/other.html", "");
    WelcomeFrame* frame = make("tr");
    ShownDialog box;
    wxTEST_DIALOG(click(frame, wxID_HELP), ExpectMessageBox(box));
    EXPECT_EQ(box.message, "Help documentation could not be found in the 'doc' folder.");
    EXPECT_EQ(box.caption, "Help Not Found");
    EXPECT_EQ(box.style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
    EXPECT_TRUE(opened_.empty());
}

// Buttons 1 and 3 ask for a file; an empty path makes ExpectFileDialog cancel the dialog.
TEST_F(WelcomeFrameTest, CancelledFileDialogsOpenNothing) {
    WelcomeFrame* frame = make("en");
    const struct { int button; std::string message; } cases[] = {
        {1, "Open Exam File"}, {3, "Open Exam File to Edit"}};
    for (const auto& c : cases) {
        ShownDialog dialog;
        wxTEST_DIALOG(click(frame, c.button), ExpectFileDialog(dialog, ""));
        EXPECT_EQ(dialog.message, c.message);
        EXPECT_EQ(dialog.wildcard, "JSON files (*.json)|*.json");
        EXPECT_EQ(dialog.parent, frame);
        EXPECT_TRUE(dialog.style & wxFD_OPEN);
        EXPECT_FALSE(dialog.style & wxFD_FILE_MUST_EXIST);
        test::pump_events();
        EXPECT_TRUE(frame->IsShown());
        // Only the welcome window is left, so a cancel opens no other window.
        EXPECT_EQ(test::top_level_window_count(), windows_before_ + 1);
    }
}

TEST_F(WelcomeFrameTest, ExamAndEditorWindowsOpenAsChildrenAndHideTheWelcomeWindow) {
    const fs::path exam = work_ / "exam.json";
    // The open dialog under wxGTK can only be answered with a file that exists, so a one-question
    // exam is written first.
    write_exam_file(exam, 0, Json::array({make_new_record("Question 1")}));
    const struct { int button; bool dialog; bool is_exam; } cases[] = {
        {1, true, true}, {2, false, false}, {3, true, false}};
    for (const auto& c : cases) {
        WelcomeFrame* frame = make("en");
        ShownDialog dialog;
        if (c.dialog) {
            wxTEST_DIALOG(click(frame, c.button), ExpectFileDialog(dialog, exam.string()));
        } else {
            click(frame, c.button);
        }
        EXPECT_FALSE(frame->IsShown()) << c.button;
        // The new window is a child of the welcome frame rather than a new top-level window.
        ASSERT_EQ(frame->GetChildren().GetCount(), 2u) << c.button;  // the panel and the new window
        wxWindow* child = frame->GetChildren().GetLast()->GetData();
        EXPECT_TRUE(child->IsShown()) << c.button;
        EXPECT_EQ(dynamic_cast<ExamFrame*>(child) != nullptr, c.is_exam) << c.button;
        EXPECT_EQ(dynamic_cast<EditorFrame*>(child) != nullptr, !c.is_exam) << c.button;
        // The child is destroyed first, then its parent; pumping deletes both before the next
        // case.
        child->Destroy();
        frame->Destroy();
        test::pump_events();
    }
}

TEST_F(WelcomeFrameTest, ExitDestroysTheWindowAndOtherButtonsDoNothing) {
    WelcomeFrame* frame = make("en");
    // No button has id 4, so the handler must ignore the event and leave the frame shown.
    wxCommandEvent stray(wxEVT_BUTTON, 4);
    frame->on_button_click(stray);
    test::pump_events();
    EXPECT_TRUE(frame->IsShown());
    click(frame, wxID_EXIT);
    test::pump_events();
    // Back to the count before the test: Exit removed the frame itself.
    EXPECT_EQ(test::top_level_window_count(), windows_before_);
}

}  // namespace
}  // namespace velmo
