// GET over HTTPS with libcurl: the server's certificate and host name are always verified,
// only https:// is spoken (redirects included), and no time-out is set beyond what libcurl
// and the system impose.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

// A request that could not be made or failed: no connection, a failed certificate or
// host-name check, a refused redirect, an error status, a broken-off transfer. what() is a
// readable sentence that names the URL.
class HttpsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpsOptions {
    // Certificates to trust instead of the system's store (used by tests with their own
    // authority). Empty: the system's default store.
    std::filesystem::path ca_file;
};

// Status and header lines of the final response.
struct ResponseHead {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // value as sent, blanks kept

    // The value of the last header called `name` (ASCII case ignored), or nullptr.
    const std::string* find(std::string_view name) const;
};

struct HttpsHandlers {
    // Called once, when the headers of the final successful (2xx) response are complete,
    // before any byte of its body. Exceptions thrown here end the request and are passed on.
    std::function<void(const ResponseHead&)> on_head;
    // Called with each piece of the body as it arrives (at most 8192 bytes are asked for per
    // read; the size of a piece is whatever the connection delivered). Exceptions thrown
    // here end the request and are passed on.
    std::function<void(std::string_view)> on_body;
};

// Sends a GET for `url` and streams the final response to `handlers`. Redirects to https://
// addresses are followed. Any final status outside 200..299 is an error. Throws HttpsError,
// or what a handler threw.
void https_get(const std::string& url, const HttpsHandlers& handlers, const HttpsOptions& options = {});

// The whole body of a GET for `url`. Throws HttpsError.
std::string https_get_body(const std::string& url, const HttpsOptions& options = {});

}  // namespace velmo
