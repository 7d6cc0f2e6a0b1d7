// A question record as the exam window reads it. Records are taken as read from a file, so any
// member may be missing or have another JSON type than the exam file format gives; no
// function here throws for that. A value that is not a string is shown as its JSON text
// (json_display_text).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/common/json_text.h"

namespace velmo {

// The user's answer to one question: a choice key, or no value while unanswered.
using Answer = std::optional<std::string>;
using Answers = std::vector<Answer>;

// A member of a record, or nullptr when the record has no such member (or is no object).
const Json* record_member(const Json& record, const char* key);

// The text of choice `key`, or no value when the record has no such choice.
std::optional<std::string> record_choice(const Json& record, const std::string& key);

// The question text of a record ("" when it has none).
std::string record_question_text(const Json& record);

// The text of the choice `key` ("" for no key, an empty key or a key not among the choices).
std::string record_choice_text(const Json& record, const Answer& key);

}  // namespace velmo
