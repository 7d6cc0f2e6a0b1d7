/*
 * Builds the answer box's contents from a record's "choices". The keys are sorted, and each
 * becomes a "key: text" entry after a leading blank entry. preselected_entry maps a stored answer
 * back to an entry position, and entry_key maps a picked entry back to its key, so an answer
 * survives being shown and picked again.
 */
#include "app/exam/answer_box.h"

#include <algorithm>

namespace velmo {

std::vector<std::string> sorted_choice_keys(const Json& record) {
    std::vector<std::string> keys;
    const Json* choices = record_member(record, "choices");
    if (choices == nullptr || !choices->is_object()) return keys;
    for (const auto& item : choices->items()) keys.push_back(item.key());
    // std::string compares as unsigned bytes, and UTF-8 byte order is code point order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> answer_entries(const Json& record, const std::string& blank) {
    // The blank entry always sits at position 0, which preselected_entry gives for no answer.
    std::vector<std::string> entries{blank};
    for (const std::string& key : sorted_choice_keys(record))
        entries.push_back(key + ": " + record_choice(record, key).value_or(""));
    return entries;
}

std::optional<std::size_t> preselected_entry(const std::vector<std::string>& entries, const Answer& key) {
    if (!key || key->empty()) return 0;
    // The ":" keeps key "a" from matching an entry such as "ab: ...".
    const std::string prefix = *key + ":";
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].starts_with(prefix)) chosen = i;
    return chosen;
}

Answer entry_key(const std::string& entry, const std::string& blank) {
    if (entry == blank) return std::nullopt;
    // When there is no ":", find gives npos and substr returns the whole entry.
    return entry.substr(0, entry.find(':'));
}

}  // namespace velmo
