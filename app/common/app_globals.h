// Constants of app and the values that start-up settles once for the whole run.
#pragma once

#include <filesystem>
#include <string>

namespace velmo {

inline constexpr const char* APP_VERSION = "1.0.0";
// Domain of the program's message catalogue.
inline constexpr const char* APP_NAME = "velmora";
// The update server's base address is a build setting (VELMO_UPDATE_SERVER).
inline const std::string VERSION_URL = std::string(VELMO_UPDATE_SERVER) + "/apps/exam/version.txt";
inline const std::string DOWNLOAD_URL = std::string(VELMO_UPDATE_SERVER) + "/apps/exam/app.zip";

// Set by start-up before any window exists; read-only afterwards.
extern std::filesystem::path LOCALE_DIR;  // <program folder>/locale
extern std::filesystem::path DOC_DIR;     // <program folder>/doc
extern std::string lang_code;             // "en", "tr", or a configured code taken as it is
extern std::string BLANK_CHOICE_TEXT;     // first entry of the answer box

}  // namespace velmo
