// Builds ZIP archives for the updater's tests with libzip, the library the updater reads them with.
#pragma once

#include <zip.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo::updater::test {

class ZipBuilder {
public:
    struct FileOptions {
        std::optional<unsigned> unix_mode;  // stored as made on Unix with these permission bits
        const char* password = nullptr;     // AES-256 encrypted with it
        bool stored = false;                // no compression (the bytes appear as they are)
    };

    ZipBuilder& file(std::string name, std::string bytes, FileOptions options) {
        entries_.push_back({std::move(name), std::move(bytes), false, options});
        return *this;
    }
    ZipBuilder& file(std::string name, std::string bytes) { return file(std::move(name), std::move(bytes), FileOptions{}); }
    ZipBuilder& folder(std::string name) {
        entries_.push_back({std::move(name), {}, true, {}});
        return *this;
    }

    void write(const std::filesystem::path& path) const {
        int code = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!archive) throw std::runtime_error("zip_open failed");
        for (const auto& e : entries_) {
            zip_int64_t index;
            if (e.folder) {
                index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
            } else {
                zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
                index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            }
            if (index < 0) throw std::runtime_error(std::string("adding failed: ") + zip_strerror(archive));
            const auto i = static_cast<zip_uint64_t>(index);
            // Without a Unix mode the member looks made on Windows, which stores no permissions.
            if (e.options.unix_mode)
                zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX,
                                                 (0100000u | *e.options.unix_mode) << 16);
            else
                zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_DOS, 0);
            if (e.options.password && zip_file_set_encryption(archive, i, ZIP_EM_AES_256, e.options.password) != 0)
                throw std::runtime_error(std::string("encryption failed: ") + zip_strerror(archive));
            if (e.options.stored) zip_set_file_compression(archive, i, ZIP_CM_STORE, 0);
        }
        if (zip_close(archive) != 0) {
            const std::string why = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("zip_close failed: " + why);
        }
    }

private:
    struct Entry {
        std::string name;
        std::string bytes;
        bool folder;
        FileOptions options;
    };
    std::deque<Entry> entries_;  // libzip reads the bytes at zip_close; they must not move
};

}  // namespace velmo::updater::test
