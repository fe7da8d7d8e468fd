// bitCast and shortestScientific keep the standard's contract on every target, whichever way each is built.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "portable/bit_cast.hpp"
#include "portable/shortest_chars.hpp"

namespace pondera {
namespace {

TEST(BitCast, GivesTheBitsAtCompileTimeAndRunTime) {
    // In binary 1.5 is 1.1 with exponent 0, so the biased exponent 1023 gives 3FF and the top
    // fraction bit gives the 8.
    static_assert(bitCast<std::uint64_t>(1.5) == 0x3FF8000000000000);
    static_assert(bitCast<double>(std::uint64_t{0x4000000000000000}) == 2.0);
    // Reading through volatile keeps the compiler from folding the value, so this conversion
    // happens at run time.
    volatile double minusTwo = -2.0;
    EXPECT_EQ(bitCast<std::uint64_t>(static_cast<double>(minusTwo)), 0xC000000000000000);
}

TEST(ShortestScientific, GivesTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        std::string_view text;
    };
    // The last value, 2^53 + 1, is not a double: the tie goes to the even 2^53, hence the final 2.
    // 0.30000000000000004 needs all 17 digits, 5e-324 just one.
    const Case cases[] = {{6371.1, "6.3711e+03"}, {0.1, "1e-01"}, {-2.5, "-2.5e+00"}, {5e-324, "5e-324"},
                          {1.7976931348623157e308, "1.7976931348623157e+308"}, {0.30000000000000004, "3.0000000000000004e-01"},
                          {9007199254740993.0, "9.007199254740992e+15"}};
    for (const Case& c : cases) {
        std::array<char, 40> text{};
        EXPECT_EQ(std::string_view(text.data(), shortestScientific(c.value, text)), c.text) << c.text;
    }
}

}  // namespace
}  // namespace pondera
