// Reading and writing an exam file of 10,000 questions.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editor/exam_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// `v` is taken by value and sorted. For 7 values index 3 is the middle one; an even count would
// give the upper middle.
double median_ms(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    using velmo::Json;
    const int count = 10000;
    Json questions = Json::array();
    for (int i = 0; i < count; ++i) {
        // The question and choices include non-ASCII Turkish letters, quotes and a line break, so
        // writing and reading must handle escaping and UTF-8.
        Json record = velmo::make_new_record("Question " + std::to_string(i + 1) +
                                             ": which answer is right? Çok seçenekli, ünlü ğ ş ı İ.");
        record["choices"] = Json::object({{"a", "First choice"}, {"b", "Second choice"},
                                          {"c", "Third choice with \"quotes\""}, {"d", "Dördüncü"}});
        record["answer"] = "c";
        record["solution"] = "Because the third choice is right.\nA second line.";
        questions.push_back(std::move(record));
    }
    // The folder name is fixed, so every run uses the same place and removes it at the end.
    const auto dir = std::filesystem::temp_directory_path() / "velmo-bench-exam";
    std::filesystem::create_directories(dir);
    const auto path = dir / "exam.json";

    std::vector<double> write_ms, read_ms, editor_read_ms;
    // Each of the 7 rounds writes the file, then reads it both ways. Each operation's time is kept
    // separately for its median.
    for (int round = 0; round < 7; ++round) {
        auto t0 = Clock::now();
        velmo::write_exam_file(path, 30, questions);
        auto t1 = Clock::now();
        const Json exam = velmo::read_exam_file(path);
        auto t2 = Clock::now();
        const Json for_editor = velmo::read_exam_file_to_rewrite(path);
        auto t3 = Clock::now();
        // The program exits with 1 if either read does not return every question, so the times
        // printed come only from complete reads.
        if (velmo::exam_questions(exam).size() != static_cast<std::size_t>(count)) return 1;
        if (velmo::exam_questions(for_editor).size() != static_cast<std::size_t>(count)) return 1;
        write_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        read_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        editor_read_ms.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    // The size reported is that of the file written in the last round.
    std::printf("exam file of %d questions, %.1f MB (median of 7)\n", count,
                std::filesystem::file_size(path) / 1e6);
    std::printf("  write_exam_file: %7.1f ms (target < 100 ms)\n", median_ms(write_ms));
    std::printf("  read_exam_file:  %7.1f ms (target < 100 ms)\n", median_ms(read_ms));
    std::printf("  read_exam_file_to_rewrite (the editor's): %7.1f ms\n", median_ms(editor_read_ms));
    std::filesystem::remove_all(dir);
    return 0;
}
