#pragma once
// The one-pass reading of plain decimals ("-12.5", "6.371e6"), inline for readers of many numbers:
// convertPlainPrefix's work, which conversion.hpp describes.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "decimal/wide.hpp"
#include "portable/bit_cast.hpp"

namespace pondera::plain {

inline constexpr std::size_t kKeptDigits = 18;  // the full conversion's significant digits

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What these functions give where they give no value: a NaN, which no decimal reads as, in a
// register where an optional would pass through memory.
inline constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// 10^0 to 10^22, each exactly a double.
inline constexpr auto kExactPowers = [] {
    std::array<double, 23> powers{};
    powers[0] = 1.0;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10.0;
    }
    return powers;
}();

// 1 / 10^k to rounding, for the correction term below.
inline constexpr auto kInversePowers = [] {
    std::array<double, 23> inverses{};
    for (std::size_t i = 0; i < inverses.size(); ++i) {
        inverses[i] = 1.0 / kExactPowers[i];
    }
    return inverses;
}();

// digits * 10^power from correctly rounded floating-point operations, where that is the value of
// the two roundings too. digits = high + low with high of 53 bits and low below 2^7, each a
// double, as 10^|power| is; an fma gives each step's error to within 2^-53 of itself, so that the
// decimal is known to within 2^-50 of a gap about the result, and the result is taken only where
// the decimal lies well inside half a gap from it: rounding to 64 bits first cannot move it onto
// or across a halfway point. A quotient is a product by the rounded 1/10^|power|: the first
// approximation may be an ulp off, which the correction holds.
[[gnu::always_inline]] inline double floatingPointValue(std::uint64_t digits, long power) {
    if (digits == 0 || power < -22 || power > 22) {
        return kNone;
    }
    const int width = std::bit_width(digits);
    const std::uint64_t lowBits = width > 53 ? digits & ((std::uint64_t{1} << (width - 53)) - 1) : 0;
    const auto high = static_cast<double>(digits - lowBits);
    const auto low = static_cast<double>(lowBits);
    const auto index = static_cast<std::size_t>(power < 0 ? -power : power);
    const double ten = kExactPowers[index];
    double first = 0.0;
    double rest = 0.0;  // the decimal is first + rest
    if (power < 0) {
        const double inverse = kInversePowers[index];
        first = high * inverse;
        rest = (low - std::fma(first, ten, -high)) * inverse;
    } else {
        first = high * ten;
        rest = std::fma(low, ten, std::fma(high, ten, -first));
    }
    const double result = first + rest;
    const double error = (first - result) + rest;  // the decimal less the result
    // The gap to the next double down: the smaller of the two about the result.
    const double gap = result - bitCast<double>(bitCast<std::uint64_t>(result) - 1);
    constexpr double kSafe = 0.49;  // of the gap; half less 2^-11 would do
    return std::fabs(error) < kSafe * gap ? result : kNone;
}

// Eight bytes as one number, the first in the lowest byte, whatever the machine's byte order.
inline std::uint64_t eightBytes(const char* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        for (int k = 7; k >= 0; --k) {
            v = v << 8 | static_cast<unsigned char>(p[k]);
        }
    }
    return v;
}

// Each byte of v that is not a digit, as its top bit.
inline std::uint64_t nonDigitBytes(std::uint64_t v) {
    const std::uint64_t x = v ^ 0x3030303030303030U;  // a digit's byte is now its value
    return (((x & 0x7F7F7F7F7F7F7F7FU) + 0x7676767676767676U) | x) & 0x8080808080808080U;
}

// The value of eight digit values, one a byte, the first in the lowest byte: by pairs, then fours,
// in three multiplications.
inline std::uint64_t eightDigitsValue(std::uint64_t v) {
    v = v * 10 + (v >> 8);
    return ((v & 0x000000FF000000FFU) * (100 + (1000000ULL << 32)) +
            ((v >> 16) & 0x000000FF000000FFU) * (1 + (10000ULL << 32))) >> 32;
}

// The up to eight bytes of text from i, the first in the lowest byte, zeros after the text's end:
// when fewer than eight are left, its last eight shifted down. Nothing read lies outside it.
inline std::uint64_t bytesFrom(std::string_view text, std::size_t i) {
    if (i + 8 <= text.size()) {
        return eightBytes(text.data() + i);
    }
    return eightBytes(text.data() + text.size() - 8) >> (8 * (i + 8 - text.size()));
}

// The digits of text[i..] up to the first other byte, appended to `digits` (modulo 2^64: a caller
// takes no more than 19); their count. Eight bytes at a time: the digits that begin them moved
// to the top bytes, above zeros that count as leading zeros.
[[gnu::always_inline]] inline std::size_t takeDigits(std::string_view text, std::size_t& i, std::uint64_t& digits) {
    const std::size_t start = i;
    if (text.size() < 8) {
        for (; i < text.size() && isDigit(text[i]); ++i) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        return i - start;
    }
    for (;;) {
        if (i >= text.size()) {
            return i - start;
        }
        const std::uint64_t v = bytesFrom(text, i);
        const std::uint64_t others = nonDigitBytes(v);
        const int count = others == 0 ? 8 : std::countr_zero(others) / 8;
        if (count == 0) {
            return i - start;
        }
        const std::uint64_t values = v ^ 0x3030303030303030U;
        digits = digits * kPowersOfTen[static_cast<std::size_t>(count)] +
                 eightDigitsValue(count == 8 ? values : values << (8 * (8 - count)));
        i += static_cast<std::size_t>(count);
        if (count < 8) {
            return i - start;
        }
    }
}

// convertPlainPrefix's value and `used`, or kNone.
[[gnu::always_inline]] inline double decimalPrefix(std::string_view text, std::size_t& used) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        ++i;
    }
    std::uint64_t digits = 0;
    std::size_t count = takeDigits(text, i, digits);
    long power = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fraction = takeDigits(text, i, digits);
        count += fraction;
        power = -static_cast<long>(fraction);
    }
    // Up to 18 digits in all, leading zeros included: each kept, as the full conversion keeps them.
    if (count == 0 || count > kKeptDigits) {
        return kNone;
    }
    const auto finish = [&](std::size_t end) {
        used = end;
        if (digits == 0) {
            return negative ? -0.0 : 0.0;
        }
        const double quick = floatingPointValue(digits, power);
        return negative ? -quick : quick;
    };
    if (i < text.size()) {
        const char c = text[i];
        if (c != 'e' && c != 'E') {
            return finish(i);
        }
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        std::uint64_t exponent = 0;
        const std::size_t exponentDigits = takeDigits(text, i, exponent);
        if (exponentDigits == 0 || exponentDigits > 4) {
            return kNone;
        }
        power += negativeExponent ? -static_cast<long>(exponent) : static_cast<long>(exponent);
    }
    return finish(i);
}

}  // namespace pondera::plain
