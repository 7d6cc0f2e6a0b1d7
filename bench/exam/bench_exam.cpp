// Prints how long the exam window takes for large exams, and how long the review of 1,000 and
// 2,000 questions takes to be built and shown, with its growth and peak memory.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_exam
//   build/bench/bench_exam --review N     one review of N questions only (for profiling)
// Each review runs in a fresh process of this program, so that its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/scrolwin.h>
#include <wx/utils.h>

#include "app/editor/exam_file.h"
#include "app/exam/exam_frame.h"
#include "app/shell/app_globals.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/temp_dir.h"

namespace velmo {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peak_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

std::string exam_text(int count) {
    Json questions = Json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        questions.push_back({{"question", "What is the answer to question " + n + "?"},
                             {"choices", {{"a", "First " + n}, {"b", "Second " + n}, {"c", "Third " + n}, {"d", "Fourth " + n}}},
                             {"answer", "c"},
                             {"solution", "Because " + n + " says so."}});
    }
    return exam_file_text(30, questions);
}

wxButton* find_button(wxWindow* root, const char* label) {
    for (wxWindow* child : root->GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->IsShown() && test::utf8(button->GetLabel()) == label)
            return button;
        if (wxButton* below = find_button(child, label)) return below;
    }
    return nullptr;
}

// Runs the toolkit's and our own events until the review has been painted and nothing is left to
// do: no toolkit event, no pending or deferred event, no idle work asked for. Returns false when
// that did not happen within a minute.
bool settle(const bool& painted) {
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto deadline = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < deadline) {
        while (loop.Pending()) loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        const bool more_idle = wxTheApp->ProcessIdle();
        if (painted && !more_idle && !loop.Pending() && !wxTheApp->HasPendingEvents()) return true;
        // The toolkit paints on its frame clock: give it the time instead of spinning.
        if (!loop.Pending()) wxMilliSleep(1);
    }
    return false;
}

// One review of `count` questions in this process. Prints one line for the parent:
// REVIEW <count> <ms until built> <ms until shown and idle> <peak MB before> <peak MB after>
int review_child(int count) {
    auto* welcome = new wxFrame(nullptr, wxID_ANY, wxString::FromAscii("Welcome"));
    ExamFrame* frame = nullptr;
    {
        // The window reads the file while it is constructed; the folder goes before the process
        // leaves without running destructors.
        test::TempDir dir;
        frame = new ExamFrame(welcome, dir.write("review.json", exam_text(count)).string());
    }
    frame->Show();
    test::pump_events();
    frame->show_results();
    test::pump_events();
    const long before = peak_mb();

    wxButton* review = find_button(frame->results_panel, "Review Answers");
    const auto start = Clock::now();
    wxCommandEvent click(wxEVT_BUTTON, review->GetId());
    review->HandleWindowEvent(click);
    const double built = ms_since(start);
    bool painted = false;
    wxScrolledWindow* scroller = frame->results_panel->review_scroller();
    scroller->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    });
    const bool settled = settle(painted);
    const double shown = ms_since(start);
    const long after = peak_mb();
    int x = -1, y = -1;
    scroller->GetViewStart(&x, &y);
    if (!settled || x != 0 || y != 0) {
        std::fprintf(stderr, "review of %d questions: %s\n", count,
                     settled ? "the view is not at the top" : "not painted and idle within a minute");
        return 1;
    }
    std::printf("REVIEW %d %.1f %.1f %ld %ld\n", count, built, shown, before, after);
    std::fflush(stdout);
    // Leave without tearing the windows down: that is not what is measured.
    std::_Exit(0);
}

struct ReviewFigures {
    int count = 0;
    double built_ms = 0, shown_ms = 0;
    long peak_before_mb = 0, peak_mb = 0;
};

