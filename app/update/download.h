// Streaming the update archive from the server into a file, with progress in percent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/update/https_client.h"

namespace velmo {

// What shows how far the download has come (the progress dialog in the program).
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Called after every read of the body, also when the value has not changed.
    virtual void update(int percent) = 0;
};

// A "Content-Length" value that is not a whole number.
class ContentLengthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bytes asked for per read of the body.
inline constexpr std::size_t DOWNLOAD_CHUNK_SIZE = 8192;

// Reads a "Content-Length" value: decimal digits with optional blanks (spaces, tabs) around
// them. Throws ContentLengthError for anything else ("12a", "", "-1", "+5", a number that
// does not fit in 63 bits).
std::int64_t parse_content_length(std::string_view value);

// (bytes × 100) ÷ total with the fraction dropped; at most 100. `total` must be > 0.
int download_percent(std::uint64_t bytes, std::int64_t total);

// GETs `url` and writes its body to `target` byte for byte. `target` is opened (created or
// emptied) only once the server has answered with success, so a request that fails before
// leaves an existing file untouched; a failure after that leaves what was written. When the
// answer announces a positive length, `progress` gets the percentage after every read.
// Throws HttpsError, ContentLengthError or IoError (file errors); returns the bytes written.
std::uint64_t download_to_file(const std::string& url, const std::filesystem::path& target,
                               ProgressSink& progress, const HttpsOptions& https = {});

}  // namespace velmo
