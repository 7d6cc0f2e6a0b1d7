/*
 * Defines the run-wide settings; start-up may overwrite these initial values.
 */
#include "app/common/app_globals.h"

namespace velmo {

std::filesystem::path LOCALE_DIR;
std::filesystem::path DOC_DIR;
std::string lang_code = "en";
std::string BLANK_CHOICE_TEXT = "-- Select an Answer --";

}  // namespace velmo
