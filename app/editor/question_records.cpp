/*
 * Rules of the exam editor that need no window. They build the question list's entries from the
 * records, write the edit controls back into a record, and check a loaded file's records before
 * the controls take their texts. They also clamp a file's time limit to the control's range and
 * plan how a list is refreshed in place.
 */
#include "app/editor/question_records.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/editor/exam_file.h"
#include "app/shell/i18n.h"
#include "app/shell/utf8.h"

namespace velmo {

namespace {
// Caps each list entry's question text so that a long question still gives a one-line entry of
// bounded width.
constexpr std::size_t LIST_ENTRY_CODE_POINTS = 50;
}  // namespace

std::string record_text(const Json& record, std::string_view key) {
    const auto it = record.find(key);
    if (it == record.end()) return {};
    // json_display_text turns the member into the text that is shown.
    return json_display_text(*it);
}

std::string question_list_entry(std::size_t position, const Json& record) {
    std::string shown(utf8_prefix(record_text(record, "question"), LIST_ENTRY_CODE_POINTS));
    // Line feeds become blanks so that each list entry stays on one line.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    return fmt::format("Q{}: {}...", position, shown);
}

std::vector<std::string> question_list_entries(const Json& questions) {
    std::vector<std::string> entries;
    entries.reserve(questions.size());
    std::size_t position = 0;
    // Pre-increment numbers the records from 1, so the first record gives "Q1: ...".
    for (const auto& record : questions) entries.push_back(question_list_entry(++position, record));
    return entries;
}

void store_question_controls(Json& record, const QuestionControls& controls) {
    // Assigning through operator[] overwrites a member where it stands and appends a missing
    // one, so the order of these four lines is the order in which missing members appear.
    record["question"] = controls.question;
    record["solution"] = controls.solution;
    record["answer"] = controls.answer;
    Json choices = Json::object();
    // At most five choices are stored, one per letter; controls holding more have the extras
    // dropped.
    const std::size_t count = std::min(controls.choices.size(), CHOICE_LETTERS.size());
    for (std::size_t i = 0; i < count; ++i) choices[std::string(CHOICE_LETTERS[i])] = controls.choices[i];
    record["choices"] = std::move(choices);
}

namespace {

// The toolkit's text controls refuse a text holding U+0000 and show nothing instead, which
// the editor would then store back as an empty text.
bool holds_nul(const Json& text) { return text.get_ref<const std::string&>().find('\0') != std::string::npos; }

}  // namespace

void check_editor_records(const Json& questions) {
    // Counts the records from 1 so that the error names the question the way the list shows it.
    std::size_t number = 0;
    for (const auto& record : questions) {
        ++number;
        for (const char* key : {"question", "solution", "answer"}) {
            const auto it = record.find(key);
            // A missing member passes, because record_text gives "" for it.
            if (it == record.end()) continue;
            if (!it->is_string()) throw ExamFormatError(tr("Question {}: \"{}\" is not a text.", number, key));
            if (holds_nul(*it))
                throw ExamFormatError(
                    tr("Question {}: \"{}\" holds a NUL character (U+0000), which the editor cannot show.", number, key));
        }
        const auto choices = record.find("choices");
        if (choices == record.end()) continue;
        if (!choices->is_object())
            throw ExamFormatError(tr("Question {}: \"choices\" is not a JSON object.", number));
        for (const auto& [key, text] : choices->items()) {
            if (!text.is_string())
                throw ExamFormatError(tr("Question {}: choice \"{}\" is not a text.", number, key));
            if (holds_nul(text))
                throw ExamFormatError(tr(
                    "Question {}: choice \"{}\" holds a NUL character (U+0000), which the editor cannot show.",
                    number, key));
        }
    }
}

int time_limit_for_control(const Json& time_limit) {
    if (!time_limit.is_number()) return MIN_TIME_LIMIT;
    // std::round moves halves away from zero, so 2.5 becomes 3 minutes.
    const double minutes = std::round(time_limit.get<double>());
    // Compared as doubles first: casting a huge value to int would be undefined.
    if (!(minutes >= MIN_TIME_LIMIT)) return MIN_TIME_LIMIT;
    if (minutes >= MAX_TIME_LIMIT) return MAX_TIME_LIMIT;
    return static_cast<int>(minutes);
}

ListRefresh plan_list_refresh(const std::vector<std::string>& shown,
                              const std::vector<std::string>& wanted, std::size_t change_cost) {
    ListRefresh plan;
    // Only the first `common` positions can be changed in place. Beyond them, entries are either
    // deleted (shown is longer) or appended (wanted is longer), never both.
    const std::size_t common = std::min(shown.size(), wanted.size());
    plan.remove_from = std::min(shown.size(), wanted.size());
    plan.append_from = plan.remove_from;
    for (std::size_t i = 0; i < common; ++i)
        if (shown[i] != wanted[i]) plan.changed.push_back(i);
    const std::size_t removed = shown.size() - common;
    const std::size_t appended = wanted.size() - common;
    // A refill costs one unit per wanted entry. For example, with 10 shown, 10 wanted and 2
    // differing, the cost is 2*4 = 8, which is not above 10, so the list is changed in place. With
    // 3 differing it is 12 > 10, so the list is refilled.
    const std::size_t partial_cost = (plan.changed.size() + removed) * change_cost + appended;
    if (partial_cost > wanted.size()) {
        // Resets the plan so that a refill carries no leftover positions.
        plan = ListRefresh{};
        plan.refill = true;
    }
    return plan;
}

}  // namespace velmo
