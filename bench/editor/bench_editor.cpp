// The editor with a large exam: building and showing the window, moving between questions
// and saving, plus the list box operations that bound them. Run under a display:
//   xvfb-run -a build/bench/bench_editor [question count]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/common/exam_file.h"
#include "app/editor/editor_frame.h"
#include "app/editor/list_box_rows.h"
#include "app/editor/question_records.h"
#include "app/platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs pending events, yields to the toolkit and runs idle handlers, four times over. This way
// work that one round queues for the next is also done before a timing ends.
void pump() {
    for (int i = 0; i < 4; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

// Answers every modal dialog (the save's success box) at once.
class AnswerOk : public wxModalDialogHook {
protected:
    // Returning a code other than `wxID_NONE` makes `ShowModal` return that code at once without
    // showing the dialog. A save's message box therefore does not block the bench.
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

class BenchApp : public wxApp {
public:
    // Returns true so that `CallOnInit` succeeds. The main loop never runs; `main` drives events
    // itself through `pump`.
    bool OnInit() override { return true; }
};

// Each record has a question text that varies with its index, four choices, answer "c" and a
// solution. This gives a file of realistic size with distinct list entries.
velmo::Json make_exam_questions(int count) {
    velmo::Json questions = velmo::Json::array();
    for (int i = 0; i < count; ++i) {
        velmo::Json record = velmo::Json::object();
        record["question"] = fmt::format("Question number {}: which of the following statements about item {} is true?", i + 1, i);
        record["choices"] = velmo::Json::object({{"a", "First choice"}, {"b", "Second choice"},
                                                 {"c", "Third choice"}, {"d", "Fourth choice"}});
        record["answer"] = "c";
        record["solution"] = "Because the third statement is the one that holds.";
        questions.push_back(std::move(record));
    }
    return questions;
}

struct Stats {
    double mean = 0, max = 0;
};

// `step` receives the round index. `mean` adds t / rounds each round, so it holds the mean only
// after all rounds: 2, 4 and 6 ms give mean 4, max 6.
Stats measure(int rounds, const std::function<void(int)>& step) {
    Stats s;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        step(r);
        const double t = ms_since(start);
        s.mean += t / rounds;
        s.max = std::max(s.max, t);
    }
    return s;
}

// The question list alone in a 900x700 frame, shown, filled with `count` entries: the
// toolkit's own cost with and without uniform rows.
void bench_list(const wxArrayString& entries, bool uniform) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxASCII_STR("list"), wxDefaultPosition, wxSize(900, 700));
    auto* list = new wxListBox(frame, wxID_ANY);
    // Called before the entries are set, so that the fill and show timing covers the uniform-row
    // case.
    if (uniform) velmo::use_uniform_rows(list, entries.size());
    const auto start = Clock::now();
    list->Set(entries);
    frame->Show();
    pump();
    const double fill = ms_since(start);
    const Stats one = measure(200, [&](int r) {
        // (r * 37) % size spreads the changed rows over the list: with 10000 entries, round 3
        // changes row 111.
        list->SetString(static_cast<unsigned>((r * 37) % entries.size()), wxASCII_STR("changed"));
    });
    std::printf("  list box %-15s fill and show %8.1f ms, SetString %.3f ms mean (%.3f max)\n",
                uniform ? "uniform rows:" : "default:", fill, one.mean, one.max);
    frame->Destroy();
    pump();
}

}  // namespace

