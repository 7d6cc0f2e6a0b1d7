// The exam file: reading with both windows' acceptance rules, and writing.
//
// An exam file is a UTF-8 JSON object {"timeLimitMinutes": int, "questions": [record...]};
// a bare array of records is read as an exam without a time limit. A record is an object
// with "question", "choices" (key -> text), "answer" (a key) and "solution".
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/shell/json_text.h"

namespace velmo {

// The file holds JSON that is not an exam. what() is translated and ready to show.
class ExamFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads an exam file and returns its top-level object: the file's own object with all its
// members, or, for a bare array, {"timeLimitMinutes": 0, "questions": <the array>}.
//
// Beyond the top-level form it checks what the windows rely on, so that bad input gives a
// message instead of a failure later on: the bytes are UTF-8, "questions" (when present) is
// an array of objects, and "timeLimitMinutes" (when present) is a number. Record members of
// other types are left to the windows.
//
// Throws IoError (the file cannot be read), JsonSyntaxError (not one well-formed JSON value,
// an empty file, a leading byte-order mark) or ExamFormatError.
Json read_exam_file(const std::filesystem::path& path);

// read_exam_file for the editor, which writes the records back: it also refuses a record
// holding a number that would be written back as another value (see InexactNumber), with an
// ExamFormatError that names the question. Numbers outside the records are not checked: the
// editor writes the time limit from its control and drops other top-level members.
Json read_exam_file_to_rewrite(const std::filesystem::path& path);

// "questions" of an object returned by read_exam_file (an empty array when missing).
Json exam_questions(const Json& exam);

// "timeLimitMinutes" of an object returned by read_exam_file (0 when missing).
Json exam_time_limit(const Json& exam);

// The file text for an exam: exactly "timeLimitMinutes" then "questions", non-ASCII text as
// UTF-8, CR LF line breaks, no break after the closing brace.
std::string exam_file_text(long long time_limit_minutes, const Json& questions);

// Writes exam_file_text atomically: a failed write leaves the earlier file intact. Throws IoError.
void write_exam_file(const std::filesystem::path& path, long long time_limit_minutes,
                     const Json& questions);

// A record as the editor adds it: "question" = `question_text`, choices a and b empty,
// answer "a", empty solution, in this member order.
Json make_new_record(const std::string& question_text);

// A record value as text for display: a JSON string as itself, any other value as its
// compact JSON text (5, true, null, [1,2]).
std::string json_display_text(const Json& value);

}  // namespace velmo
