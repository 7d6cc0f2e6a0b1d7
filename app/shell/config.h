// The configuration file "config.json" in the current working directory.
#pragma once

#include "app/shell/json_text.h"

namespace velmo {

inline constexpr const char* CONFIG_FILE = "config.json";

// The file's JSON object with its members in file order; an empty object when the file is
// missing, unreadable, not valid JSON, or holds a JSON value that is not an object.
Json load_config();

// Writes `config_data` with every non-ASCII character escaped. A failure is reported as the
// line "Error saving config: <reason>" on standard output; the previous file stays intact.
void save_config(const Json& config_data);

}  // namespace velmo
