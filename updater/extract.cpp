#include "updater/extract.h"

#include <fmt/format.h>
#include <zip.h>

#include <memory>
#include <system_error>
#include <vector>

#include "updater/member_path.h"
#include "updater/platform.h"
#include "updater/random_name.h"

namespace velmo::updater {
namespace fs = std::filesystem;

namespace {

// A member that could not be written; caught per member to decide between skipping and failing.
class MemberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t* member) const { zip_fclose(member); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using MemberReader = std::unique_ptr<zip_file_t, MemberCloser>;

std::string zip_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

Archive open_archive(const fs::path& zip_path) {
    int code = 0;
    zip_t* archive =
        zip_open(platform::path_to_utf8(zip_path).c_str(), ZIP_RDONLY, &code);
    if (!archive)
        throw ExtractError("cannot open the update archive " + platform::path_to_utf8(zip_path) +
                           ": " + zip_error_text(code));
    return Archive(archive);
}

// The POSIX mode of a member's file. A file that replaces another keeps the mode that its owner
// gave the old one; a new file gets the usual 0644, or 0755 when an archiver on Unix marked it
// executable by its owner. Stored modes are not taken as they stand: 0666 or 0777 would let
// anyone change the installed program, and 0600, the default of several ZIP writers, would leave
// a new program that cannot be started.
unsigned mode_for(zip_t* archive, zip_uint64_t index, const fs::path& target) {
    const int existing = platform::permission_bits_of(target);
    if (existing >= 0) return static_cast<unsigned>(existing);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    const bool executable =
        zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0100) != 0;
    return executable ? 0755 : 0644;
}

[[noreturn]] void throw_damaged(const std::string& why) {
    throw MemberError("the member is damaged: " + why);
}

class Extractor {
public:
    explicit Extractor(zip_t* archive) : archive_(archive), buffer_(256 * 1024) {}

    void write_file(zip_uint64_t index, const fs::path& target) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) != 0) throw MemberError(zip_strerror(archive_));
        if ((stat.valid & ZIP_STAT_SIZE) == 0) throw_damaged("its size is not recorded");
        const zip_uint64_t declared = stat.size;

        // Opening first: an encrypted member or an unsupported method fails before anything
        // is created on disk.
        MemberReader member(zip_fopen_index(archive_, index, 0));
        if (!member) throw MemberError(zip_strerror(archive_));

        fs::create_directories(target.parent_path());
        platform::NewFile temp(target.parent_path() / (".update-" + random_hex_digits(16) + ".tmp"));
        // The reader does not stop at the declared size, and a small archive can inflate to
        // gigabytes: asking for at most one byte more than is left shows such a member without
        // inflating or writing any further.
        zip_uint64_t total = 0;
        for (;;) {
            const zip_uint64_t left = declared - total;
            const std::size_t wanted =
                left < buffer_.size() ? static_cast<std::size_t>(left) + 1 : buffer_.size();
            const zip_int64_t n = zip_fread(member.get(), buffer_.data(), wanted);
            if (n < 0) {
                const int code = zip_error_code_zip(zip_file_get_error(member.get()));
                if (code == ZIP_ER_CRC || code == ZIP_ER_COMPRESSED_DATA)
                    throw_damaged(zip_file_strerror(member.get()));
                throw MemberError(zip_file_strerror(member.get()));
            }
            if (n == 0) break;
            if (static_cast<zip_uint64_t>(n) > left)
                throw_damaged(
                    fmt::format("it holds more than the {} bytes that the archive declares", declared));
            temp.write(buffer_.data(), static_cast<std::size_t>(n));
            total += static_cast<zip_uint64_t>(n);
        }
        if (total != declared)
            throw_damaged(
                fmt::format("it holds {} of the {} bytes that the archive declares", total, declared));
        // A wrong checksum shows only at the member's end, after every byte went to the
        // temporary file, which is why the target is replaced only now.
        const int rc = zip_fclose(member.release());
        if (rc != 0) throw MemberError(zip_error_text(rc));
        temp.close();

        try {
            platform::set_permission_bits(temp.path(), mode_for(archive_, index, target));
            platform::replace_file(temp.path(), target);
        } catch (...) {
            std::error_code ignored;
            fs::remove(temp.path(), ignored);
            throw;
        }
    }

private:
    zip_t* archive_;
    std::vector<char> buffer_;
};

}  // namespace

void extract_archive(const fs::path& zip_path, const fs::path& extract_dir,
                     std::string_view own_file_name,
                     const std::function<void(const std::string&)>& on_skipped_self) {
    const Archive archive = open_archive(zip_path);
    Extractor extractor(archive.get());
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* stored = zip_get_name(archive.get(), index, 0);
        if (!stored)
            throw ExtractError("cannot read the name of member " + std::to_string(i + 1) +
                               " of the update archive: " + zip_strerror(archive.get()));
        const std::string stored_name = stored;
        const MemberPath member = sanitize_member_name(stored_name);
        if (member.parts.empty()) continue;  // nothing of the name is left to write to

        try {
            const fs::path relative = platform::path_from_utf8(join_parts(member.parts));
            if (relative.has_root_name() || relative.has_root_directory())
                throw MemberError("the name is not a relative path");
            const fs::path target = extract_dir / relative;
            if (member.is_folder) {
                fs::create_directories(target);
            } else {
                extractor.write_file(index, target);
            }
        } catch (const std::exception& e) {
            if (member.parts.back() == own_file_name) {
                on_skipped_self(stored_name);
                continue;
            }
            throw ExtractError("cannot unpack " + stored_name + ": " + e.what());
        }
    }
}

}  // namespace velmo::updater
