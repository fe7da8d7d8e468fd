/*
 * Checks the multi-limb integer behind exact number formatting, with values chosen so that
 * carries, borrows and bit ranges cross limb boundaries.
 */
#include "console/exact.hpp"

#include <gtest/gtest.h>

namespace pondera {
namespace {

TEST(BigUint, PowersOfTenAndShiftsCarryAcrossLimbs) {
    BigUint value = BigUint::powerOfTen(30);  // 2^99.66: four limbs
    EXPECT_EQ(value.bitLength(), 100);
    value.shiftRight(40);
    EXPECT_EQ(value.low64(), 909494701772928237ULL);  // floor(10^30 / 2^40)
    value.shiftLeft(37);
    EXPECT_EQ(value.bitsFrom(37), 909494701772928237ULL);
    // The quotient 909494701772928237 is odd, so after the left shift its lowest set bit is bit
    // 37: nothing below 37, something below 38.
    EXPECT_FALSE(value.anyBitBelow(37));
    EXPECT_TRUE(value.anyBitBelow(38));
}

TEST(BigUint, DivisionGivesQuotientAndRemainder) {
    BigUint numerator = BigUint::powerOfTen(40);
    numerator.add(BigUint(12345));
    BigUint remainder;
    const BigUint quotient = BigUint::divide(numerator, BigUint::powerOfTen(22), &remainder);
    EXPECT_EQ(quotient.low64(), 1000000000000000000ULL);
    EXPECT_EQ(remainder.low64(), 12345U);
    EXPECT_EQ(compare(quotient, BigUint(1000000000000000000ULL)), 0);
    EXPECT_LT(compare(remainder, quotient), 0);
}

TEST(BigUint, SubtractBorrowsThroughZeroLimbs) {
    BigUint value(1);
    value.shiftLeft(100);
    value.subtract(BigUint(1));
    EXPECT_EQ(value.bitLength(), 100);
    // 2^100 - 1 is a hundred one bits, so the 64 from bit 36 up are all set.
    EXPECT_EQ(value.bitsFrom(36), ~0ULL);
}

}  // namespace
}  // namespace pondera
