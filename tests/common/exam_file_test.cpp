/*
 * Tests how exam files are read and written. read_exam_file accepts a bare question list or an
 * object and answers through exam_questions and exam_time_limit. It rejects bad syntax with
 * JsonSyntaxError and bad shapes with ExamFormatError carrying exact messages, and throws IoError
 * for files it cannot read. exam_file_text must produce exact CRLF, two-space-indented bytes, and
 * write_exam_file must round-trip and leave no stray file when it fails. Inputs are written into a
 * TempDir per test.
 */
#include "app/common/exam_file.h"

#include <gtest/gtest.h>

#include "app/common/file_io.h"
#include "tests/support/temp_dir.h"

namespace velmo {
namespace {

using test::slurp;

// Absent members read as an empty list and a limit of 0. Negative and fractional limits pass
// through unchanged, and unknown members such as "other" are ignored by the accessors.
TEST(ExamFileRead, AcceptedForms) {
    test::TempDir dir;
    const struct { const char* text; Json questions; Json limit; } cases[] = {
        {"[]", Json::array(), 0},
        {"{}", Json::array(), 0},
        {"{\"timeLimitMinutes\": 45}", Json::array(), 45},
        {"{\"questions\": [{\"question\": 5}], \"other\": 1}", Json::parse("[{\"question\": 5}]"), 0},
        {"[{\"question\": \"q\"}]", Json::parse("[{\"question\": \"q\"}]"), 0},
        {"{\"timeLimitMinutes\": -3, \"questions\": []}", Json::array(), -3},
        {"{\"timeLimitMinutes\": 1.5}", Json::array(), 1.5},
    };
    for (const auto& c : cases) {
        // Every case writes to the same name, exam.json, replacing the previous case's text.
        const Json exam = read_exam_file(dir.write("exam.json", c.text));
        EXPECT_EQ(exam_questions(exam), c.questions) << c.text;
        EXPECT_EQ(exam_time_limit(exam), c.limit) << c.text;
    }
    // A bare array becomes an object with both members; an object keeps all of its own.
    EXPECT_EQ(read_exam_file(dir.write("a.json", "[]")).dump(), "{\"timeLimitMinutes\":0,\"questions\":[]}");
    EXPECT_EQ(read_exam_file(dir.write("b.json", "{\"x\": 1, \"questions\": []}")).dump(),
              "{\"x\":1,\"questions\":[]}");
}

TEST(ExamFileRead, Rejected) {
    test::TempDir dir;
    // Both a missing file and a folder fail as IoError before any JSON is parsed.
    EXPECT_THROW(read_exam_file(dir / "missing.json"), IoError);
    EXPECT_THROW(read_exam_file(dir.path()), IoError);

    // Cases with `syntax` set must throw JsonSyntaxError and their message is not checked; the
    // rest must throw ExamFormatError with exactly `message`. A byte-order mark and nesting 10,000
    // deep both count as syntax errors, and element indexes in messages count from 1, so "[{}, 3]"
    // names Question 2.
    const struct { const char* name; std::string text; bool syntax; std::string message; } cases[] = {
        {"empty file", "", true, ""},
        {"byte-order mark", "\xEF\xBB\xBF[]", true, ""},
        {"two values", "[] []", true, ""},
        {"deep", std::string(10000, '[') + std::string(10000, ']'), true, ""},
        {"string", "\"exam\"", false, "JSON file is not a valid exam format."},
        {"number", "42", false, "JSON file is not a valid exam format."},
        {"true", "true", false, "JSON file is not a valid exam format."},
        {"null", "null", false, "JSON file is not a valid exam format."},
        {"not UTF-8", "[\"\xE7\"]", false, "The file is not UTF-8 text."},
        {"questions a string", "{\"questions\": \"abc\"}", false,
         "The \"questions\" member is not a list of questions."},
        {"questions null", "{\"questions\": null}", false,
         "The \"questions\" member is not a list of questions."},
        {"element not an object", "[{}, 3]", false, "Question 2 is not a JSON object."},
        {"limit a text", "{\"timeLimitMinutes\": \"10\"}", false,
         "The time limit \"timeLimitMinutes\" is not a number."},
        {"limit true", "{\"timeLimitMinutes\": true}", false,
         "The time limit \"timeLimitMinutes\" is not a number."},
        {"limit null", "{\"timeLimitMinutes\": null}", false,
         "The time limit \"timeLimitMinutes\" is not a number."},
    };
    for (const auto& c : cases) {
        const auto path = dir.write("exam.json", c.text);
        if (c.syntax) {
            EXPECT_THROW(read_exam_file(path), JsonSyntaxError) << c.name;
            continue;
        }
        // A try block is used instead of EXPECT_THROW so the message can be compared. Any other
        // exception type escapes and fails the test.
        try {
            read_exam_file(path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ExamFormatError& e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(ExamFileWrite, GoldenBytes) {
    Json questions = Json::array();
    Json record = Json::object();
    record["extra"] = {1, 2};
    record["question"] = "\xC4\xB0stanbul\nneresi?\t\"/\\\x01\b\f\r\x1F";
    record["choices"] = {{"a", "\xC3\xA7"}, {"b", ""}};
    record["answer"] = "b";
    questions.push_back(record);
    EXPECT_EQ(exam_file_text(45, questions),
              "{\r\n"
              "  \"timeLimitMinutes\": 45,\r\n"
              "  \"questions\": [\r\n"
              "    {\r\n"
              "      \"extra\": [\r\n"
              "        1,\r\n"
              "        2\r\n"
              "      ],\r\n"
              "      \"question\": \"\xC4\xB0stanbul\\nneresi?\\t\\\"/\\\\\\u0001\\b\\f\\r\\u001f\",\r\n"
              "      \"choices\": {\r\n"
              "        \"a\": \"\xC3\xA7\",\r\n"
              "        \"b\": \"\"\r\n"
              "      },\r\n"
              "      \"answer\": \"b\"\r\n"
              "    }\r\n"
              "  ]\r\n"
              "}");
    // An empty question list stays on one line as [].
    EXPECT_EQ(exam_file_text(0, Json::array()), "{\r\n  \"timeLimitMinutes\": 0,\r\n  \"questions\": []\r\n}");
}

TEST(ExamFileWrite, RoundTripAndAtomicReplace) {
    test::TempDir dir;
    const auto path = dir / "exam.json";
    Json questions = Json::array({make_new_record("New Question")});
    write_exam_file(path, 30, questions);
    // The last byte is '}', so the written file ends without a newline.
    EXPECT_EQ(slurp(path).back(), '}');
    const Json exam = read_exam_file(path);
    EXPECT_EQ(exam_questions(exam), questions);
    EXPECT_EQ(exam_time_limit(exam), 30);
    // A new record has exactly these members in this order: question, two empty choices a and b,
    // answer "a" and an empty solution.
    EXPECT_EQ(questions[0].dump(),
              "{\"question\":\"New Question\",\"choices\":{\"a\":\"\",\"b\":\"\"},\"answer\":\"a\",\"solution\":\"\"}");

    // Writing over a folder fails and leaves it; nothing else is left behind.
    std::filesystem::create_directory(dir / "folder.json");
    EXPECT_THROW(write_exam_file(dir / "folder.json", 0, questions), IoError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.json"));
    // Only exam.json and folder.json remain, so the failed write left no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace velmo
