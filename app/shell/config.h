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
// A file holding a number that would be written back as another value (see InexactNumber)
// is not rewritten at all and reported the same way: the configuration was read from it,
// and members the program never touches must keep their values.
void save_config(const Json& config_data);

}  // namespace velmo
