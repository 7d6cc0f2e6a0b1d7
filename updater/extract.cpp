#include "updater/extract.h"

#include <zip.h>

#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "updater/member_path.h"
#include "updater/platform.h"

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
        zip_open(platform::path_to_utf8(zip_path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw ExtractError("cannot open the update archive " + platform::path_to_utf8(zip_path) +
                           ": " + zip_error_text(code));
    return Archive(archive);
}

// The permission bits to give the new file: the ones stored by an archiver on Unix, else those
// of the file it replaces (as writing over it in place would keep them); -1 for the default.
int wanted_permission_bits(zip_t* archive, zip_uint64_t index, const fs::path& target) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const unsigned bits = (attributes >> 16) & 0777;
        if (bits != 0) return static_cast<int>(bits);
    }
    return platform::permission_bits_of(target);
}

class Extractor {
public:
    explicit Extractor(zip_t* archive) : archive_(archive), buffer_(256 * 1024) {
        std::random_device seed;
        random_.seed((std::uint64_t{seed()} << 32) | seed());
    }

    void write_file(zip_uint64_t index, const fs::path& target) {
        // Opening first: an encrypted member or an unsupported method fails before anything
        // is created on disk.
        MemberReader member(zip_fopen_index(archive_, index, 0));
        if (!member) throw MemberError(zip_strerror(archive_));

        fs::create_directories(target.parent_path());
        platform::NewFile temp(temp_path_beside(target));
        for (;;) {
            const zip_int64_t n = zip_fread(member.get(), buffer_.data(), buffer_.size());
            if (n < 0) throw MemberError(zip_file_strerror(member.get()));
            if (n == 0) break;
            temp.write(buffer_.data(), static_cast<std::size_t>(n));
        }
        // The checksum is compared only here, after every byte went to the temporary file.
        const int rc = zip_fclose(member.release());
        if (rc != 0) throw MemberError(zip_error_text(rc));
        temp.close();

        try {
            const int bits = wanted_permission_bits(archive_, index, target);
            if (bits >= 0) platform::set_permission_bits(temp.path(), static_cast<unsigned>(bits));
            platform::replace_file(temp.path(), target);
        } catch (...) {
            std::error_code ignored;
            fs::remove(temp.path(), ignored);
            throw;
        }
    }

private:
    fs::path temp_path_beside(const fs::path& target) {
        static constexpr char HEX[] = "0123456789abcdef";
        std::string name = ".update-";
        std::uint64_t r = random_();
        for (int i = 0; i < 16; ++i, r >>= 4) name += HEX[r & 15];
        return target.parent_path() / (name + ".tmp");
    }

    zip_t* archive_;
    std::vector<char> buffer_;
    std::mt19937_64 random_;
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
