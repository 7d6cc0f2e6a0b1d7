// Prints how long the exam window takes for large exams, and the peak memory of a review.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_exam
// The review runs first, so the peak memory printed after it is the review's.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "app/common/app_globals.h"
#include "app/common/exam_file.h"
#include "app/exam/exam_frame.h"
#include "app/exam/results_panel.h"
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

void bench_review(const test::TempDir& dir, wxFrame* welcome, int count) {
    const std::string path = dir.write("review.json", exam_text(count)).string();
    auto* frame = new ExamFrame(welcome, path);
    frame->Show();
    test::pump_events();
    frame->show_results();
    test::pump_events();
    std::printf("peak memory before the review:            %6ld MB\n", peak_mb());

    wxButton* review = find_button(frame->results_panel, "Review Answers");
    const auto start = Clock::now();
    wxCommandEvent click(wxEVT_BUTTON, review->GetId());
    review->HandleWindowEvent(click);
    test::pump_events();
    std::printf("review of %5d questions, built and shown: %9.1f ms (target < 2000 ms)\n", count, ms_since(start));
    std::printf("peak memory after the review:             %6ld MB (target < 200 MB)\n", peak_mb());
    frame->Destroy();
    test::pump_events();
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
    double worst_next = 0, worst_prev = 0, total_next = 0, total_prev = 0;
    for (int i = 0; i < steps; ++i) {
        start = Clock::now();
        frame->go_next();
        const double t = ms_since(start);
        total_next += t;
        worst_next = std::max(worst_next, t);
    }
    for (int i = 0; i < steps; ++i) {
        start = Clock::now();
        frame->go_previous();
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
    wxApp::SetInstance(new velmo::BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the GUI toolkit: is a display available (DISPLAY)?\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    velmo::BLANK_CHOICE_TEXT = "-- Select an Answer --";
    {
        velmo::test::TempDir dir;
        auto* welcome = new wxFrame(nullptr, wxID_ANY, wxString::FromAscii("Welcome"));
        velmo::bench_review(dir, welcome, 1000);
        velmo::bench_exam(dir, welcome, 10000);
        welcome->Destroy();
        velmo::test::pump_events();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
