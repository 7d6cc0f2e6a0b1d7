// Window-free logic of the exam window and its panels: what the answer box lists, which
// entry it preselects, the score and its texts, the review text, the countdown text and the
// question number typed into the jump dialog.
//
// Question records are taken as read from a file, so any member may be missing or have
// another JSON type than the exam file format gives; no function here throws for that.
// A value that is not a string is shown as its JSON text (json_display_text).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/json_text.h"

namespace velmo {

// The user's answer to one question: a choice key, or no value while unanswered.
using Answer = std::optional<std::string>;
using Answers = std::vector<Answer>;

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

// The question text of a record ("" when it has none).
std::string record_question_text(const Json& record);

// The keys of a record's "choices" in code point order (UTF-8 byte order is the same);
// empty when there is no "choices" object.
std::vector<std::string> sorted_choice_keys(const Json& record);

// The answer box's entries: `blank` first, then "key: text" for each sorted key.
std::vector<std::string> answer_entries(const Json& record, const std::string& blank);

// The entry to preselect for a stored answer: the blank entry (0) when there is none or it is
// empty, else the last entry that begins with the key followed by ":"; no value when no entry
// does (the box then shows no choice).
std::optional<std::size_t> preselected_entry(const std::vector<std::string>& entries, const Answer& key);

// The choice key of a picked entry: none for the blank entry, else the text before the
// first ":" (the whole text when it has none), blanks kept.
Answer entry_key(const std::string& entry, const std::string& blank);

// The text of the choice `key` ("" for no key, an empty key or a key not among the choices).
std::string record_choice_text(const Json& record, const Answer& key);

// The countdown display "{:02d}:{:02d}" (minutes uncapped).
std::string countdown_text(long long seconds_left);

// The countdown in seconds for a "timeLimitMinutes" value: no value for no limit (not a
// positive number); otherwise the whole seconds of limit × 60, at least 1.
std::optional<long long> time_limit_seconds(const Json& limit);

// The zero-based question index for the jump dialog's text: a decimal integer n with
// optional ASCII blanks around it and an optional sign, 1 <= n <= count; else no value.
std::optional<std::size_t> jump_target_index(std::string_view text, std::size_t count);

}  // namespace velmo
