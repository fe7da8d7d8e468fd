// bitCast keeps the standard's contract on every target, whichever way it is built.
#include <gtest/gtest.h>

#include <cstdint>

#include "portable/bit_cast.hpp"

namespace pondera {
namespace {

TEST(BitCast, GivesTheBitsAtCompileTimeAndRunTime) {
    static_assert(bitCast<std::uint64_t>(1.5) == 0x3FF8000000000000);
    static_assert(bitCast<double>(std::uint64_t{0x4000000000000000}) == 2.0);
    volatile double minusTwo = -2.0;
    EXPECT_EQ(bitCast<std::uint64_t>(static_cast<double>(minusTwo)), 0xC000000000000000);
}

}  // namespace
}  // namespace pondera
