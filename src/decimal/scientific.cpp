#include "decimal/scientific.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <optional>
#include <string_view>

#include "decimal/bigint.hpp"
#include "decimal/wide.hpp"
#include "portable/bit_cast.hpp"

namespace pondera {
namespace {

// A positive finite double as significand * 2^exponent, significand an integer.
struct BinaryValue {
    std::uint64_t significand;
    int exponent;
};

BinaryValue decompose(double magnitude) {
    const auto bits = bitCast<std::uint64_t>(magnitude);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074};  // subnormal
    }
    return {fraction | std::uint64_t{1} << 52, biased - 1075};
}

// floor(log10(magnitude)) + 1 to within one, from the binary exponent alone: floor(log2) times
// 78913 / 2^18, just above log10(2).
int decadeEstimate(BinaryValue value) {
    const int log2 = value.exponent + std::bit_width(value.significand) - 1;
    return ((log2 * 78913) >> 18) + 1;
}

constexpr std::uint64_t kNudge = 922;  // times 2^-64
constexpr int kPlaces = 5;             // four digits and the one that rounds them
constexpr std::uint64_t kNudgedUnit = kNudge * 100000;  // the nudge times 10^kPlaces, times 2^-64
constexpr std::uint64_t kLimit = 100000;                // 10^kPlaces

#ifdef PONDERA_HAS_UINT128
// A fast path for the common magnitudes where the compiler has 128-bit integers; targets without
// them (32-bit ones) take the exact path for every value, with the same digits.

Uint128 powerOfTen(int exponent) { return kWidePowersOfTen[static_cast<std::size_t>(exponent)]; }

// F(e) = floor((a / 10^e + 922 * 2^-64) * 10^5) in 128-bit integers, where it fits: every
// magnitude from about 1e-17 to 9e18. Empty elsewhere.
//
// With a = m * 2^k (m < 2^53), tens = 5 - e, twos = k + 64 and N = 922 * 10^5 < 2^27:
//   F(e) = floor((m * 2^twos * 10^tens + N) / 2^64).
// Each bound below keeps every intermediate below 2^127, so no step wraps:
//   tens <= 22       10^22 < 2^73.08, so m * 10^tens < 2^126.08.
//   twos >= 0        the shifted product is tested to stay below 2^126; adding N keeps it below 2^127.
//   0 < -twos <= 50  N * 2^50 < 2^77 added to the product stays below 2^127, and the final shift,
//                    64 - twos <= 114, stays inside the type (any bound up to 63 would do).
//   tens < 0         F(e) = floor(floor((m * 2^twos + N * 10^-tens) / 2^64) / 10^-tens), exact
//                    because nested floor divisions by positive integers are one floor division;
//                    -tens <= 19 keeps N * 10^-tens < 2^91, and twos <= 126 - 53 keeps
//                    m * 2^twos < 2^126.
// A bound set too loose wraps and prints wrong digits: the tests that render random and
// near-boundary doubles against an independent exact rendering, and fuzz_decimal, catch that; one
// set too tight only sends more values down the exact path.
std::optional<std::uint64_t> nudgedDigitsFast(BinaryValue value, int e) {
    const int tens = kPlaces - e;
    const int twos = value.exponent + 64;
    if (tens >= 0) {
        if (tens > 22) {
            return std::nullopt;
        }
        const Uint128 scaled = Uint128{value.significand} * powerOfTen(tens);
        if (twos >= 0) {
            if (twos > 126 || (scaled >> (126 - twos)) != 0) {
                return std::nullopt;
            }
            return static_cast<std::uint64_t>(((scaled << twos) + kNudgedUnit) >> 64);
        }
        if (-twos > 50) {
            return std::nullopt;
        }
        return static_cast<std::uint64_t>((scaled + (Uint128{kNudgedUnit} << -twos)) >> (64 - twos));
    }
    const int divisorDigits = -tens;
    if (divisorDigits > 19 || twos < 0 || twos > 126 - 53) {
        return std::nullopt;
    }
    const Uint128 divisor = powerOfTen(divisorDigits);
    const Uint128 sum = (Uint128{value.significand} << twos) + Uint128{kNudgedUnit} * divisor;
    return static_cast<std::uint64_t>((sum >> 64) / divisor);
}
#else
std::optional<std::uint64_t> nudgedDigitsFast(BinaryValue, int) { return std::nullopt; }
#endif

