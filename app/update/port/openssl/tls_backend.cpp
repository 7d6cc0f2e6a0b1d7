#include "app/update/port/tls_backend.h"

namespace velmo::tls_backend {

const bool HAS_AUTHORITY_FOLDER = true;
// libcurl is built with the system's bundle of authorities as its default.
const long SYSTEM_AUTHORITIES_OPTION = 0;

}  // namespace velmo::tls_backend
