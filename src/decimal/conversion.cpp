#include "decimal/conversion.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "decimal/bigint.hpp"
#include "decimal/plain_decimal.hpp"
#include "decimal/wide.hpp"
#include "portable/bit_cast.hpp"
#include "portable/shortest_chars.hpp"
#include "portable/feature_clones.hpp"

namespace pondera {
namespace {

constexpr int kSignificantDigits = static_cast<int>(plain::kKeptDigits);
constexpr long kExponentLimit = 100000;  // far beyond any double; keeps the arithmetic in range

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// value = significand * 2^exponent with the significand's top bit at position 63.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

// top * 2^exponent rounded half to even, given the first bit below top and whether any bit after it
// is set.
Extended roundedUp(std::uint64_t top, bool half, bool sticky, int exponent) {
    if (half && (sticky || (top & 1U) != 0)) {
        if (++top == 0) {
            top = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {top, exponent};
}

// Rounds the top 64 bits of `number` half to even; `sticky` tells of non-zero bits below it.
Extended roundTo64(const BigUint& number, bool sticky, int scale) {
    const int length = number.bitLength();
    if (length <= 64) {
        const int shift = 64 - length;
        return {number.low64() << shift, scale - shift};
    }
    const int dropped = length - 64;
    return roundedUp(number.bitsFrom(dropped), number.testBit(dropped - 1),
                     sticky || number.anyBitBelow(dropped - 1), scale + dropped);
}

#ifdef PONDERA_HAS_UINT128

// roundTo64 for a number that fits in 128 bits.
Extended roundTo64(Uint128 number, bool sticky, int scale) {
    const auto high = static_cast<std::uint64_t>(number >> 64);
    const int length = high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(number));
    if (length <= 64) {
        const int shift = 64 - length;
        return {static_cast<std::uint64_t>(number) << shift, scale - shift};
    }
    const int dropped = length - 64;
    return roundedUp(static_cast<std::uint64_t>(number >> dropped), ((number >> (dropped - 1)) & 1U) != 0,
                     sticky || (number & ((Uint128{1} << (dropped - 1)) - 1)) != 0, scale + dropped);
}

// The common case in 128-bit integers: a product below 2^124, or a quotient of 65 bits or more
// whose remainder is the sticky bit (any number of quotient bits beyond 65 rounds the same).
std::optional<Extended> decimalToExtendedFast(std::uint64_t digits, long power) {
    if (power >= 0 && power < static_cast<long>(kPowersOfTen.size())) {
        return roundTo64(Uint128{digits} * kPowersOfTen[static_cast<std::size_t>(power)], false, 0);
    }
    if (power < 0 && power >= -18) {
        const std::uint64_t divisor = kPowersOfTen[static_cast<std::size_t>(-power)];  // below 2^60
        const int shift = 128 - std::bit_width(digits);
        const Uint128 numerator = Uint128{digits} << shift;  // at least 2^127
        return roundTo64(numerator / divisor, numerator % divisor != 0, -shift);
    }
    return std::nullopt;
}
#else
std::optional<Extended> decimalToExtendedFast(std::uint64_t, long) { return std::nullopt; }
#endif

Extended decimalToExtended(std::uint64_t digits, long power) {
    if (const std::optional<Extended> fast = decimalToExtendedFast(digits, power)) {
        return *fast;
    }
    if (power >= 0) {
        BigUint number(digits);
        number.multiplyPowerOfTen(static_cast<int>(power));
        return roundTo64(number, false, 0);
    }
    // Enough leading bits that the quotient has at least 66 of them.
    BigUint numerator(digits);
    const int divisorBits = static_cast<int>(-power * 3322 / 1000) + 4;  // above log2(10^-power)
    const int shift = divisorBits - numerator.bitLength() + 66;
    const int positiveShift = shift > 0 ? shift : 0;
    numerator.shiftLeft(positiveShift);
    const bool exact = numerator.divideByPowerOfTen(static_cast<int>(-power));
    return roundTo64(numerator, !exact, -positiveShift);
}

bool belowLargestDouble(Extended value) {
    const int top = value.exponent + 63;
    constexpr std::uint64_t kLargestSignificand = 0xFFFFFFFFFFFFF800ULL;  // (2^53 - 1) * 2^11
    return top < 1023 || (top == 1023 && value.significand < kLargestSignificand);
}

// The nearest double (half to even), subnormals included; the second of the two roundings.
double extendedToDouble(Extended value) {
    const int top = value.exponent + 63;
    int shift = top >= -1022 ? 11 : -1074 - value.exponent;
    if (shift > 64) {
        return 0.0;
    }
    std::uint64_t kept = shift == 64 ? 0 : value.significand >> shift;
    const bool half = ((value.significand >> (shift - 1)) & 1U) != 0;
    const bool sticky = shift > 1 && (value.significand & ((std::uint64_t{1} << (shift - 1)) - 1)) != 0;
    if (half && (sticky || (kept & 1U) != 0)) {
        ++kept;
    }
    if (top < -1022) {
        return std::ldexp(static_cast<double>(kept), value.exponent + shift);
    }
    // A normal double, built from its fields: 53 bits kept, or 2^53 when rounding carried.
    int exponent = value.exponent + shift + 52;
    if (kept >> 53 != 0) {
        kept >>= 1;
        ++exponent;
    }
    const std::uint64_t fraction = kept & ((std::uint64_t{1} << 52) - 1);
    return bitCast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52 | fraction);
}

PONDERA_ALSO_FOR("fma") std::optional<double> byFloatingPoint(std::uint64_t digits, long power) {
    const double value = plain::floatingPointValue(digits, power);
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

struct Mantissa {
    std::uint64_t digits = 0;
    long power = 0;  // decimal exponent of the last kept digit
};

// Parses digits with at most one point from text[i]; returns false on a second point.
bool parseMantissa(std::string_view text, std::size_t& i, Mantissa& mantissa) {
    bool seenPoint = false;
    int kept = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (seenPoint) {
                return false;
            }
            seenPoint = true;
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        const bool leadingZero = c == '0' && mantissa.digits == 0;
        if (!leadingZero && kept < kSignificantDigits) {
            mantissa.digits = mantissa.digits * 10 + static_cast<std::uint64_t>(c - '0');
            ++kept;
            if (seenPoint) {
                --mantissa.power;
            }
        } else if (leadingZero && seenPoint) {
            --mantissa.power;
        } else if (!leadingZero && !seenPoint) {
            ++mantissa.power;  // an ignored integer digit still scales the value
        }
    }
    return true;
}

// Parses the exponent digits text[i..] (sign already taken); false unless at least one digit and
// nothing else follows.
bool parseExponentDigits(std::string_view text, std::size_t i, long& exponent) {
    if (i >= text.size()) {
        return false;
    }
    exponent = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) {
            return false;
        }
        if (exponent < kExponentLimit) {
            exponent = exponent * 10 + (text[i] - '0');
        }
    }
    return true;
}

