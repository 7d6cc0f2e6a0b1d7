// Helpers of the exam window tests: a recording owner for the panels and the fixture base.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/app_globals.h"
#include "app/exam/exam_callbacks.h"
#include "tests/support/dialog_expectations.h"
#include "tests/support/gui_test_support.h"
#include "tests/support/window_input.h"

namespace velmo::test {

// Stands in for the exam window as the panels' owner and records what they call.
class RecordingOwner : public ExamCallbacks {
public:
    void on_prev_question(wxCommandEvent&) override { ++prev_calls; }
    void on_next_question(wxCommandEvent&) override { ++next_calls; }
    void on_answer_selected(std::optional<std::string> key) override { picks.push_back(std::move(key)); }
    void on_close(wxEvent&) override { ++close_calls; }

    int prev_calls = 0;
    int next_calls = 0;
    int close_calls = 0;
    std::vector<std::optional<std::string>> picks;
};

// The toolkit's assertions already fail the running test (tests/support/gui_test_main.cpp).
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { BLANK_CHOICE_TEXT = "-- Select an Answer --"; }
};

}  // namespace velmo::test
