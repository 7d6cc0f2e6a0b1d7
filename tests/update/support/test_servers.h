// Servers and client options shared by the update tests.
#pragma once

#include <memory>
#include <string>

#include "app/update/https_client.h"
#include "tests/update/support/https_test_server.h"

namespace velmo::test {

inline TestCertificates test_certificates() { return {VELMO_TEST_CERT_DIR}; }

// Client options that trust the tests' own authority (and nothing else).
inline HttpsOptions trust_test_authority() { return {.ca_file = test_certificates().ca()}; }

// A server with a certificate for 127.0.0.1 from the tests' authority.
inline std::unique_ptr<HttpsTestServer> start_trusted_server() {
    const auto certs = test_certificates();
    return std::make_unique<HttpsTestServer>(certs.server_cert(), certs.server_key());
}

// An address on 127.0.0.1 where nothing listens (a port that a server has just given up).
inline std::string url_nobody_listens_at(const std::string& path) {
    return start_trusted_server()->url(path);
}

}  // namespace velmo::test