bool parseExponent(std::string_view text, std::size_t i, long& exponent) {
    exponent = 0;
    if (i == text.size()) {
        return true;
    }
    bool negative = false;
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
    } else if (c == '-') {  // an exponent whose letter is left out: 1.5-3
        negative = true;
        ++i;
    } else {
        return false;
    }
    if (!parseExponentDigits(text, i, exponent)) {
        return false;
    }
    if (negative) {
        exponent = -exponent;
    }
    return true;
}

}  // namespace

std::optional<double> convertPlainNumber(std::string_view text) {
    std::size_t used = 0;
    const std::optional<double> value = convertPlainPrefix(text, used);
    return used == text.size() ? value : std::nullopt;
}

PONDERA_ALSO_FOR("fma") std::optional<double> convertPlainPrefix(std::string_view text, std::size_t& used) {
    const double value = plain::decimalPrefix(text, used);
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

std::optional<double> convertNumber(std::string_view text) { return convertNumber(text, true); }

std::optional<double> convertNumber(std::string_view text, bool shortcut) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Mantissa mantissa;
    long exponent = 0;
    if (!parseMantissa(text, i, mantissa) || !parseExponent(text, i, exponent)) {
        return std::nullopt;
    }
    if (mantissa.digits == 0) {
        return negative ? -0.0 : 0.0;
    }
    const long power = mantissa.power + exponent;
    if (shortcut) {
        if (const std::optional<double> quick = byFloatingPoint(mantissa.digits, power)) {
            return negative ? -*quick : *quick;
        }
    }
    if (power > 308) {
        return std::nullopt;  // at least 10^309
    }
    if (power < -400) {
        return negative ? -0.0 : 0.0;  // below 10^-382: far under half the smallest subnormal
    }
    const Extended extended = decimalToExtended(mantissa.digits, power);
    if (!belowLargestDouble(extended)) {
        return std::nullopt;
    }
    const double magnitude = extendedToDouble(extended);
    return negative ? -magnitude : magnitude;
}

double thousandTimes(double value) {
    if (!std::isfinite(value) || value == 0.0) {
        return value * 1000.0;
    }
    // d.ddde[+-]x, written back with its exponent raised by 3.
    std::array<char, 40> text{};
    const std::string_view shortest(text.data(), shortestScientific(value, text));
    const std::size_t e = shortest.find('e');
    int exponent = 0;
    std::from_chars(shortest.data() + e + (shortest[e + 1] == '+' ? 2 : 1), shortest.data() + shortest.size(), exponent);
    std::array<char, 48> raised{};
    const std::string_view mantissa = shortest.substr(0, e);
    std::copy(mantissa.begin(), mantissa.end(), raised.begin());
    const auto end = std::to_chars(raised.data() + mantissa.size() + 1, raised.data() + raised.size(), exponent + 3).ptr;
    raised[mantissa.size()] = 'e';
    const std::optional<double> converted = convertNumber(std::string_view(raised.data(), static_cast<std::size_t>(end - raised.data())));
    return converted ? *converted : std::copysign(std::numeric_limits<double>::infinity(), value);
}

}  // namespace pondera
