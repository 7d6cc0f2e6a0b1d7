// Window-free rules of the exam editor: list entries, storing the edit controls into a
// record, the records the editor accepts from a file, and refreshing a list in place.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/json_text.h"

namespace velmo {

// The choice letters in order; a question with N choices uses the first N.
inline constexpr std::array<std::string_view, 5> CHOICE_LETTERS = {"a", "b", "c", "d", "e"};

// Range of the editor's time-limit control, in minutes.
inline constexpr int MIN_TIME_LIMIT = 0;
inline constexpr int MAX_TIME_LIMIT = 180;

// A text member of a record: its text, "" when the record lacks it.
// Records that passed check_editor_records hold only texts there.
std::string record_text(const Json& record, std::string_view key);

// The list entry of `record` at `position` (counted from 1): "Q<position>: " + the first
// 50 code points of "question" with line feeds (not carriage returns) turned into blanks,
// + "..." always.
std::string question_list_entry(std::size_t position, const Json& record);

// question_list_entry of every record, in order.
std::vector<std::string> question_list_entries(const Json& questions);

// What the edit controls hold for one question.
struct QuestionControls {
    std::string question;
    std::string solution;
    std::string answer;
    // The texts of the first N letters, in letter order (N = size, 2 to 5).
    std::vector<std::string> choices;
};

// Stores `controls` into `record`: "question", "solution", "answer" and "choices" keep their
// places when present and are appended in that order when missing; other members stay as
// they are. "choices" becomes a new object of the first N letters.
void store_question_controls(Json& record, const QuestionControls& controls);

// Checks what the editor's controls take from each record of `questions` (already an array of
// objects): "question", "solution" and "answer" texts, "choices" an object of texts, none of
// them holding U+0000; each may be missing. Throws ExamFormatError naming the first faulty
// question (counted from 1).
void check_editor_records(const Json& questions);

// The time limit read from a file as the editor's control shows it: rounded to whole minutes
// and held within MIN_TIME_LIMIT..MAX_TIME_LIMIT (a non-number gives MIN_TIME_LIMIT).
int time_limit_for_control(const Json& time_limit);

// How to bring a list showing `shown` to `wanted` with the fewest list operations.
struct ListRefresh {
    bool refill = false;                 // replace every entry (cheaper than the changes below)
    std::size_t remove_from = 0;         // delete entries from this position on (when > wanted)
    std::vector<std::size_t> changed;    // positions below both sizes whose text differs
    std::size_t append_from = 0;         // append wanted[append_from..] (when wanted is longer)
};

// Plans the refresh. Changing or deleting one entry costs `change_cost` times as much as
// putting one entry in during a refill or an append (wxGTK: about 0.3 ms against 0.075 ms);
// when the changes would cost more than a refill, it plans a refill.
ListRefresh plan_list_refresh(const std::vector<std::string>& shown,
                              const std::vector<std::string>& wanted,
                              std::size_t change_cost = 4);

}  // namespace velmo
