// The question panel's answer box: the entries it lists for a record, the entry it
// preselects for a stored answer, and the answer an entry stands for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/exam/exam_record.h"

namespace velmo {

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

}  // namespace velmo
