// Where an archive member lands below the folder it is unpacked into.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo::updater {

struct MemberPath {
    // Folder levels and file name below the target folder; empty when nothing of the name
    // is left (the member then has nowhere to go).
    std::vector<std::string> parts;
    // The stored name ends with a separator: the member stands for a folder.
    bool is_folder = false;
};

// Splits a stored member name at "/" and "\" and drops what could lead outside the target
// folder: a drive (one character and ":", as "C:") at the start of any part, and empty, "."
// and ".." parts. What is left is a relative path of plain parts on every platform.
MemberPath sanitize_member_name(std::string_view stored_name);

// The parts joined with "/" (the form used for messages and to build the target path).
std::string join_parts(const std::vector<std::string>& parts);

}  // namespace velmo::updater
