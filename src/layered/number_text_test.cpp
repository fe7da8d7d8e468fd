/*
 * Checks shortestText against texts written out by hand, with values on both sides of the switches
 * between positional and exponent form, and against fmt::format on a million generated doubles.
 * Both tests go through textOf, which ends its string at the pointer shortestText returns.
 */
#include "layered/number_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include <fmt/format.h>

namespace pondera::layered {
namespace {

std::string textOf(double value) {
    std::array<char, kLongestNumber> text{};
    return std::string(text.data(), shortestText(text.data(), value));
}

TEST(ShortestText, WritesEachFormAtItsEdges) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},          {-0.0, "-0"},       {1.0, "1"},           {6371000.0, "6371000"},
        {2.5, "2.5"},        {-0.1, "-0.1"},     {1e-4, "0.0001"},     {0.00012, "0.00012"},
        {1e-5, "1e-05"},     {1.5e-5, "1.5e-05"}, {1e15, "1000000000000000"},
        {9999999999999998.0, "9999999999999998"}, {1e16, "1e+16"},  {1.0832069168457535e21, "1.0832069168457535e+21"},
        {1e100, "1e+100"},   {DBL_MAX, "1.7976931348623157e+308"}, {DBL_MIN, "2.2250738585072014e-308"},
        {5e-324, "5e-324"},  {-1e-300, "-1e-300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textOf(c.value), c.text) << c.text;
    }
}

// The same bytes as {fmt}'s shortest form, which the writers gave before, for doubles of every
// size: random bit patterns, random integers scaled by powers of two, short decimals.
TEST(ShortestText, GivesFmtsShortestForm) {
    // The fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(27);
    for (int n = 0; n < 1000000; ++n) {
        double value = 0.0;
        if (n % 3 == 0) {
            // Random bits can also form an infinity or a NaN; the isfinite test below drops those.
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } else if (n % 3 == 1) {
            // Shifting 64 bits by 11 leaves 53, which a double holds exactly; the power of two
            // runs from -60 to 59.
            value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 60);
        } else {
            value = static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<int>(random() % 30) - 10);
        }
        if (std::isfinite(value)) {
            ASSERT_EQ(textOf(value), fmt::format("{}", value)) << std::hexfloat << value;
        }
    }
}

}  // namespace
}  // namespace pondera::layered
