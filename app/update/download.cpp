/*
 * Streams an HTTPS body into the update archive. download_to_file gives https_get two handlers:
 * the head handler creates the file and reads Content-Length, and the body handler writes pieces
 * and reports download_percent to the ProgressSink. The file is created only once a 2xx head has
 * arrived. It is closed with its errors checked only after https_get returns normally; on a throw,
 * the destructor closes it without checking.
 */
#include "app/update/download.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "app/common/file_io.h"
#include "app/platform/platform.h"

namespace velmo {

namespace {

// Reads errno, so it must be called right after the failing C call, before anything else can
// change errno.
std::string system_reason() { return std::error_code(errno, std::generic_category()).message(); }

// The archive file: opened late, written piece by piece, closed with its errors checked.
// It is created anew and private, since the temporary folder may be shared with other users
// and the updater reads it back later.
class ArchiveFile {
public:
    explicit ArchiveFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~ArchiveFile() {
        if (out_) std::fclose(out_);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    void open() {
        try {
            out_ = platform::create_private_file(path_);
        } catch (const std::system_error& e) {
            throw IoError(fmt::format("Cannot create '{}': {}", platform::to_utf8(path_), e.code().message()));
        }
    }
    void write(std::string_view bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
            throw IoError(fmt::format("Cannot write '{}': {}", platform::to_utf8(path_), system_reason()));
    }
    void close() {
        if (!out_) return;
        const bool failed = std::fflush(out_) != 0;
        // errno is saved before fclose, which may overwrite it; when both calls fail, the flush's
        // reason is the one reported.
        const int err = errno;
        const bool close_failed = std::fclose(out_) != 0;
        out_ = nullptr;
        if (failed || close_failed)
            throw IoError(fmt::format("Cannot write '{}': {}", platform::to_utf8(path_),
                                      std::error_code(failed ? err : errno, std::generic_category()).message()));
    }

private:
    std::filesystem::path path_;
    std::FILE* out_ = nullptr;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::int64_t parse_content_length(std::string_view value) {
    std::string_view digits = value;
    while (!digits.empty() && is_blank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && is_blank(digits.back())) digits.remove_suffix(1);
    const auto error = [&] {
        return ContentLengthError(fmt::format("The server sent an invalid Content-Length: '{}'", digits));
    };
    // Checked by hand because from_chars accepts a leading '-' for a signed type and stops quietly
    // at other characters; " 42\t" passes as 42, while "+5" and "-1" fail here.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw error();
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // After the digit check, only overflow can fail here: 9223372036854775808 gives
    // result_out_of_range.
    if (ec != std::errc() || end != digits.data() + digits.size()) throw error();
    return n;
}

int download_percent(std::uint64_t bytes, std::int64_t total) {
    const auto t = static_cast<std::uint64_t>(total);
    // Whole and remainder apart, so that bytes × 100 cannot overflow.
    const std::uint64_t percent = (bytes / t) * 100 + (bytes % t) * 100 / t;
    // Example: 3 of 8 bytes gives 0 + 300 / 8 = 37; a body longer than announced, 10 of 8, gives
    // 100 + 200 / 8 = 125, cut to 100.
    return static_cast<int>(std::min<std::uint64_t>(percent, 100));
}

std::uint64_t download_to_file(const std::string& url, const std::filesystem::path& target,
                               ProgressSink& progress, const HttpsOptions& https) {
    ArchiveFile file(target);
    std::int64_t total_size = -1;
    std::uint64_t bytes_so_far = 0;

    HttpsHandlers handlers;
    handlers.on_head = [&](const ResponseHead& head) {
        // Reached only for a 2xx head, so the target is created or emptied no earlier than this;
        // the header value keeps its leading blank, which parse_content_length trims.
        file.open();
        if (const std::string* length = head.find("Content-Length")) total_size = parse_content_length(*length);
    };
    handlers.on_body = [&](std::string_view piece) {
        // libcurl's read size is a request, not a promise: never count more than one
        // chunk per read.
        while (!piece.empty()) {
            const std::string_view read = piece.substr(0, DOWNLOAD_CHUNK_SIZE);
            piece.remove_prefix(read.size());
            file.write(read);
            bytes_so_far += read.size();
            // A 20000-byte piece becomes reads of 8192, 8192 and 3616 bytes, each followed by an
            // update; with no or zero length, total_size stays at or below 0 and nothing is
            // reported.
            if (total_size > 0) progress.update(download_percent(bytes_so_far, total_size));
        }
    };
    https_get(url, handlers, https);
    // Only reached when https_get returned normally, so errors while flushing or closing surface
    // here as IoError.
    file.close();
    return bytes_so_far;
}

}  // namespace velmo
