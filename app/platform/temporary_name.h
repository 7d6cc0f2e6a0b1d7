// The name of the temporary file that a save writes beside the file it replaces.
#pragma once

#include <random>
#include <string>

namespace velmo::platform {

// A fixed prefix and six random letters: short and of one length, so that it fits in every
// folder where the saved file's own name fits, and never made from that name.
inline std::string temporary_file_name() {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string name = ".velmo-";
    for (int i = 0; i < 6; ++i) name += letters[pick(random)];
    return name;
}

}  // namespace velmo::platform
