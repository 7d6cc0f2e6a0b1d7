// A scripted answer as text, for the tests' HTTPS server run as a program of its own: one
// line per item, "path P", "status S", "header H", "piece HEX", "pause MS", "generated N"
// (pieces are hex, as they may hold any bytes).
#pragma once

#include <chrono>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/update/support/https_test_server.h"

namespace velmo::test {

inline std::string route_file_text(const std::string& path, const ScriptedResponse& r) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "path " + path + "\nstatus " + r.status + "\n";
    for (const auto& h : r.headers) text += "header " + h + "\n";
    for (const auto& piece : r.pieces) {
        text += "piece ";
        for (const unsigned char c : piece) {
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        text += "\n";
    }
    text += "pause " + std::to_string(r.pause.count()) + "\n";
    text += "generated " + std::to_string(r.generated_bytes) + "\n";
    return text;
}

inline std::pair<std::string, ScriptedResponse> parse_route_file(const std::string& text) {
    std::pair<std::string, ScriptedResponse> route;
    auto& r = route.second;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto blank = line.find(' ');
        const std::string key = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (key == "path") route.first = value;
        else if (key == "status") r.status = value;
        else if (key == "header") r.headers.push_back(value);
        else if (key == "pause") r.pause = std::chrono::milliseconds(std::stoll(value));
        else if (key == "generated") r.generated_bytes = std::stoull(value);
        else if (key == "piece") {
            std::string piece;
            for (std::size_t i = 0; i + 1 < value.size(); i += 2)
                piece += static_cast<char>(std::stoi(value.substr(i, 2), nullptr, 16));
            r.pieces.push_back(std::move(piece));
        } else {
            throw std::runtime_error("unknown line in a route file: " + line);
        }
    }
    return route;
}

}  // namespace velmo::test
