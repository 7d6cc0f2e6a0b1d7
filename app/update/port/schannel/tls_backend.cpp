#include "app/update/port/tls_backend.h"

#include <curl/curl.h>

namespace velmo::tls_backend {

const bool HAS_AUTHORITY_FOLDER = false;
// Windows keeps the trusted authorities in the system's certificate store.
const long SYSTEM_AUTHORITIES_OPTION = CURLSSLOPT_NATIVE_CA;

}  // namespace velmo::tls_backend
