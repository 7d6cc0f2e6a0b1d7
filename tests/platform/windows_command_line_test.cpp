/*
 * Checks quote_windows_command_line, which joins its arguments into one command line with single
 * blanks between them; each row of the table below runs through the same parameterized test.
 */
#include "app/platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// The name becomes the test's suffix in gtest output, so each must be unique and made only of
// letters, digits or underscores.
struct QuoteCase {
    const char* name;
    std::vector<std::string> args;
    std::string expected;
};

class QuoteWindowsCommandLine : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteWindowsCommandLine, FollowsTheMicrosoftConvention) {
    EXPECT_EQ(quote_windows_command_line(GetParam().args), GetParam().expected);
}

// The rows pin the rules: an argument is quoted only when it is empty or holds a blank or tab, and
// each quote gets a backslash. Backslashes stay literal unless they come before a quote, their own
// or the closing one, where each is doubled. For example a\\"b becomes four backslashes, then \",
// so five backslashes stand before the quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteWindowsCommandLine,
    testing::Values(
        QuoteCase{"Nothing", {}, ""},
        QuoteCase{"PlainWordsJoinedByOneBlank", {"updater.exe", "a", "b"}, "updater.exe a b"},
        QuoteCase{"EmptyArgument", {"u.exe", ""}, R"(u.exe "")"},
        QuoteCase{"Blank", {"a b"}, R"("a b")"},
        QuoteCase{"Tab", {"a\tb"}, "\"a\tb\""},
        QuoteCase{"LeadingAndTrailingBlanks", {" a "}, R"(" a ")"},
        QuoteCase{"QuoteAlone", {"\""}, R"(\")"},
        QuoteCase{"QuoteInWord", {R"(a"b)"}, R"(a\"b)"},
        QuoteCase{"QuotesInsideBlanks", {R"(say "hi" now)"}, R"("say \"hi\" now")"},
        QuoteCase{"BackslashesBeforeQuoteDoubled", {R"(a\\"b)"}, R"(a\\\\\"b)"},
        QuoteCase{"BackslashesElsewhereLiteral", {R"(C:\dir\x)"}, R"(C:\dir\x)"},
        QuoteCase{"TrailingBackslashUnquoted", {R"(C:\dir\)"}, R"(C:\dir\)"},
        QuoteCase{"TrailingBackslashBeforeClosingQuote", {R"(C:\my dir\)"}, R"("C:\my dir\\")"},
        QuoteCase{"TwoTrailingBackslashesQuoted", {R"(a b\\)"}, R"("a b\\\\")"},
        QuoteCase{"TurkishLettersKeptAsUtf8", {"Sınav Öğrencisi ÇŞİÜ"}, "\"Sınav Öğrencisi ÇŞİÜ\""},
        QuoteCase{"UpdaterCommandLine",
                  {R"(C:\Program Files\Velmo\updater.exe)", R"(C:\Users\Ayşe\AppData\Local\Temp\update.zip)",
                   R"(C:\Program Files\Velmo)", R"(C:\Program Files\Velmo\app.exe)", ""},
                  R"("C:\Program Files\Velmo\updater.exe" C:\Users\Ayşe\AppData\Local\Temp\update.zip )"
                  R"("C:\Program Files\Velmo" "C:\Program Files\Velmo\app.exe" "")"}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo
