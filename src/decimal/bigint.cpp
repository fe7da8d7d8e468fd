/*
 * Does exact arithmetic on 32-bit limbs, lowest first, in a fixed array. used_ counts the limbs up
 * to the highest non-zero one, so zero has used_ 0, and all limbs from used_ upward are kept at
 * zero. Every operation that changes the value works in place and must restore both rules, since
 * add and bitLength rely on them. Powers of ten are applied in steps of at most nine digits
 * through the single-limb operations.
 */
#include "decimal/bigint.hpp"

#include <bit>
#include <cassert>

#include "decimal/wide.hpp"

namespace pondera {
namespace {

// The small factors and divisors go nine digits at a time, each power below 2^32.
constexpr int kDigitsAtATime = 9;
// Takes exponents 0 to 9; 10^10 would no longer fit the 32-bit result.
std::uint32_t smallPowerOfTen(int exponent) {
    return static_cast<std::uint32_t>(kPowersOfTen[static_cast<std::size_t>(exponent)]);
}

}  // namespace

BigUint::BigUint(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    used_ = 2;
    trim();
}

void BigUint::trim() {
    while (used_ > 0 && limbs_[used_ - 1] == 0) {
        --used_;
    }
}

BigUint& BigUint::multiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
        // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
        const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
        limbs_[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) {
        assert(used_ < kLimbs);
        limbs_[used_++] = static_cast<std::uint32_t>(carry);
    }
    // Needed for a factor of 0, which clears all limbs and must leave used_ at 0.
    trim();
    return *this;
}

BigUint& BigUint::multiplyPowerOfTen(int exponent) {
    for (; exponent >= kDigitsAtATime; exponent -= kDigitsAtATime) {
        multiplySmall(smallPowerOfTen(kDigitsAtATime));
    }
    // For exponent 30 the loop multiplies by 10^9 three times and this line by 10^3; an exponent
    // of 0 multiplies by 1.
    return multiplySmall(smallPowerOfTen(exponent));
}

BigUint& BigUint::add(const BigUint& other) {
    const int length = used_ > other.used_ ? used_ : other.used_;
    std::uint64_t carry = 0;
    for (int i = 0; i < length; ++i) {
        // Reads past the end of the shorter number, which works because its unused limbs are zero.
        const std::uint64_t sum = std::uint64_t{limbs_[i]} + other.limbs_[i] + carry;
        limbs_[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    used_ = length;
    if (carry != 0) {
        assert(used_ < kLimbs);
        limbs_[used_++] = static_cast<std::uint32_t>(carry);
    }
    return *this;
}

BigUint& BigUint::shiftLeft(int bits) {
    if (used_ == 0 || bits == 0) {
        return *this;
    }
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    assert(used_ + limbShift + 1 <= kLimbs);
    // Cleared first because the loop ORs into it; each later OR lands on a limb the step before
    // has just assigned.
    limbs_[used_ + limbShift] = 0;
    // From the top down, since the result lies above its source: going upward would overwrite
    // limbs not yet read.
    for (int i = used_ - 1; i >= 0; --i) {
        const std::uint64_t wide = std::uint64_t{limbs_[i]} << bitShift;
        limbs_[i + limbShift + 1] |= static_cast<std::uint32_t>(wide >> 32);
        limbs_[i + limbShift] = static_cast<std::uint32_t>(wide);
    }
    for (int i = 0; i < limbShift; ++i) {
        limbs_[i] = 0;
    }
    used_ += limbShift + 1;
    trim();
    return *this;
}

BigUint& BigUint::shiftRight(int bits) {
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    if (limbShift >= used_) {
        *this = BigUint();
        return *this;
    }
    // From the bottom up, the reverse of shiftLeft, because here the result lies below its source.
    for (int i = 0; i + limbShift < used_; ++i) {
        std::uint64_t wide = limbs_[i + limbShift];
        if (i + limbShift + 1 < used_) {
            wide |= std::uint64_t{limbs_[i + limbShift + 1]} << 32;
        }
        limbs_[i] = static_cast<std::uint32_t>(wide >> bitShift);
    }
    // The old top limbs still hold their bits and would be added in by a later add().
    for (int i = used_ - limbShift; i < used_; ++i) {
        limbs_[i] = 0;
    }
    used_ -= limbShift;
    trim();
    return *this;
}

int BigUint::bitLength() const {
    if (used_ == 0) {
        return 0;
    }
    return 32 * (used_ - 1) + std::bit_width(limbs_[used_ - 1]);
}

bool BigUint::testBit(int bit) const {
    const int limb = bit / 32;
    return limb < used_ && ((limbs_[limb] >> (bit % 32)) & 1U) != 0;
}

std::uint64_t BigUint::bitsFrom(int from) const {
    // The three limbs that hold bits [from, from + 64), shifted down into place.
    const int limb = from / 32;
    const int shift = from % 32;
    const auto limbAt = [this](int i) { return i < used_ ? std::uint64_t{limbs_[i]} : 0; };
    const std::uint64_t low = limbAt(limb) | limbAt(limb + 1) << 32;
    const std::uint64_t high = limbAt(limb + 2);
    // From bit 37, limb is 1 and shift is 5: low supplies 59 bits and high the top 5. A shift of 0
    // is apart because shifting a 64-bit value by 64 is undefined.
    return shift == 0 ? low : low >> shift | high << (64 - shift);
}

bool BigUint::anyBitBelow(int bit) const {
    const int fullLimbs = bit / 32;
    for (int i = 0; i < fullLimbs && i < used_; ++i) {
        if (limbs_[i] != 0) {
            return true;
        }
    }
    const int partial = bit % 32;
    return partial != 0 && fullLimbs < used_ && (limbs_[fullLimbs] & ((1U << partial) - 1)) != 0;
}

std::uint32_t BigUint::divideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = used_ - 1; i >= 0; --i) {
        // The remainder is below the divisor, so the quotient fits one limb.
        const std::uint64_t current = (remainder << 32) | limbs_[i];
        limbs_[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
}

bool BigUint::divideByPowerOfTen(int exponent) {
    // floor(floor(n / a) / b) = floor(n / (a * b)): nine digits at a time.
    bool exact = true;
    for (; exponent >= kDigitsAtATime; exponent -= kDigitsAtATime) {
        // The division stands left of && so that it runs even after an earlier step was inexact.
        exact = divideSmall(smallPowerOfTen(kDigitsAtATime)) == 0 && exact;
    }
    return divideSmall(smallPowerOfTen(exponent)) == 0 && exact;
}

}  // namespace pondera