int main(int argc, char** argv) {
    // Without an argument, 10000 questions are used. `atoi` turns a non-numeric argument into 0.
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    wxApp::SetInstance(new BenchApp);
    // Initialises the toolkit without running its main loop. Events are then handled only through
    // `pump`.
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the GUI toolkit: is a display available (DISPLAY)?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    AnswerOk answer_ok;
    // The hook stays registered while `answer_ok` lives, which is until `main` returns, across
    // every save below.
    answer_ok.Register();

    // The process id in the folder name keeps concurrent runs apart.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("velmo-bench-editor-{}", ::getpid());
    std::filesystem::create_directories(dir);
    const auto exam_path = dir / "exam.json";
    // The file is written once before any timing, so each read below parses a file of `count`
    // questions.
    velmo::write_exam_file(exam_path, 30, make_exam_questions(count));
    std::printf("Exam editor, %d questions (%.1f MB file)\n", count,
                static_cast<double>(std::filesystem::file_size(exam_path)) / 1e6);

    const velmo::Json exam = velmo::read_exam_file(exam_path);
    const velmo::Json& questions = exam.at("questions");
    std::printf("  read_exam_file:                           %8.1f ms\n",
                measure(3, [&](int) { (void)velmo::read_exam_file(exam_path); }).mean);
    std::printf("  check_editor_records:                     %8.1f ms\n",
                measure(3, [&](int) { velmo::check_editor_records(questions); }).mean);
    std::printf("  question_list_entries:                    %8.1f ms\n",
                measure(3, [&](int) { (void)velmo::question_list_entries(questions); }).mean);
    std::printf("  write_exam_file:                          %8.1f ms\n",
                measure(3, [&](int) { velmo::write_exam_file(exam_path, 30, questions); }).mean);
    wxArrayString entries;
    // The entries are built once, converted from UTF-8, and shared by both list runs so that the
    // two timings see the same rows.
    for (const auto& e : velmo::question_list_entries(questions)) entries.push_back(wxString::FromUTF8(e));
    bench_list(entries, false);
    bench_list(entries, true);

    {
        const auto empty_start = Clock::now();
        // An editor with no file is built, shown and destroyed first, as a baseline before the
        // loaded one.
        auto* empty = new velmo::EditorFrame(nullptr, std::nullopt);
        empty->Show();
        pump();
        std::printf("  editor for a new exam built and shown:    %8.1f ms\n", ms_since(empty_start));
        empty->Destroy();
        pump();
    }

    auto start = Clock::now();
    auto* frame = new velmo::EditorFrame(nullptr, velmo::platform::to_utf8(exam_path));
    // The build time is taken before `Show`. The second line adds showing and `pump`.
    const double built = ms_since(start);
    frame->Show();
    pump();
    std::printf("  editor built:                             %8.1f ms\n", built);
    std::printf("  editor built and shown:                   %8.1f ms  (target < 300)\n", ms_since(start));

    // A made-up list box event is passed straight to the handler. The event object is set to the
    // list box, as a real selection would have it.
    wxCommandEvent select(wxEVT_LISTBOX, frame->list_box->GetId());
    select.SetEventObject(frame->list_box);
    const Stats selecting = measure(100, [&](int r) {
        // `ChangeValue` changes the text without sending a text event, so each selection has an
        // edit to carry. The index (r * 997) % count jumps around the list: round 11 of 10000
        // selects 967.
        frame->q_text->ChangeValue(wxString::Format(wxASCII_STR("Edited question %d"), r));
        frame->list_box->SetSelection((r * 997) % count);
        frame->on_select_question(select);
    });
    std::printf("  selecting another question (100 times):   %8.2f ms mean, %.2f ms max  (target < 20)\n",
                selecting.mean, selecting.max);

    wxCommandEvent click(wxEVT_BUTTON);
    const Stats adding = measure(5, [&](int) { frame->on_add(click); });
    std::printf("  adding a question (5 times):              %8.2f ms mean, %.2f ms max\n", adding.mean, adding.max);
    const Stats deleting_first = measure(5, [&](int) {
        frame->list_box->SetSelection(0);
        frame->on_delete(click);
    });
    std::printf("  deleting the first question (5 times):    %8.2f ms mean, %.2f ms max  (every entry renumbered)\n",
                deleting_first.mean, deleting_first.max);
    // Selects and loads the first question again after the deletions, before saving.
    frame->list_box->SetSelection(0);
    frame->on_select_question(select);

    // The success box each save shows is answered by `AnswerOk`.
    const Stats saving = measure(5, [&](int) { frame->_save_all_and_write(velmo::platform::to_utf8(exam_path)); });
    std::printf("  saving (5 times):                         %8.1f ms mean, %.1f ms max  (target < 150)\n",
                saving.mean, saving.max);

    frame->Destroy();
    pump();
    std::filesystem::remove_all(dir);
    // `OnExit` runs before `wxEntryCleanup`, which is the order the toolkit's own shutdown uses.
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
