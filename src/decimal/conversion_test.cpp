#include "decimal/conversion.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace pondera {
namespace {

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ConversionCase {
    const char* text;
    std::optional<double> expected;
};

// Each text converts, to exactly the expected bits.
template <std::size_t N>
void expectConversions(const ConversionCase (&cases)[N]) {
    for (const ConversionCase& c : cases) {
        const std::optional<double> got = convertNumber(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_TRUE(sameDouble(*got, *c.expected)) << c.text << " gave " << std::hexfloat << *got;
    }
}

TEST(ConvertNumber, AcceptsTheFreeFormShapes) {
    const ConversionCase cases[] = {
        {"6371000", 6371000.0}, {"1.5d3", 1500.0},   {"1.5D3", 1500.0},    {"2.5-2", 0x1.999999999999ap-6},
        {"+7", 7.0},            {".", 0.0},          {"+", 0.0},           {"-", -0.0},
        {"E5", 0.0},            {"-D3", -0.0},       {"-0", -0.0},         {"0.5519e4", 5519.0},
        {"1e-5", 1e-5},         {"007", 7.0},        {"5.", 5.0},          {".5", 0.5},
        {"1-5", 1e-5},          {"1E+2", 100.0},     {"0E99999999999999999999", 0.0},
        {"1E-999", 0.0},        {"-1E-99999999999999999999", -0.0},
    };
    expectConversions(cases);
}

TEST(ConvertNumber, RejectsWhatIsNotANumber) {
    for (const char* text : {"NO", "no", "x", "5x", "1+5", "1.5+3", "1E", "5E+", "1.2.3", "..", "1E400", "1E999",
                             "1.5-", "--", "1e5-3", "1D5E3", "5\x01", "1 ", "\xff", "1.7976931348623158e308",
                             "2e308", "1E99999999999999999999"}) {
        EXPECT_FALSE(convertNumber(text).has_value()) << text;
    }
    EXPECT_FALSE(convertNumber(std::string("5\0", 2)).has_value());
}

TEST(ConvertNumber, RoundsTwiceAsAn80BitRegisterWould) {
    // Each decimal lies within 2^-64 of a halfway point between two doubles: rounding first to a
    // 64-bit significand lands on (or leaves) the halfway point and the second rounding goes the
    // other way from a single correct rounding. Expected values from exact rational arithmetic.
    const ConversionCase cases[] = {
        {"122750430244403706E261", 0x1.bb2d40f88080cp+923},
        {"472340888344522747E69", 0x1.e647c74e69a5ep+287},
        {"897732352045363009E-9", 0x1.ac1278005ce74p+29},
        {"683277954354525730E-10", 0x1.04a65cdbde748p+26},
        {"687753283236434346E3", 0x1.2a43f3f9d8024p+69},
        {"161560676650919931E-334", 0x0.000000031e588p-1022},
        {"385140591204991215E-333", 0x0.0000004a5792cp-1022},
    };
    expectConversions(cases);
}

TEST(ConvertNumber, SecondRoundingSeesTheLowestStickyBit) {
    // The 64-bit value ends in binary 100 0000 0001: the halfway bit, then only the lowest bit as
    // sticky. It must round up; a mask that misses bit 0 would round to even, one ulp low.
    const ConversionCase cases[] = {
        {"184403735913167061E5", 0x1.f3d3cbc0020b5p+73},   // 64-bit 0xf9e9e5e00105a401
        {"661535343528175270E-25", 0x1.1c20948a91c73p-24},  // 64-bit 0x8e104a4548e39401
    };
    expectConversions(cases);
}

TEST(ConvertNumber, HandlesTheEndsOfTheRange) {
    const ConversionCase cases[] = {
        {"1.7976931348623157e308", DBL_MAX},
        {"4.9406564584124654E-324", 0x0.0000000000001p-1022},
        {"2.4703282292062328E-324", 0x0.0000000000001p-1022},  // just above half the smallest
        {"2.4703282292062327E-324", 0.0},                      // just below it
        {"2.2250738585072014E-308", DBL_MIN},
        {"1e-400", 0.0},
    };
    expectConversions(cases);
}

TEST(ConvertNumber, CountsEighteenDigitsAndScalesByTheRest) {
    // Digits past the eighteenth are dropped, not rounded, but still move the point.
    const std::string many = "123456789012345678" + std::string(112, '9');  // 130 digits
    EXPECT_TRUE(sameDouble(*convertNumber(many), *convertNumber("123456789012345678E112")));
    const std::string tiny = "0." + std::string(120, '0') + "25";
    EXPECT_TRUE(sameDouble(*convertNumber(tiny), *convertNumber("25E-122")));
    EXPECT_TRUE(sameDouble(*convertNumber("1.99999999999999999999"), *convertNumber("1.99999999999999999")));
    // Longer than any input line: the conversion itself has no length limit.
    const std::string hundreds = "7" + std::string(399, '3') + "E-350";
    EXPECT_TRUE(sameDouble(*convertNumber(hundreds), *convertNumber("733333333333333333E32")));
    EXPECT_FALSE(convertNumber("1" + std::string(400, '0')).has_value());
    EXPECT_TRUE(sameDouble(*convertNumber("0." + std::string(400, '0') + "1E400"), 0.1));
}

TEST(ConvertNumber, TakesFloatingPointOnlyWhereItRoundsAsTheTwoRoundingsDo) {
    // Ordinary numbers, and numbers of 16 digits or fewer within 2^-64 of a halfway point, where one
    // correctly rounded division or multiplication would give the other neighbour (the 18-digit
    // ones are above).
    const ConversionCase cases[] = {
        {"6371000", 6371000.0},
        {"13.0875", 13.0875},
        {"-0.1", -0.1},
        {"9007199254740992E22", 0x1.0f0cf064dd592p+126},
        {"5721125313294671E-16", 0x1.24ebef0762386p-1},
        {"7819307661935921E-17", 0x1.4047622da90acp-4},
        {"6602358533438068E-16", 0x1.520a6f0b84404p-1},
        {"236726903171937E-7", 0x1.69377251339b4p+24},
        {"6732501300499513E-8", 0x1.00d3154051d72p+26},
        {"2111039566665579E15", 0x1.aa523007b157cp+100},
    };
    expectConversions(cases);
    for (const ConversionCase& c : cases) {
        EXPECT_TRUE(sameDouble(*convertNumber(c.text, false), *c.expected)) << c.text;
    }
}

// A random decimal as tables hold them: a sign or none, 1 to 19 digits with a point anywhere or
// none, and an exponent or none in each of the editions' forms.
std::string randomDecimal(std::mt19937_64& random) {
    const auto below = [&](std::uint64_t n) { return static_cast<std::size_t>(random() % n); };
    std::string text = std::array<const char*, 3>{"", "-", "+"}[below(3)];
    const std::size_t length = 1 + below(19);
    const std::size_t point = below(length + 2);  // past the end: no point
    for (std::size_t i = 0; i < length; ++i) {
        if (i == point) {
            text += '.';
        }
        text += static_cast<char>('0' + below(10));
    }
    if (below(2) == 0) {
        const int exponent = static_cast<int>(below(61)) - 30;
        text += std::array<const char*, 4>{"e", "E", "D", "d"}[below(4)];
        if (exponent < 0 || below(2) == 0) {
            text += exponent < 0 ? '-' : '+';
        }
        text += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return text;
}

TEST(ConvertNumber, GivesTheSameBitsWithOrWithoutFloatingPoint) {
    std::mt19937_64 random(27);
    for (int n = 0; n < 1000000; ++n) {
        const std::string text = randomDecimal(random);
        const std::optional<double> quick = convertNumber(text);
        const std::optional<double> exact = convertNumber(text, false);
        ASSERT_TRUE(quick && exact) << text;
        ASSERT_TRUE(sameDouble(*quick, *exact)) << text << ": " << std::hexfloat << *quick << " vs " << *exact;
    }
}

// The one-pass reading of plain decimals gives convertNumber's bits wherever it gives a value,
// and gives one for the plain decimals of tables; as a prefix it stops where the decimal does.
TEST(ConvertPlainNumber, GivesConvertNumbersBitsOrNothing) {
    std::mt19937_64 random(2727);
    int taken = 0;
    for (int n = 0; n < 1000000; ++n) {
        const std::string text = randomDecimal(random);
        if (const std::optional<double> plain = convertPlainNumber(text)) {
            ++taken;
            ASSERT_TRUE(sameDouble(*plain, *convertNumber(text, false))) << text;
        }
    }
    EXPECT_GT(taken, 300000);
    for (const char* text : {"6371000", "-12.5", "+7", "5.", ".5", "007", "-0", "0.5519e4", "1E+2", "1e-5",
                             "637.10006371000064", "123456789012345678"}) {
        const std::optional<double> plain = convertPlainNumber(text);
        ASSERT_TRUE(plain.has_value()) << text;
        EXPECT_TRUE(sameDouble(*plain, *convertNumber(text))) << text;
    }
    for (const char* text : {"", ".", "+", "-", "E5", "1e", "1e+", "1.5D3", "1.5-3", "1.2.3", "1e5-3", "5x", "1 ",
                             "1234567890123456789", "1e99999", "1e400", "1e-400", "nan", "inf"}) {
        EXPECT_FALSE(convertPlainNumber(text).has_value()) << text;
    }
    const struct {
        const char* text;
        std::size_t used;
    } prefixes[] = {{"12.5 3", 4}, {"1e5,2", 3}, {"7#", 1}, {"1.5-3", 3}, {"2D3", 1}, {"-0\r", 2}};
    for (const auto& c : prefixes) {
        std::size_t used = 0;
        EXPECT_TRUE(convertPlainPrefix(c.text, used).has_value()) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

TEST(ThousandTimes, GivesTheDoubleNearestTheDecimal) {
    // 6.4761 * 1000 and 2090.2 * 1000 round to the double one below the decimal.
    const struct {
        double value;
        double thousand;
    } cases[] = {{6.4761, 6476.1}, {2090.2, 2090200.0}, {-1.0207, -1020.7}, {5e-324, 5e-321},
                 {1.7e305, 1.7e308}, {0.0, 0.0}};
    for (const auto& c : cases) {
        EXPECT_TRUE(sameDouble(thousandTimes(c.value), c.thousand)) << c.value;
    }
    EXPECT_EQ(thousandTimes(1e306), std::numeric_limits<double>::infinity());
    EXPECT_EQ(thousandTimes(-1e306), -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace pondera
