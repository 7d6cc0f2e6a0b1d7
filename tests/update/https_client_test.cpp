/*
 * Tests https_get and https_get_body against the local test server: bodies sent in pieces, chunked
 * bodies with trailers, error statuses, which line counts as the status line, redirects, refusal
 * of plain HTTP and certificate checks. https_get hands the response head to on_head and then the
 * body piece by piece to on_body; the tests collect both and compare them. Certificate tests start
 * a second server with another certificate and check with requests() that no request reached it,
 * since the handshake fails first.
 */
#include "app/update/https_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/wine.h"
#include "tests/update/support/test_servers.h"

namespace velmo {
namespace {

using test::ScriptedResponse;
using ::testing::HasSubstr;

// How the TLS library names a refused certificate: OpenSSL, or Windows' Schannel.
#ifdef _WIN32
const char* const UNTRUSTED_AUTHORITY = "CERT_TRUST_IS_UNTRUSTED_ROOT";
const char* const OTHER_HOST = "failed to match connection hostname";
#else
const char* const UNTRUSTED_AUTHORITY = "certificate";
const char* const OTHER_HOST = "host name";
#endif

class HttpsClientTest : public ::testing::Test {
protected:
    std::unique_ptr<test::HttpsTestServer> server = test::start_trusted_server();
    HttpsOptions trusted = test::trust_test_authority();

    // Returns the HttpsError's message, or "(no error)" so that a matcher shows a readable
    // mismatch when nothing was thrown; other exception types pass through.
    std::string error_of(const std::string& url, const HttpsOptions& options) {
        try {
            https_get_body(url, options);
        } catch (const HttpsError& e) {
            return e.what();
        }
        return "(no error)";
    }