// Runs this program again as `--review count` and reads its figures; false when it failed.
bool run_review_child(int count, ReviewFigures& figures) {
    int out[2];
    if (pipe(out) != 0) return false;
    const std::string arg = std::to_string(count);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/proc/self/exe", "bench_exam", "--review", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::size_t line = text.find("REVIEW ");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && line != std::string::npos &&
           std::sscanf(text.c_str() + line, "REVIEW %d %lf %lf %ld %ld", &figures.count, &figures.built_ms,
                       &figures.shown_ms, &figures.peak_before_mb, &figures.peak_mb) == 5;
}

bool bench_reviews() {
    ReviewFigures small, large;
    if (!run_review_child(1000, small) || !run_review_child(2000, large)) {
        std::fprintf(stderr, "a review run failed\n");
        return false;
    }
    for (const ReviewFigures& f : {small, large})
        std::printf("review of %5d questions: built %7.1f ms, built and shown %7.1f ms; peak memory %4ld MB "
                    "(%ld MB before the review)\n",
                    f.count, f.built_ms, f.shown_ms, f.peak_mb, f.peak_before_mb);
    std::printf("review targets: 1000 shown in < 2000 ms: %.1f ms; 2000/1000 time <= 2.2: %.2f; "
                "1000 peak memory < 200 MB: %ld MB\n",
                small.shown_ms, large.shown_ms / small.shown_ms, small.peak_mb);
    return true;
}

void bench_exam(const test::TempDir& dir, wxFrame* welcome, int count) {
    const std::string path = dir.write("large.json", exam_text(count)).string();

    auto start = Clock::now();
    const Json exam = read_exam_file(path);
    std::printf("%d questions: reading the file alone:              %7.2f ms\n", count, ms_since(start));

    start = Clock::now();
    auto* frame = new ExamFrame(welcome, path);
    const double constructed = ms_since(start);
    frame->Show();
    test::pump_events();
    std::printf("%d questions: construction to the first question: %7.2f ms (target < 150 ms)\n", count, constructed);
    std::printf("%d questions: ... and shown on screen:              %7.2f ms\n", count, ms_since(start));

    constexpr int steps = 500;
    wxCommandEvent event;
    double worst_next = 0, worst_prev = 0, total_next = 0, total_prev = 0;
    for (int i = 0; i < steps; ++i) {
        start = Clock::now();
        frame->on_next_question(event);
        const double t = ms_since(start);
        total_next += t;
        worst_next = std::max(worst_next, t);
    }
    for (int i = 0; i < steps; ++i) {
        start = Clock::now();
        frame->on_prev_question(event);
        const double t = ms_since(start);
        total_prev += t;
        worst_prev = std::max(worst_prev, t);
    }
    test::pump_events();
    std::printf("Next:     mean %6.3f ms, worst %6.3f ms over %d (target < 5 ms)\n", total_next / steps, worst_next, steps);
    std::printf("Previous: mean %6.3f ms, worst %6.3f ms over %d (target < 5 ms)\n", total_prev / steps, worst_prev, steps);

    start = Clock::now();
    frame->show_results();
    std::printf("summary of %d questions: %7.2f ms (target < 50 ms)\n", count, ms_since(start));
    frame->Destroy();
    test::pump_events();
}

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    const bool review_only = argc == 3 && std::strcmp(argv[1], "--review") == 0;
    if (!review_only && argc != 1) {
        std::fprintf(stderr, "usage: bench_exam [--review N]\n");
        return 2;
    }
    // Before the toolkit starts: the child processes must not inherit its connections.
    if (!review_only && !velmo::bench_reviews()) return 1;

    int wx_argc = 1;
    wxApp::SetInstance(new velmo::BenchApp);
    if (!wxEntryStart(wx_argc, argv)) {
        std::fprintf(stderr, "Cannot start the GUI toolkit: is a display available (DISPLAY)?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    velmo::BLANK_CHOICE_TEXT = "-- Select an Answer --";
    if (review_only) return velmo::review_child(std::atoi(argv[2]));
    {
        velmo::test::TempDir dir;
        auto* welcome = new wxFrame(nullptr, wxID_ANY, wxString::FromAscii("Welcome"));
        velmo::bench_exam(dir, welcome, 10000);
        welcome->Destroy();
        velmo::test::pump_events();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
