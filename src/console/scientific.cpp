/*
 * Formats a double as a ten-character field with four significant digits, and a small integer as
 * two characters. The double is split into an integer significand and a power of two, its decimal
 * exponent is settled, sixteen digits are cut off, and these are rounded to four. Comparisons and
 * scaling use big integers, so no floating-point rounding can change a digit.
 */
#include "console/scientific.hpp"

#include <cassert>
#include <cmath>

#include "console/exact.hpp"

namespace pondera {
namespace {

// A positive finite double as significand * 2^exponent, significand an integer.
struct BinaryValue {
    std::uint64_t significand;
    int exponent;
};

BinaryValue decompose(double magnitude) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    // frexp gives a fraction in [0.5, 1), and 53 bits hold any double exactly, so the cast loses
    // nothing. 1.0 becomes 2^52 with exponent -52.
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

// Sign of (m * 2^twos) - (n * 10^tens), with all scale factors moved to integer form.
int compareScaled(std::uint64_t m, int twos, std::uint64_t n, int tens) {
    BigUint left(m);
    BigUint right(n);
    // A negative power would need a fraction, so it multiplies the other side instead; the sign of
    // the difference stays the same.
    if (twos >= 0) {
        left.shiftLeft(twos);
    } else {
        right.shiftLeft(-twos);
    }
    if (tens >= 0) {
        right.multiplyPowerOfTen(tens);
    } else {
        left.multiplyPowerOfTen(-tens);
    }
    return compare(left, right);
}

// The decimal exponent e with 0.1 <= magnitude / 10^e < 1.
int decimalExponent(BinaryValue value, double magnitude) {
    // log10 is rounded and may miss by one near a power of ten. It is only a first guess, which
    // the exact loops below correct in either direction.
    int e = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    while (compareScaled(value.significand, value.exponent, 1, e) >= 0) {
        ++e;
    }
    while (compareScaled(value.significand, value.exponent, 1, e - 1) < 0) {
        --e;
    }
    return e;
}

// Just under half a unit of the sixteenth digit.
constexpr std::uint64_t kNudge = 922;  // times 2^-64
// Used only in an assert, which disappears when NDEBUG is defined.
[[maybe_unused]] constexpr std::uint64_t kTenPow16 = 10000000000000000ULL;

// floor((magnitude / 10^e + 922 * 2^-64) * 10^16): the 16 truncated digits after the point.
std::uint64_t sixteenDigits(BinaryValue value, int e) {
    // Both terms are brought to the common denominator 2^(64 + extraTwos) * 10^extraTens, which
    // keeps every power non-negative. For 1.0, e is 1, twos 12 and tens 15: the sum is 2^64 *
    // 10^15 plus 922 * 10^16, and the shift leaves 10^15.
    const int twos = value.exponent + 64;
    const int tens = 16 - e;
    const int extraTwos = twos < 0 ? -twos : 0;
    const int extraTens = tens < 0 ? -tens : 0;

    BigUint scaled(value.significand);
    scaled.shiftLeft(twos + extraTwos).multiplyPowerOfTen(tens + extraTens);
    BigUint nudge(kNudge);
    nudge.multiplyPowerOfTen(16 + extraTens).shiftLeft(extraTwos);
    scaled.add(nudge);

    scaled.shiftRight(64 + extraTwos);
    if (extraTens > 0) {
        // Flooring twice, first by the shift and then here, gives the same result as one floor by
        // the product.
        scaled = BigUint::divide(scaled, BigUint::powerOfTen(extraTens), nullptr);
    }
    return scaled.low64();
}

// Writes leftwards, ending just before `end`, with leading zeros. The pointer is a copy, so the
// caller moves its own.
void putTwoOrThreeDigits(char* end, int magnitude, int count) {
    for (int i = 0; i < count; ++i) {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
}

}  // namespace

ScientificField formatScientific(double value) {
    ScientificField field;
    field.fill(' ');
    // Also true for -0.0, which therefore prints without a minus.
    if (value == 0.0) {
        const char zero[] = "  .000D+00";
        for (int i = 0; i < kScientificWidth; ++i) {
            field[i] = zero[i];
        }
        return field;
    }
    const double magnitude = std::fabs(value);
    const BinaryValue binary = decompose(magnitude);
    int e = decimalExponent(binary, magnitude);
    // f >= 1 - 922 * 2^-64 would carry the nudged digits past the point.
    if (compareScaled(binary.significand, binary.exponent + 64, (~std::uint64_t{0} - kNudge) + 1, e) >= 0) {
        ++e;
    }
    const std::uint64_t digits = sixteenDigits(binary, e);
    assert(digits >= kTenPow16 / 10 && digits < kTenPow16);

    int four = static_cast<int>(digits / 1000000000000ULL);
    // The fifth digit alone decides, half going away from zero. 9999.5 gives 9999 and a 5, carries
    // to 10000, and so becomes 1000 with e raised from 4 to 5: 1.000D+04.
    if ((digits / 100000000000ULL) % 10 >= 5) {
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
    // A three-digit exponent takes the place of the D, keeping the width: 1e100 prints as
    // 1.000+100.
    if (exponentMagnitude >= 100) {
        putTwoOrThreeDigits(end, exponentMagnitude, 3);
        end -= 3;
        *--end = sign;
    } else {
        putTwoOrThreeDigits(end, exponentMagnitude, 2);
        end -= 2;
        *--end = sign;
        *--end = 'D';
    }
    putTwoOrThreeDigits(end, four % 1000, 3);
    end -= 3;
    *--end = '.';
    *--end = static_cast<char>('0' + four / 1000);
    if (value < 0) {
        *--end = '-';
    }
    return field;
}

IntegerField formatInteger(std::int32_t value) {
    IntegerField field{' ', ' '};
    // Two characters hold -9 to 99; anything else shows as asterisks.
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
