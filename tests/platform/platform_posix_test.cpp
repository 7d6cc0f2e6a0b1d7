// The POSIX platform layer against the real system: the running program and the user's locale.
#include <sstream>

#include <gtest/gtest.h>

#include "app/platform/platform.h"
#include "app/shell/startup.h"
#include "tests/support/system_locale.h"
#include "tests/support/temp_dir.h"

namespace velmo::platform {
namespace {

namespace fs = std::filesystem;

TEST(ExecutablePath, IsThisTestProgram) {
    EXPECT_EQ(executable_path(), fs::path(VELMO_TEST_EXECUTABLE));
}

// A user whose locale is Turkish: the language name comes from the locale the environment
// names, and start-up turns it into the language of the catalogue folder "tr".
TEST(SystemLanguage, FromTheUsersLocale) {
    const test::ScopedSystemLocale turkish("tr_TR");
    ASSERT_TRUE(turkish.ok()) << "could not generate and set the tr_TR.UTF-8 locale (is the locales package installed?)";
    EXPECT_EQ(system_language_name(), "tr_TR");

    test::TempDir locale_dir;
    fs::create_directories(locale_dir / "tr");
    std::ostringstream out;
    EXPECT_EQ(settle_lang_code(Json::object(), locale_dir.path(), LanguageProbe::system(), out), "tr");
    EXPECT_EQ(out.str(), "");

    setenv("LC_ALL", "C", 1);  // put back with the rest when `turkish` goes
    EXPECT_EQ(system_language_name(), "") << "the C locale names no language";
}

}  // namespace
}  // namespace velmo::platform
