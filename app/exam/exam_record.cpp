/*
 * Reads members of a question record without throwing: every lookup goes through record_member,
 * which gives nullptr for a record that is no object or lacks the member, and the text helpers
 * fall back to an empty string or no value.
 */
#include "app/exam/exam_record.h"

namespace velmo {

const Json* record_member(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

std::optional<std::string> record_choice(const Json& record, const std::string& key) {
    const Json* choices = record_member(record, "choices");
    // A "choices" member that is missing or is not an object gives no value before any key is
    // looked up.
    if (choices == nullptr || !choices->is_object()) return std::nullopt;
    const auto it = choices->find(key);
    if (it == choices->end()) return std::nullopt;
    return json_display_text(*it);
}

std::string record_question_text(const Json& record) {
    const Json* question = record_member(record, "question");
    return question ? json_display_text(*question) : std::string();
}

std::string record_choice_text(const Json& record, const Answer& key) {
    // An empty key is treated like no answer and yields "" without looking at the choices.
    if (!key || key->empty()) return {};
    return record_choice(record, *key).value_or("");
}

}  // namespace velmo
