// What the HTTPS client needs to know of the TLS library beneath libcurl about trusted
// certificate authorities. Each library has its own source in port/<library>/; CMake compiles
// the one that libcurl is built with on the target (Schannel on Windows, OpenSSL elsewhere).
#pragma once

namespace velmo::tls_backend {

// Whether the library also reads a folder of authorities beside a given certificate file, so
// that the client must switch it off to trust the file alone. (Schannel has no such folder,
// and libcurl refuses the option there.)
extern const bool HAS_AUTHORITY_FOLDER;

// The CURLOPT_SSL_OPTIONS bits that make the library trust the system's own authorities when
// no certificate file is given; 0 where it does so by itself.
extern const long SYSTEM_AUTHORITIES_OPTION;

}  // namespace velmo::tls_backend