    struct Answer {
        ResponseHead head;  // as handed to on_head
        std::string body;
    };
    // The head is copied as on_head receives it and the body is joined from every on_body piece.
    Answer get(const std::string& path) {
        Answer answer;
        https_get(server->url(path),
                  {.on_head = [&](const ResponseHead& h) { answer.head = h; },
                   .on_body = [&](std::string_view piece) { answer.body.append(piece); }},
                  trusted);
        return answer;
    }
};

TEST_F(HttpsClientTest, ReadsTheWholeBodyInPieces) {
    ScriptedResponse r;
    r.headers = {"Content-Length: 9"};
    r.pieces = {"abc", "def", "ghi"};
    server->route("/v", r);
    // Three separately sent pieces come back as one body.
    EXPECT_EQ(https_get_body(server->url("/v"), trusted), "abcdefghi");
}

// The pieces decode to "abc" and "de"; the trailer line after the zero-size chunk must not be
// taken as a second head, so on_head runs once.
TEST_F(HttpsClientTest, TrailersOfAChunkedBodyAreNoSecondAnswer) {
    server->route("/v", {.headers = {"Transfer-Encoding: chunked", "Trailer: X-Check"},
                         .pieces = {"3\r\nabc\r\n", "2\r\nde\r\n0\r\nX-Check: 1\r\n\r\n"}});
    int heads = 0;
    std::string body;
    https_get(server->url("/v"),
              {.on_head = [&](const ResponseHead&) { ++heads; },
               .on_body = [&](std::string_view piece) { body.append(piece); }},
              trusted);
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(body, "abcde");
}

// On an error status neither handler runs, and the message holds both the status text and the URL.
TEST_F(HttpsClientTest, ErrorStatusIsAnErrorAndItsBodyIsNotDelivered) {
    for (const std::string status : {"404 Not Found", "500 Internal Server Error", "403 Forbidden"}) {
        server->route("/v", {.status = status, .headers = {"Content-Length: 4"}, .pieces = {"oops"}});
        bool head_seen = false, body_seen = false;
        try {
            https_get(server->url("/v"),
                      {.on_head = [&](const ResponseHead&) { head_seen = true; },
                       .on_body = [&](std::string_view) { body_seen = true; }},
                      trusted);
            ADD_FAILURE() << status;
        } catch (const HttpsError& e) {
            EXPECT_THAT(e.what(), HasSubstr(status));
            EXPECT_THAT(e.what(), HasSubstr(server->url("/v")));
        }
        EXPECT_FALSE(head_seen);
        EXPECT_FALSE(body_seen);
    }
}

// Header lines beginning with "HTTP/" must not be taken as a status line: a 404 still reports 404,
// and a 200 keeps its status and the headers on both sides of such a line.
TEST_F(HttpsClientTest, OnlyTheFirstLineOfAResponseIsItsStatusLine) {
    // An error keeps its own status line, whatever a later header line looks like.
    for (const std::string odd : {"HTTP/2:x", "HTTP/1.1 200 OK: x"}) {
        server->route("/v", {.status = "404 Not Found", .headers = {odd, "Content-Length: 0"}});
        EXPECT_THAT(error_of(server->url("/v"), trusted),
                    ::testing::EndsWith(": the server answered with the status 404 Not Found"))
            << odd;
    }
    // A success keeps the headers before such a line.
    server->route("/v", {.headers = {"X-Before: 1", "HTTP/1.1 500 Oops: x", "X-After: 2", "Content-Length: 2"},
                         .pieces = {"ok"}});
    const Answer answer = get("/v");
    EXPECT_EQ(answer.body, "ok");
    EXPECT_EQ(answer.head.status, 200);
    EXPECT_NE(answer.head.find("X-Before"), nullptr);
    EXPECT_NE(answer.head.find("X-After"), nullptr);
}

// Only the final response reaches the handlers: the redirect's body "moved" and its X-Hop header
// are dropped. The lookup "X-Final" finds "x-final", so header names match regardless of case, and
// the value keeps its leading space.
TEST_F(HttpsClientTest, FollowsHttpsRedirectsAndReportsOnlyTheFinalHeaders) {
    server->route("/old", {.status = "302 Found",
                           .headers = {"Location: " + server->url("/new"), "X-Hop: 1", "Content-Length: 5"},
                           .pieces = {"moved"}});
    server->route("/new", {.headers = {"x-final: yes", "Content-Length: 2"}, .pieces = {"ok"}});
    const Answer answer = get("/old");
    EXPECT_EQ(answer.body, "ok");
    EXPECT_EQ(answer.head.status, 200);
    ASSERT_NE(answer.head.find("X-Final"), nullptr);
    EXPECT_EQ(*answer.head.find("X-Final"), " yes");
    EXPECT_EQ(answer.head.find("X-Hop"), nullptr);
}

// One request in total shows that the plain-HTTP target was never fetched.
TEST_F(HttpsClientTest, RefusesARedirectToPlainHttp) {
    server->route("/v", {.status = "301 Moved Permanently",
                         .headers = {"Location: http://127.0.0.1:" + std::to_string(server->port()) + "/plain",
                                     "Content-Length: 0"}});
    server->route("/plain", ScriptedResponse::ok("1.0.1"));
    EXPECT_THROW(https_get_body(server->url("/v"), trusted), HttpsError);
    EXPECT_EQ(server->requests(), 1);
}

TEST_F(HttpsClientTest, RefusesPlainHttpAddresses) {
    EXPECT_THROW(https_get_body("http://127.0.0.1:" + std::to_string(server->port()) + "/v", trusted), HttpsError);
}

TEST_F(HttpsClientTest, ServerNotListening) {
    EXPECT_THAT(error_of(test::url_nobody_listens_at("/v"), trusted), HasSubstr("connect"));
}

// Zero requests: the connection ends during the handshake, before any request is sent.
TEST_F(HttpsClientTest, CertificateFromAnUntrustedAuthorityFails) {
    const auto certs = test::test_certificates();
    test::HttpsTestServer untrusted(certs.untrusted_cert(), certs.untrusted_key());
    untrusted.route("/v", ScriptedResponse::ok("1.0.1"));
    EXPECT_THAT(error_of(untrusted.url("/v"), trusted), HasSubstr(UNTRUSTED_AUTHORITY));
    EXPECT_EQ(untrusted.requests(), 0);
}

TEST_F(HttpsClientTest, CertificateForAnotherHostFails) {
    const auto certs = test::test_certificates();
    test::HttpsTestServer other(certs.other_host_cert(), certs.other_host_key());
    other.route("/v", ScriptedResponse::ok("1.0.1"));
    EXPECT_THAT(error_of(other.url("/v"), trusted), HasSubstr(OTHER_HOST));
    EXPECT_EQ(other.requests(), 0);
}

// Default options give no trust to the test authority, so the server's certificate is refused.
TEST_F(HttpsClientTest, SystemStoreDoesNotTrustTheTestAuthority) {
    if (test::running_under_wine())
        GTEST_SKIP() << "Wine's Schannel checks no certificate when the check is left to it against "
                        "the system's store (it takes a self-signed one for another host)";
    server->route("/v", ScriptedResponse::ok("1.0.1"));
    EXPECT_THROW(https_get_body(server->url("/v"), HttpsOptions{}), HttpsError);
    EXPECT_EQ(server->requests(), 0);
}

// An exception from on_body comes out of https_get unchanged, and no further piece is delivered
// after it.
TEST_F(HttpsClientTest, ExceptionFromAHandlerEndsTheTransfer) {
    server->route("/v", {.headers = {"Content-Length: 6"}, .pieces = {"abc", "def"}});
    int pieces = 0;
    EXPECT_THROW(https_get(server->url("/v"),
                           {.on_head = {},
                            .on_body = [&](std::string_view) {
                                ++pieces;
                                throw std::logic_error("stop");
                            }},
                           trusted),
                 std::logic_error);
    EXPECT_EQ(pieces, 1);
}

}  // namespace
}  // namespace velmo
