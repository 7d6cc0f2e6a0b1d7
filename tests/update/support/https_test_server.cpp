#include "tests/update/support/https_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace velmo::test {

namespace {

// Takes only the oldest error from OpenSSL's queue; ERR_error_string_n truncates the text to the
// buffer and terminates it.
std::string ssl_error_text() {
    char buf[256];
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    return buf;
}

// Loops because SSL_write may send less than asked. Each call is capped at 1 MiB so the size fits
// an int. It returns false at the first failed write, for example when the client has hung up.
bool write_all(SSL* ssl, const char* data, std::size_t size) {
    while (size > 0) {
        const int n = SSL_write(ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

HttpsTestServer::HttpsTestServer(const std::filesystem::path& cert_file, const std::filesystem::path& key_file) {
    // A client that hangs up early must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) throw std::runtime_error("SSL_CTX_new: " + ssl_error_text());
    ctx_ = ctx;
    if (SSL_CTX_use_certificate_chain_file(ctx, cert_file.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key_file.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot load " + cert_file.string() + ": " + ssl_error_text());

    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves port 0, so bind lets the system pick a free port, and getsockname
    // then reads the chosen port back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_fd_, 16) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wake_pipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    // The thread starts last, once listen_fd_ and wake_pipe_ are open, because serve() polls both
    // of them.
    thread_ = std::thread([this] { serve(); });
}

HttpsTestServer::~HttpsTestServer() {
    // The byte makes poll in serve() report the pipe, which ends its loop. A handle() already
    // running finishes first, because the pipe is checked only between connections.
    if (thread_.joinable()) {
        const char c = 'x';
        [[maybe_unused]] auto n = ::write(wake_pipe_[1], &c, 1);
        thread_.join();
    }
    for (int fd : {listen_fd_, wake_pipe_[0], wake_pipe_[1]})
        if (fd >= 0) ::close(fd);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void HttpsTestServer::count_requests_in(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    requests_file_ = std::move(file);
}

void HttpsTestServer::route(const std::string& path, ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

int HttpsTestServer::requests() const { return requests_; }

// Uses the address rather than a name, since the socket is bound only to 127.0.0.1.
std::string HttpsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpsTestServer::serve() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Connections are served one after another on this thread, so a slow scripted answer
        // delays the next client.
        handle(fd);
        ::close(fd);
    }
}

void HttpsTestServer::handle(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    std::string request;
    if (SSL_accept(ssl) == 1) {
        char buf[4096];
        // Reads only up to the end of the head; any body is left unread. A failed handshake leaves
        // request empty, so the request is neither counted nor answered.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
    }
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the path "/a" (start 4, length
    // 2). With no space at all, first_blank + 1 wraps to 0, second_blank is npos too, and the
    // check below rejects the request.
    const auto first_blank = request.find(' ');
    const auto second_blank = request.find(' ', first_blank + 1);
    if (request.find("\r\n\r\n") != std::string::npos && first_blank != std::string::npos &&
        second_blank != std::string::npos) {
        const int count = ++requests_;
        const std::string path = request.substr(first_blank + 1, second_blank - first_blank - 1);
        ScriptedResponse r;
        {
            std::lock_guard lock(mutex_);
            // The count goes to a .part file that is then renamed over requests_file_, so another
            // process reading it sees a whole number. It is written before the answer goes out.
            if (!requests_file_.empty()) {
                std::filesystem::path part = requests_file_;
                part += ".part";
                std::ofstream(part) << count;
                std::filesystem::rename(part, requests_file_);
            }
            const auto it = routes_.find(path);
            // The route is copied so the lock is released before the slow writes below.
            if (it != routes_.end()) r = it->second;
            else r = ScriptedResponse{.status = "404 Not Found", .headers = {"Content-Length: 0"}};
        }
        std::string head = "HTTP/1.1 " + r.status + "\r\n";
        for (const auto& h : r.headers) head += h + "\r\n";
        head += "Connection: close\r\n\r\n";
        bool ok = write_all(ssl, head.data(), head.size());
        for (const auto& piece : r.pieces) {
            if (!ok) break;
            // The pause also comes before the first piece, so each piece can reach the client in a
            // separate read.
            if (r.pause.count() > 0) std::this_thread::sleep_for(r.pause);
            ok = write_all(ssl, piece.data(), piece.size());
        }
        if (ok && r.generated_bytes > 0) {
            std::vector<char> block(256 * 1024);
            for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
            // The same index-derived block is resent in chunks of at most 256 KiB; for example,
            // 600 KiB goes out as 256, 256 and 88 KiB.
            for (std::uint64_t left = r.generated_bytes; ok && left > 0;) {
                const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
                ok = write_all(ssl, block.data(), n);
                left -= n;
            }
        }
        // The TLS close is sent only when every write succeeded.
        if (ok) SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}

}  // namespace velmo::test
