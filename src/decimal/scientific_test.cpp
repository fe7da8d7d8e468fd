/*
 * Checks the ten-character scientific field and the two-character integer field, first against
 * tables of expected text and then, for the scientific form, against a second rendering that
 * shares no arithmetic with the first. That rendering, slowField, works on strings of decimal
 * digits: it adds the nudge from decimalNudge to the exact expansion and rounds on the fifth
 * digit. Three tests feed the same doubles to both, drawn from raw bit patterns, from short typed
 * decimals with their lower neighbours, and from everyday magnitudes. Each generator has a fixed
 * seed.
 */
#include "decimal/scientific.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace pondera {
namespace {

std::string field(double value) {
    const ScientificField f = formatScientific(value);
    // The field has no terminating zero, so the length has to be passed along with the pointer.
    return {f.data(), f.size()};
}

struct Case {
    double value;
    const char* expected;
};

TEST(ScientificForm, RendersTheDocumentedFields) {
    // The rows pair up around the edges: 999960 gives the five digits 99996, which round to 10000
    // and so become 1.000 one decade up, while 999940 gives 99994 and stays 9.999D+05. 1e-99 and
    // 1e-100 sit on either side of the switch to three exponent digits, where the D gives up its
    // place.
    const Case cases[] = {
        {6371000, " 6.371D+06"},     {5519, " 5.519D+03"},         {0.0, "  .000D+00"},
        {-0.0, "  .000D+00"},        {-6.3e7, "-6.300D+07"},       {1e-5, " 1.000D-05"},
        {6.6372e-11, " 6.637D-11"},  {999960, " 1.000D+06"},       {999940, " 9.999D+05"},
        {1.2345, " 1.235D+00"},      {99.995, " 1.000D+02"},       {1.0625, " 1.063D+00"},
        {123456789, " 1.235D+08"},   {1e-99, " 1.000D-99"},        {1e100, " 1.000+100"},
        {1e-100, " 1.000-100"},      {-1.5e-300, "-1.500-300"},    {DBL_MAX, " 1.798+308"},
        {4.9406564584124654e-324, " 4.941-324"},
        {1.0, " 1.000D+00"},         {0.1, " 1.000D-01"},          {9.9996, " 1.000D+01"},
        {-2.6174922e-2, "-2.617D-02"}, {DBL_MIN, " 2.225-308"},    {-DBL_MAX, "-1.798+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(c.value), c.expected) << c.value;
    }
}

TEST(ScientificForm, NudgeCarriesAValueJustBelowOneIntoTheNextDecade) {
    // 1 - 2^-53 lies above 1 - 922 * 2^-64: it prints as 1, not as .9999...
    EXPECT_EQ(field(std::nextafter(1.0, 0.0)), " 1.000D+00");
    EXPECT_EQ(field(std::nextafter(0.1, 0.0)), " 1.000D-01");
}

// An independent slow rendering: glibc prints the exact decimal expansion of a double when asked
// for enough digits; the nudge 922 * 2^-64 = 922 * 5^64 * 10^-64 is added in decimal.
std::string decimalNudge() {
    // Multiplying 922 by 5 sixty-four times gives a 48-digit integer, so as a fraction with 64
    // places it starts at place 17, after sixteen zeros.
    std::string digits = "922";
    for (int i = 0; i < 64; ++i) {
        int carry = 0;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            // At most 9 * 5 + 4 = 49, so the carry stays a single digit.
            const int d = (*it - '0') * 5 + carry;
            *it = static_cast<char>('0' + d % 10);
            carry = d / 10;
        }
        // What is left over becomes a new leading digit: 922 * 5 leaves 610 in place with carry 4,
        // giving 4610.
        while (carry > 0) {
            digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
            carry /= 10;
        }
    }
    return digits;  // times 10^-64
}

std::string slowField(double value) {
    if (value == 0.0) {
        return "  .000D+00";
    }
    // The text needs 802 characters up to the exponent, at most five for the exponent and one for
    // the terminator. No double has more than 767 significant digits, so 800 decimals hold the
    // expansion without rounding.
    char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.800e", std::fabs(value));
    // "d.ddd...e+XX": the exact digits (trailing zeros beyond the expansion) and the exponent.
    std::string digits(1, buffer[0]);
    digits += std::string(buffer + 2, buffer + 802);
    // Index 802 holds the e, so parsing starts at the exponent's sign. The 1 moves the point in
    // front of the first digit: 5519 prints as 5.519e+03 and gives e = 4.
    int e = std::atoi(buffer + 803) + 1;  // value = 0.digits * 10^e
    constexpr int kScale = 1400;         // work in units of 10^-kScale relative to 10^e
    std::string f = digits + std::string(kScale - digits.size(), '0');
    // Adds the nudge to the fraction's digits; empty when the sum reaches 1.
    auto addNudge = [](std::string fraction) {
        const std::string nudge = decimalNudge();
        const int lastPlace = 64;  // the nudge's last digit sits at place 64 after the point
        int carry = 0;
        // The loop runs on past the nudge's own digits while a carry is pending, since a run of
        // nines above place 17 passes it further left.
        for (int k = 0; k < static_cast<int>(nudge.size()) || carry; ++k) {
            const int place = lastPlace - k;  // 1-based place after the point
            if (place < 1) {
                return std::string();  // carried past the point
            }
            const int digit = (k < static_cast<int>(nudge.size()) ? nudge[nudge.size() - 1 - k] - '0' : 0);
            const int sum = fraction[place - 1] - '0' + digit + carry;
            fraction[place - 1] = static_cast<char>('0' + sum % 10);
            carry = sum / 10;
        }
        return fraction;
    };
    std::string nudged = addNudge(f);
    if (nudged.empty()) {
        // f + nudge >= 1: one decade up.
        ++e;
        // Dropping the last digit, a padding zero, and putting a zero in front divides f by ten at
        // constant length. The nudge is then added afresh to the undivided digits of f, because it
        // is a fixed amount relative to the new decade too; the sum is just above 0.1, so the
        // leading digit is 1 and not 0.
        f.pop_back();
        f.insert(f.begin(), '0');
        nudged = addNudge(f);
    }
    int four = std::stoi(nudged.substr(0, 4));
    // Only the fifth digit decides, as in formatScientific; later digits are cut off, not rounded
    // into it.
    if (nudged[4] >= '5') {
        if (++four == 10000) {
            four = 1000;
            ++e;
        }
    }
    const int printed = e - 1;
    char out[64];
    if (std::abs(printed) >= 100) {
        // Without the D, a minus sign, five characters of number and four of exponent come to
        // exactly ten.
        std::snprintf(out, sizeof out, "%s%d.%03d%c%03d", value < 0 ? "-" : "", four / 1000, four % 1000,
                      printed < 0 ? '-' : '+', std::abs(printed));
    } else {
        std::snprintf(out, sizeof out, "%s%d.%03dD%c%02d", value < 0 ? "-" : "", four / 1000, four % 1000,
                      printed < 0 ? '-' : '+', std::abs(printed));
    }
    std::string result = out;
    // The longest text is ten characters, so the padding count cannot go below zero.
    return std::string(10 - result.size(), ' ') + result;
}

TEST(ScientificForm, AgreesWithAnIndependentExactRenderingOnRandomDoubles) {
    std::mt19937_64 random(20261223);
    for (int i = 0; i < 3000; ++i) {
        double value;
        const std::uint64_t bits = random();
        // Raw bits spread the values evenly over the binary exponents, both signs and the
        // subnormals. Only about one in seventeen falls between 1e-17 and 9e18, so this test
        // mainly exercises the exact path.
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        ASSERT_EQ(field(value), slowField(value)) << std::hexfloat << value;
    }
}

TEST(ScientificForm, AgreesWithTheIndependentRenderingNearRoundingBoundaries) {
    // Values typed with four or five digits sit right on the half-up and nudge boundaries.
    std::mt19937 random(42);
    for (int i = 0; i < 3000; ++i) {
        // Five digits with a nonzero first one: 12345 with exponent 3 becomes the text 1.2345e3.
        const int digits = 10000 + static_cast<int>(random() % 90000);
        // Half in the everyday range, half anywhere.
        const int exponent = i % 2 == 0 ? static_cast<int>(random() % 50) - 25 : static_cast<int>(random() % 600) - 300;
        char text[32];
        std::snprintf(text, sizeof text, "%d.%de%d", digits / 10000, digits % 10000, exponent);
        const double value = std::strtod(text, nullptr);
        ASSERT_EQ(field(value), slowField(value)) << text;
        // The next double toward zero lies just under the typed decimal, where the nudge can
        // decide which way the fourth digit rounds.
        ASSERT_EQ(field(std::nextafter(value, 0.0)), slowField(std::nextafter(value, 0.0))) << text;
    }
}

TEST(ScientificForm, AgreesWithTheIndependentRenderingOnEverydayMagnitudes) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> decades(-25.0, 25.0);
    for (int i = 0; i < 3000; ++i) {
        // A uniform power of ten gives each decade the same share, and the span of 25 decades
        // either way reaches past both ends of the fast path, so both paths and the handover
        // between them are compared.
        const double value = std::pow(10.0, decades(random)) * (random() % 2 == 0 ? 1 : -1);
        ASSERT_EQ(field(value), slowField(value)) << std::hexfloat << value;
    }
}

TEST(IntegerForm, RightJustifiesInTwoOrShowsAsterisks) {
    // 99 is the largest value that fits; 100 and -10 each need a third character.
    const struct {
        int value;
        const char* expected;
    } cases[] = {{20, "20"}, {5, " 5"}, {0, " 0"}, {-3, "-3"}, {99, "99"}, {100, "**"}, {-10, "**"}};
    for (const auto& c : cases) {
        const IntegerField f = formatInteger(c.value);
        EXPECT_EQ(std::string(f.data(), f.size()), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace pondera
