#include "app/update/https_client.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "app/update/port/tls_backend.h"

namespace velmo {

namespace {

constexpr long READ_SIZE = 8192;
// Guards against a redirect loop; real servers need one or two hops.
constexpr long MAX_REDIRECTS = 20;

bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

std::string_view strip_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

void global_init() {
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw HttpsError(fmt::format("Cannot start the HTTPS client: {}", curl_easy_strerror(result)));
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

// What the callbacks share during one transfer.
struct Transfer {
    CURL* curl = nullptr;
    const std::string* url = nullptr;
    const HttpsHandlers* handlers = nullptr;
    ResponseHead head;
    std::string status_line;  // "404 Not Found" of the response being received
    // The next header line is a response's first: its status line. A line that begins with
    // "HTTP/" anywhere else is an ordinary (if odd) header line.
    bool at_response_start = true;
    bool headers_complete = false;
    bool in_final_body = false;
    std::exception_ptr error;
};

std::string status_error(const std::string& url, std::string status_line, long status) {
    if (status_line.empty()) status_line = std::to_string(status);
    return fmt::format("{}: the server answered with the status {}", url, status_line);
}

void on_header_line(Transfer& t, std::string_view raw) {
    const std::string_view line = strip_line_end(raw);
    const bool is_status_line = t.at_response_start && line.starts_with("HTTP/");
    t.at_response_start = false;
    if (is_status_line) {
        // A new response begins (interim, redirect or final): forget the previous one.
        t.head = ResponseHead{};
        t.headers_complete = false;
        t.in_final_body = false;
        const auto blank = line.find(' ');
        t.status_line = blank == std::string_view::npos ? "" : std::string(line.substr(blank + 1));
        while (!t.status_line.empty() && t.status_line.back() == ' ') t.status_line.pop_back();
        return;
    }
    // Trailer lines after a chunked body come through here too; they are not headers.
    if (t.headers_complete) return;
    if (!line.empty()) {
        const auto colon = line.find(':');
        if (colon != std::string_view::npos)
            t.head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 1)));
        return;
    }
    // End of one response's headers. Interim (1xx) and redirect responses are followed by
    // another response; only a 2xx answer is handed on, and an error status ends the
    // transfer here, before its body is read.
    t.headers_complete = true;
    long status = 0;
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    t.head.status = status;
    if (status >= 400) throw HttpsError(status_error(*t.url, t.status_line, status));
    if (status >= 200 && status < 300) {
        t.in_final_body = true;
        if (t.handlers->on_head) t.handlers->on_head(t.head);
    } else {
        t.at_response_start = true;
    }
}

size_t header_callback(char* buffer, size_t size, size_t count, void* userdata) {
    auto& t = *static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    try {
        on_header_line(t, std::string_view(buffer, n));
        return n;
    } catch (...) {
        t.error = std::current_exception();
        return 0;  // any other count makes libcurl end the transfer
    }
}

size_t write_callback(char* buffer, size_t size, size_t count, void* userdata) {
    auto& t = *static_cast<Transfer*>(userdata);
    const size_t n = size * count;
    if (!t.in_final_body) return n;  // the body of a redirect
    try {
        if (t.handlers->on_body) t.handlers->on_body(std::string_view(buffer, n));
        return n;
    } catch (...) {
        t.error = std::current_exception();
        return 0;
    }
}

template <typename T>
void set_option(CURL* curl, CURLoption option, T value, const char* what) {
    const CURLcode rc = curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK)
        throw HttpsError(fmt::format("Cannot set up the HTTPS client ({}): {}", what, curl_easy_strerror(rc)));
}

}  // namespace

const std::string* ResponseHead::find(std::string_view name) const {
    const std::string* found = nullptr;
    for (const auto& [key, value] : headers)
        if (equals_ascii_nocase(key, name)) found = &value;
    return found;
}

void https_get(const std::string& url, const HttpsHandlers& handlers, const HttpsOptions& options) {
    global_init();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) throw HttpsError("Cannot start the HTTPS client: out of memory");
    CURL* curl = easy.get();

    Transfer t;
    t.curl = curl;
    t.url = &url;
    t.handlers = &handlers;
    char error_text[CURL_ERROR_SIZE] = {};
    const std::string ca_file = options.ca_file.string();

    set_option(curl, CURLOPT_ERRORBUFFER, error_text, "error buffer");
    set_option(curl, CURLOPT_URL, url.c_str(), "URL");
    set_option(curl, CURLOPT_HTTPGET, 1L, "GET");
    set_option(curl, CURLOPT_PROTOCOLS_STR, "https", "protocols");
    set_option(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https", "redirect protocols");
    set_option(curl, CURLOPT_FOLLOWLOCATION, 1L, "redirects");
    set_option(curl, CURLOPT_MAXREDIRS, MAX_REDIRECTS, "redirect limit");
    set_option(curl, CURLOPT_SSL_VERIFYPEER, 1L, "certificate check");
    set_option(curl, CURLOPT_SSL_VERIFYHOST, 2L, "host name check");
    // Windows' TLS (Schannel) also asks whether the server's certificate has been revoked, and
    // by default refuses a certificate whose revocation cannot be checked: one that names no
    // revocation list, or whose list the network in between does not let through. Best effort
    // still refuses a certificate known to be revoked, but lets such a download go on, as
    // browsers do. (OpenSSL builds check no revocation at all.)
    long ssl_options = CURLSSLOPT_REVOKE_BEST_EFFORT;
    if (!ca_file.empty()) {
        set_option(curl, CURLOPT_CAINFO, ca_file.c_str(), "certificate file");
        // Only the file: no folder of authorities besides it.
        if (tls_backend::HAS_AUTHORITY_FOLDER)
            set_option(curl, CURLOPT_CAPATH, static_cast<const char*>(nullptr), "certificate folder");
    } else {
        ssl_options |= tls_backend::SYSTEM_AUTHORITIES_OPTION;
    }
    set_option(curl, CURLOPT_SSL_OPTIONS, ssl_options, "certificate checks");
    // A proxy's own answer to CONNECT is not a response of the server.
    set_option(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L, "proxy headers");
    set_option(curl, CURLOPT_BUFFERSIZE, READ_SIZE, "read size");
    set_option(curl, CURLOPT_HEADERFUNCTION, header_callback, "header callback");
    set_option(curl, CURLOPT_HEADERDATA, static_cast<void*>(&t), "header callback");
    set_option(curl, CURLOPT_WRITEFUNCTION, write_callback, "body callback");
    set_option(curl, CURLOPT_WRITEDATA, static_cast<void*>(&t), "body callback");

    const CURLcode rc = curl_easy_perform(curl);
    if (t.error) std::rethrow_exception(t.error);
    if (rc != CURLE_OK) {
        const std::string detail = error_text[0] ? std::string(error_text) : std::string(curl_easy_strerror(rc));
        throw HttpsError(fmt::format("{}: {}", url, detail));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) throw HttpsError(status_error(url, t.status_line, status));
}

std::string https_get_body(const std::string& url, const HttpsOptions& options) {
    std::string body;
    https_get(url, {.on_head = {}, .on_body = [&](std::string_view piece) { body.append(piece); }}, options);
    return body;
}

}  // namespace velmo
