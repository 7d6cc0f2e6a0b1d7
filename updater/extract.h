// Unpacking the update archive over the application folder, member by member.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmo::updater {

// The archive cannot be opened or a member cannot be written. The text says which and why.
class ExtractError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Unpacks every member of the ZIP archive `zip_path` below `extract_dir`, in archive order.
// Each file is written to a temporary file beside its target and renamed over it, so a member
// that fails leaves the old file as it was. A member that yields more or fewer bytes than the
// archive declares for it, or whose checksum does not match, is damaged and fails; reading
// stops as soon as a member goes past its declared size. A member that fails and whose file
// name equals `own_file_name` (exactly) is reported to `on_skipped_self` with its stored name
// and skipped; any other failure throws ExtractError, leaving the members before it written.
void extract_archive(const std::filesystem::path& zip_path,
                     const std::filesystem::path& extract_dir,
                     std::string_view own_file_name,
                     const std::function<void(const std::string& stored_name)>& on_skipped_self);

}  // namespace velmo::updater
