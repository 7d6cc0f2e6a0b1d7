// Random parts of file names that the updater makes for one run.
#pragma once

#include <cstddef>
#include <string>

namespace velmo::updater {

// `count` random lower-case hexadecimal digits, seeded from the system's random source once
// per thread, so that names made by different runs or threads do not meet.
std::string random_hex_digits(std::size_t count);

}  // namespace velmo::updater
