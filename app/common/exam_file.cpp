/*
 * Turns exam file bytes into a checked top-level JSON object, and turns an edited exam back into
 * file text. Both readers go through exam_from_text, which checks UTF-8, parses, wraps a bare
 * array into an object and validates the "questions" and "timeLimitMinutes" members. The rewriting
 * reader then scans the raw bytes for numbers inside records. Writing builds a new object that
 * holds only those two members.
 */
#include "app/common/exam_file.h"

#include "app/common/file_io.h"
#include "app/common/i18n.h"
#include "app/common/utf8.h"

namespace velmo {

namespace {

Json exam_from_text(const std::string& bytes) {
    // UTF-8 is checked before parsing, so such a file gets this message from the start.
    if (!is_valid_utf8(bytes)) throw ExamFormatError(_("The file is not UTF-8 text."));
    Json value = parse_json_document(bytes);

    Json exam;
    if (value.is_object()) {
        exam = std::move(value);
    } else if (value.is_array()) {
        exam = Json::object();
        exam["timeLimitMinutes"] = 0;
        exam["questions"] = std::move(value);
    } else {
        throw ExamFormatError(_("JSON file is not a valid exam format."));
    }

    if (const auto it = exam.find("questions"); it != exam.end()) {
        if (!it->is_array())
            throw ExamFormatError(_("The \"questions\" member is not a list of questions."));
        // number counts from 1, as the message does: a third record that is not an object gives
        // "Question 3".
        std::size_t number = 0;
        for (const auto& record : *it) {
            ++number;
            if (!record.is_object())
                throw ExamFormatError(tr("Question {} is not a JSON object.", number));
        }
    }
    if (const auto it = exam.find("timeLimitMinutes"); it != exam.end()) {
        // Only the type is checked, so a negative or fractional limit passes here.
        if (!it->is_number())
            throw ExamFormatError(_("The time limit \"timeLimitMinutes\" is not a number."));
    }
    return exam;
}

}  // namespace

Json read_exam_file(const std::filesystem::path& path) { return exam_from_text(read_file(path)); }

Json read_exam_file_to_rewrite(const std::filesystem::path& path) {
    const std::string bytes = read_file(path);
    Json exam = exam_from_text(bytes);
    // The top level is written anew from the editor's controls; the records are written back
    // with every member they hold.
    const bool bare_array = bytes[bytes.find_first_not_of(" \t\r\n")] == '[';
    // Parsing has succeeded, so a non-blank byte exists. In a bare array the record index is the
    // first path step; otherwise it is the second step, after "questions".
    const std::size_t record_level = bare_array ? 0 : 1;
    for (const InexactNumber& number : inexact_numbers(bytes)) {
        // Numbers at the top level, or under any member other than "questions", are skipped.
        if (number.path.size() <= record_level || (!bare_array && number.path[0] != "questions")) continue;
        // For a path "questions", "2", and so on, the position is 2, and the message names
        // question 3.
        const std::size_t position = std::stoul(number.path[record_level]);
        throw ExamFormatError(tr("Question {}: the number {} cannot be saved exactly as written.", position + 1,
                                 number.text));
    }
    return exam;
}

Json exam_questions(const Json& exam) {
    const auto it = exam.find("questions");
    return it == exam.end() ? Json::array() : *it;
}

Json exam_time_limit(const Json& exam) {
    const auto it = exam.find("timeLimitMinutes");
    return it == exam.end() ? Json(0) : *it;
}

std::string exam_file_text(long long time_limit_minutes, const Json& questions) {
    Json exam = Json::object();
    exam["timeLimitMinutes"] = time_limit_minutes;
    exam["questions"] = questions;
    return dump_json_document(exam, false);
}

void write_exam_file(const std::filesystem::path& path, long long time_limit_minutes,
                     const Json& questions) {
    write_file_atomic(path, exam_file_text(time_limit_minutes, questions));
}

Json make_new_record(const std::string& question_text) {
    Json record = Json::object();
    record["question"] = question_text;
    record["choices"] = Json::object({{"a", ""}, {"b", ""}});
    record["answer"] = "a";
    record["solution"] = "";
    return record;
}

}  // namespace velmo
