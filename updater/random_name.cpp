/*
 * Draws random lower-case hex digits from a per-thread 64-bit generator, seeded once with two
 * 32-bit values from std::random_device.
 */
#include "updater/random_name.h"

#include <cstdint>
#include <random>

namespace velmo::updater {

std::string random_hex_digits(std::size_t count) {
    static constexpr char HEX[] = "0123456789abcdef";
    thread_local std::mt19937_64 random = [] {
        std::random_device seed;
        return std::mt19937_64((std::uint64_t{seed()} << 32) | seed());
    }();
    std::string digits;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < count; ++i, bits >>= 4) {
        // Each draw gives 16 digits, low nibble first. For example, a count of 20 takes two draws.
        if (i % 16 == 0) bits = random();
        digits += HEX[bits & 15];
    }
    return digits;
}

}  // namespace velmo::updater
