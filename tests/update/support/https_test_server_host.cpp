// The tests' HTTPS server as a program of its own, for the Windows tests under Wine (see
// https_test_server_wine.cpp), which start it and talk to it through files in a folder:
//
//   https_test_server_host FOLDER CERT_FILE KEY_FILE
//
// FOLDER/port         written once the server listens: its port on 127.0.0.1
// FOLDER/route-N      a route to add (N = 0, 1, ...; see route_file.h); answered by route-N.done
// FOLDER/requests     the number of requests so far, written before each is answered
// FOLDER/stop         ends the server; FOLDER/stopped is written once its port is free
//
// It also ends when FOLDER goes away or after ten minutes, so that a test program that died
// leaves nothing running for long.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/update/support/https_test_server.h"
#include "tests/update/support/route_file.h"

namespace fs = std::filesystem;
using namespace velmo::test;

namespace {

void write_file(const fs::path& path, const std::string& text) {
    fs::path part = path;
    part += ".part";
    std::ofstream(part, std::ios::binary) << text;
    fs::rename(part, path);
}

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER CERT_FILE KEY_FILE\n", argv[0]);
        return 2;
    }
    // Wine hands a Unix program the standard streams of the test, whose runner would wait for
    // them to close.
    std::freopen("/dev/null", "r", stdin);
    std::freopen("/dev/null", "w", stdout);
    const fs::path dir = argv[1];
    std::freopen((dir / "log").c_str(), "w", stderr);
    try {
        std::optional<HttpsTestServer> server;
        server.emplace(argv[2], argv[3]);
        server->count_requests_in(dir / "requests");
        write_file(dir / "port", std::to_string(server->port()));

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        for (int next = 0; std::chrono::steady_clock::now() < deadline;) {
            const fs::path route = dir / ("route-" + std::to_string(next));
            if (const auto text = read_file(route)) {
                auto [path, response] = parse_route_file(*text);
                server->route(path, std::move(response));
                write_file(dir / ("route-" + std::to_string(next) + ".done"), "");
                ++next;
                continue;
            }
            std::error_code ec;
            if (fs::exists(dir / "stop", ec) || !fs::is_directory(dir, ec)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        server.reset();
        std::error_code ec;
        if (fs::is_directory(dir, ec)) write_file(dir / "stopped", "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "https_test_server_host: %s\n", e.what());
        return 1;
    }
}