// The same with the small big integer, for every finite double.
std::uint64_t nudgedDigitsExact(BinaryValue value, int e) {
    const int twos = value.exponent + 64;
    const int tens = kPlaces - e;
    const int extraTwos = twos < 0 ? -twos : 0;
    const int extraTens = tens < 0 ? -tens : 0;
    BigUint scaled(value.significand);
    scaled.shiftLeft(twos + extraTwos).multiplyPowerOfTen(tens + extraTens);
    BigUint nudge(kNudgedUnit);
    nudge.multiplyPowerOfTen(extraTens).shiftLeft(extraTwos);
    scaled.add(nudge);
    scaled.shiftRight(64 + extraTwos);
    scaled.divideByPowerOfTen(extraTens);
    return scaled.low64();
}

std::uint64_t nudgedDigits(BinaryValue value, int e) {
    const std::optional<std::uint64_t> fast = nudgedDigitsFast(value, e);
    return fast ? *fast : nudgedDigitsExact(value, e);
}

// The rendering takes a = |x| with f = a / 10^e in [0.1, 1), moves one decade up when
// f >= 1 - 922 * 2^-64, adds 922 * 2^-64, truncates to 16 digits and rounds those half up to four.
// Only the first five digits of the truncation count, and they are F(e) above; the decade chosen
// is the smallest e with F(e) < 10^5 (the nudged fraction below 1), and there F(e) >= 10^4.
struct Digits {
    int five;  // F(e), 10^4 <= five < 10^5
    int e;
};

Digits nudgedFiveDigits(double magnitude) {
    const BinaryValue value = decompose(magnitude);
    // Any starting decade would do: the loops below find the smallest e with F(e) < 10^5. Where
    // each step may take the exact path, the logarithm saves a step.
    constexpr double kFastFrom = 1e-15;
    constexpr double kFastTo = 1e18;
    int e = magnitude >= kFastFrom && magnitude <= kFastTo ? decadeEstimate(value)
                                                           : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    std::uint64_t five = nudgedDigits(value, e);
    while (five >= kLimit) {
        five = nudgedDigits(value, ++e);
    }
    // A smaller decade can only qualify when this one shows 10000 or less.
    while (five <= kLimit / 10) {
        const std::uint64_t below = nudgedDigits(value, e - 1);
        if (below >= kLimit) {
            break;
        }
        five = below;
        --e;
    }
    return {static_cast<int>(five), e};
}

// Writes `count` decimal digits of value ending just before `end`; returns where they start.
char* putDigits(char* end, int value, int count) {
    for (int i = 0; i < count; ++i) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return end;
}

}  // namespace

ScientificField formatScientific(double value) {
    ScientificField field;
    field.fill(' ');
    if (value == 0.0) {
        constexpr std::string_view kZero = "  .000D+00";  // no sign, also for -0
        std::copy(kZero.begin(), kZero.end(), field.begin());
        return field;
    }
    const Digits digits = nudgedFiveDigits(std::fabs(value));
    assert(digits.five >= 10000 && digits.five < 100000);
    int four = digits.five / 10;
    int e = digits.e;
    if (digits.five % 10 >= 5) {
        ++four;
        if (four == 10000) {
            four = 1000;
            ++e;
        }
    }
    const int printed = e - 1;
    const int exponentMagnitude = printed < 0 ? -printed : printed;
    const char sign = printed < 0 ? '-' : '+';

    // Built right to left: exponent, three decimals, point, leading digit, minus sign.
    char* end = field.data() + kScientificWidth;
    if (exponentMagnitude >= 100) {
        end = putDigits(end, exponentMagnitude, 3);
        *--end = sign;
    } else {
        end = putDigits(end, exponentMagnitude, 2);
        *--end = sign;
        *--end = 'D';
    }
    end = putDigits(end, four % 1000, 3);
    *--end = '.';
    *--end = static_cast<char>('0' + four / 1000);
    if (value < 0) {
        *--end = '-';
    }
    return field;
}

IntegerField formatInteger(std::int32_t value) {
    IntegerField field{' ', ' '};
    if (value > 99 || value < -9) {
        field = {'*', '*'};
    } else if (value < 0) {
        field = {'-', static_cast<char>('0' - value)};
    } else if (value >= 10) {
        field = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
    } else {
        field[1] = static_cast<char>('0' + value);
    }
    return field;
}

}  // namespace pondera
