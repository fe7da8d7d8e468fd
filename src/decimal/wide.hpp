#pragma once
// The integers that decimal conversion and rendering are built on: the powers of ten, and the
// 128-bit unsigned type where the compiler has one (32-bit targets take the exact paths instead).
#include <array>
#include <cstddef>
#include <cstdint>

namespace pondera {

// 10^0 to 10^19, every power of ten below 2^64.
inline constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();

#ifdef __SIZEOF_INT128__
#define PONDERA_HAS_UINT128 1
__extension__ typedef unsigned __int128 Uint128;

// 10^0 to 10^38, every power of ten below 2^128.
inline constexpr auto kWidePowersOfTen = [] {
    std::array<Uint128, 39> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}();
#endif

}  // namespace pondera
