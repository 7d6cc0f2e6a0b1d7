// The exam's score and the texts of its results: the summary and each question's review.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "app/exam/exam_record.h"

namespace velmo {

// Whether `user_answer` counts as the right answer of `record`: a key matches an identical
// string "answer" (case and blanks count); no answer matches a null "answer" and a record
// without "answer" (that question had nothing to get wrong).
bool answer_matches(const Json& record, const Answer& user_answer);

// Number of questions whose answer matches; a missing entry of `answers` is no answer.
std::size_t exam_score(const Json& questions, const Answers& answers);

// score / count × 100, divided first; 0 when there are no questions.
double score_percentage(std::size_t score, std::size_t count);

// "{} minutes and {} seconds" (translated): the duration truncated toward zero to whole
// seconds, then split by floor division, so -5.5 s reads -1 minutes and 55 seconds.
std::string time_taken_text(std::chrono::duration<double> time_taken);

// The results summary: score line, an empty line, then the time taken (translated).
std::string summary_text(std::size_t score, std::size_t count, std::chrono::duration<double> time_taken);

// The lines of one question's review, in order; the review text joins them with "\n\n".
// Where a record lacks a text it shows "N/A" instead of failing.
std::vector<std::string> review_lines(const Json& record, const Answer& user_answer);
std::string review_string(const Json& record, const Answer& user_answer);

}  // namespace velmo
