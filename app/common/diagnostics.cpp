/*
 * Writes one diagnostic line, with std::endl flushing it at once.
 */
#include "app/common/diagnostics.h"

namespace velmo {

void print_diagnostic(std::ostream& out, std::string_view line) { out << line << std::endl; }

}  // namespace velmo
