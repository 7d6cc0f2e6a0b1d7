// A system locale for tests (POSIX): generated into a private folder, so that the machine
// need not have it installed (package `locales` brings localedef and the locale sources).
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace velmo::test {

// Until destroyed, the process runs in the UTF-8 locale `name` (such as "tr_TR") as if the user
// had chosen it: LC_ALL names it (the environment that programs read the user's locale from)
// and is in force, LOCPATH points at the generated locale, and LANGUAGE is unset (it would take
// precedence over the locale's language for messages).
class ScopedSystemLocale {
public:
    explicit ScopedSystemLocale(const std::string& name)
        : locale_(name + ".UTF-8"), saved_(std::setlocale(LC_ALL, nullptr)) {
        const std::string command = "localedef -i " + name + " -f UTF-8 '" + (dir_ / locale_).string() + "'";
        // localedef also ends with status 1 after mere warnings: the folder tells.
        (void)std::system(command.c_str());
        for (const char* var : {"LOCPATH", "LANGUAGE", "LC_ALL"}) {
            const char* value = std::getenv(var);
            saved_env_.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("LOCPATH", dir_.path().c_str(), 1);
        unsetenv("LANGUAGE");
        setenv("LC_ALL", locale_.c_str(), 1);
        ok_ = std::filesystem::is_directory(dir_ / locale_) && std::setlocale(LC_ALL, locale_.c_str()) != nullptr;
    }
    ~ScopedSystemLocale() {
        std::setlocale(LC_ALL, saved_.c_str());
        for (const auto& [var, value] : saved_env_) {
            if (value) setenv(var.c_str(), value->c_str(), 1);
            else unsetenv(var.c_str());
        }
    }
    ScopedSystemLocale(const ScopedSystemLocale&) = delete;
    ScopedSystemLocale& operator=(const ScopedSystemLocale&) = delete;

    // The locale was generated and is in force.
    bool ok() const { return ok_; }

private:
    TempDir dir_;
    std::string locale_;
    std::string saved_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
    bool ok_ = false;
};

}  // namespace velmo::test
