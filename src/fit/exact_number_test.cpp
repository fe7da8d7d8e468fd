// Typed decimals taken exactly, and a rational's nearest double against the C library's reading
// of the same decimal (correctly rounded on glibc).
#include "fit/exact_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace pondera::fit {
namespace {

TEST(ExactNumber, DecimalsAreTheNumbersWritten) {
    const struct {
        const char* text;
        const char* rational;
    } cases[] = {
        {"5513.4", "27567/5"},     {"0.3307", "3307/10000"}, {"6371e3", "6371000"},
        {"-1.25E-2", "-1/80"},     {"+007", "7"},             {".5", "1/2"},
        {"3464231.25", "13856925/4"}, {"0", "0"},
    };
    for (const auto& c : cases) {
        const auto value = exactDecimal(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(rationalText(*value), c.rational) << c.text;
    }
    for (const char* text : {"", "-", ".", "1e", "1e+", "1.2.3", "0x10", "1 ", "nan", "1e41", "1e-99999", "1,5"}) {
        EXPECT_FALSE(exactDecimal(text)) << text;
    }
    EXPECT_FALSE(exactDecimal(std::string(kDigitLimit + 1, '9')));
}

TEST(ExactNumber, NearestDoubleRoundsAsTheDecimalReaderDoes) {
    for (const char* text : {"5513.4", "0.3307", "9007199254740993", "0.1", "123456789012345678901234567890",
                             "1.00000000000000011102230246251565404236", "2.5e-40", "7e40"}) {
        EXPECT_EQ(nearestDouble(*exactDecimal(text)), std::strtod(text, nullptr)) << text;
    }
    // Beyond what a typed decimal reaches: the subnormals, the largest double and beyond.
    const struct {
        Rational value;
        double expected;
    } cases[] = {
        {fraction(1, 3), 1.0 / 3.0},
        {Rational(1) / (Rational(Integer(1) << 1074)), 4.9406564584124654e-324},
        {Rational(3) / (Rational(Integer(1) << 1076)), 4.9406564584124654e-324},
        {Rational(1) / (Rational(Integer(1) << 1075)), 0.0},  // a tie, to even
        {Rational(Integer(1) << 1024), HUGE_VAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearestDouble(c.value), c.expected) << rationalText(c.value);
    }
}

}  // namespace
}  // namespace pondera::fit
