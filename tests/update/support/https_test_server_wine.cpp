// HttpsTestServer for the Windows tests under Wine: the build machine's own server program
// (https_test_server_host.cpp, path VELMO_HTTPS_TEST_SERVER_HOST) does the serving; this side
// starts it and talks to it through files in a folder that both see (/tmp, Wine's Z:\tmp).
// Wine starts a Unix program like a Windows one.
#include "tests/update/support/https_test_server.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/update/support/route_file.h"

namespace velmo::test {

namespace {

namespace fs = std::filesystem;

// The Unix path of a file on Wine's drive Z: (the build machine's root).
std::string unix_path(const fs::path& path) {
    std::string text = path.string();
    if (text.size() < 2 || (text[0] != 'Z' && text[0] != 'z') || text[1] != ':')
        throw std::runtime_error("not on Wine's drive Z: " + text);
    text.erase(0, 2);
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::wstring wide(const std::string& text) { return fs::path(text).wstring(); }

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_text(const fs::path& path, const std::string& text) {
    fs::path part = path;
    part += ".part";
    std::ofstream(part, std::ios::binary) << text;
    fs::rename(part, path);
}

void wait_for(const fs::path& path, const char* what) {
    for (int i = 0; i < 2000; ++i) {
        if (fs::exists(path)) return;
        ::Sleep(5);
    }
    throw std::runtime_error(std::string("the test server (https_test_server_host) did not ") + what);
}

}  // namespace

HttpsTestServer::HttpsTestServer(const fs::path& cert_file, const fs::path& key_file) {
    std::random_device random;
    control_dir_ = fs::path("Z:\\tmp") / ("velmo-https-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(control_dir_);

    const std::string program = VELMO_HTTPS_TEST_SERVER_HOST;
    std::wstring command = L"\"" + wide(program) + L"\" \"" + wide(unix_path(control_dir_)) + L"\" \"" +
                           wide(unix_path(cert_file)) + L"\" \"" + wide(unix_path(key_file)) + L"\"";
    const std::wstring application = L"Z:" + wide(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(application.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        throw std::runtime_error("cannot start the test server " + program +
                                 " (scripts/test.sh builds it in the native build)");
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    wait_for(control_dir_ / "port", "start");
    port_ = static_cast<std::uint16_t>(std::stoi(read_text(control_dir_ / "port")));
}

HttpsTestServer::~HttpsTestServer() {
    try {
        write_text(control_dir_ / "stop", "");
        wait_for(control_dir_ / "stopped", "stop");
    } catch (...) {
    }
    std::error_code ignored;
    fs::remove_all(control_dir_, ignored);
}

void HttpsTestServer::route(const std::string& path, ScriptedResponse response) {
    // A client under Wine reads more slowly: 15 ms apart, pieces would reach it as one read.
    if (response.pause.count() > 0) response.pause = std::max(response.pause, std::chrono::milliseconds(100));
    const std::string name = "route-" + std::to_string(routes_sent_++);
    write_text(control_dir_ / name, route_file_text(path, response));
    wait_for(control_dir_ / (name + ".done"), "take a route");
}

// By name: with a certificate file, libcurl's Schannel backend checks the server's names
// itself and knows only DNS names, not the address 127.0.0.1 (the certificate has both).
std::string HttpsTestServer::url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + path;
}

int HttpsTestServer::requests() const {
    const std::string text = read_text(control_dir_ / "requests");
    return text.empty() ? 0 : std::stoi(text);
}

}  // namespace velmo::test
