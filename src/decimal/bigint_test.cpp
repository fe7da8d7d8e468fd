/*
 * Checks BigUint against known powers of ten and against its own single-bit reads, with values
 * that span several limbs so that carries and shifts have to cross them.
 */
#include "decimal/bigint.hpp"

#include <gtest/gtest.h>

namespace pondera {
namespace {

TEST(BigUint, PowersOfTenAndShiftsCarryAcrossLimbs) {
    BigUint value(1);
    value.multiplyPowerOfTen(30);  // 2^99.66: four limbs
    EXPECT_EQ(value.bitLength(), 100);
    value.shiftRight(40);
    EXPECT_EQ(value.low64(), 909494701772928237ULL);  // floor(10^30 / 2^40)
    // 37 is one whole limb and 5 bits, so both parts of the shift are used. The shifted value is
    // odd, which puts the lowest set bit exactly at 37.
    value.shiftLeft(37);
    EXPECT_EQ(value.bitsFrom(37), 909494701772928237ULL);
    EXPECT_FALSE(value.anyBitBelow(37));
    EXPECT_TRUE(value.anyBitBelow(38));
}

// Every window, aligned to a limb or not, and past the top, against the value bit by bit.
TEST(BigUint, BitsFromReadsAnyWindow) {
    BigUint value(0x9E3779B97F4A7C15ULL);
    value.multiplyPowerOfTen(25).add(BigUint(0xDEADBEEFULL));  // about 140 bits
    for (int from = 0; from < 160; ++from) {
        std::uint64_t expected = 0;
        for (int bit = 63; bit >= 0; --bit) {
            expected = expected << 1 | (value.testBit(from + bit) ? 1U : 0U);
        }
        EXPECT_EQ(value.bitsFrom(from), expected) << "from " << from;
    }
}

TEST(BigUint, DivisionByPowersOfTenTellsWhetherItWasExact) {
    BigUint value(1);
    value.multiplyPowerOfTen(40).add(BigUint(12345));
    // The 12345 is lost in the first nine-digit step and the later steps divide evenly, so the
    // result must remember the early remainder.
    EXPECT_FALSE(value.divideByPowerOfTen(22));
    EXPECT_EQ(value.low64(), 1000000000000000000ULL);
    EXPECT_EQ(value.bitLength(), 60);
    EXPECT_TRUE(value.divideByPowerOfTen(18));
    EXPECT_EQ(value.low64(), 1U);
    BigUint small(1234567);
    EXPECT_EQ(small.divideSmall(1000), 567U);
    EXPECT_EQ(small.low64(), 1234U);
}

}  // namespace
}  // namespace pondera
