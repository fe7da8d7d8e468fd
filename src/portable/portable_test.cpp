// fromChars and bitCast keep the standard's contract on every target, whichever way they are built.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "portable/bit_cast.hpp"
#include "portable/from_chars.hpp"

namespace pondera {
namespace {

struct Case {
    std::string_view text;
    std::errc error;
    std::size_t consumed;
    double value;  // the value after the call, which starts at 7
};

TEST(FromChars, ReadsAsTheStandardDoes) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1.5", std::errc{}, 3, 1.5},
        {"-2e3", std::errc{}, 4, -2000.0},
        {".25x", std::errc{}, 3, 0.25},
        {"1e", std::errc{}, 1, 1.0},
        {"1,5", std::errc{}, 1, 1.0},
        {"0x10", std::errc{}, 1, 0.0},
        {"-inf", std::errc{}, 4, -inf},
        {"1e400", std::errc::result_out_of_range, 5, 7.0},
        {"1e-400", std::errc::result_out_of_range, 6, 7.0},
        {"+1", std::errc::invalid_argument, 0, 7.0},
        {" 1", std::errc::invalid_argument, 0, 7.0},
        {"-", std::errc::invalid_argument, 0, 7.0},
        {".", std::errc::invalid_argument, 0, 7.0},
        {"", std::errc::invalid_argument, 0, 7.0},
        {"e5", std::errc::invalid_argument, 0, 7.0},
    };
    for (const Case& c : cases) {
        double value = 7.0;
        const auto [end, error] = fromChars(c.text.data(), c.text.data() + c.text.size(), value);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(end - c.text.data()), c.consumed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double value = 7.0;
    const std::string_view nan = "nan";
    EXPECT_EQ(fromChars(nan.data(), nan.data() + nan.size(), value).ec, std::errc{});
    EXPECT_TRUE(std::isnan(value));
}

TEST(BitCast, GivesTheBitsAtCompileTimeAndRunTime) {
    static_assert(bitCast<std::uint64_t>(1.5) == 0x3FF8000000000000);
    static_assert(bitCast<double>(std::uint64_t{0x8000000000000000}) == 0.0);
    volatile double minusTwo = -2.0;
    EXPECT_EQ(bitCast<std::uint64_t>(static_cast<double>(minusTwo)), 0xC000000000000000);
}

}  // namespace
}  // namespace pondera
