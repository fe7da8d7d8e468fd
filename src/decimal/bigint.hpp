#pragma once
// A small fixed-capacity unsigned integer for exact decimal/binary conversion. It never allocates;
// the capacity covers every value the reader and the scientific form can form (about 1300 bits).
#include <array>
#include <cstdint>

namespace pondera {

class BigUint {
public:
    static constexpr int kLimbs = 48;  // 1536 bits

    BigUint() = default;
    explicit BigUint(std::uint64_t value);

    BigUint& multiplySmall(std::uint32_t factor);
    BigUint& multiplyPowerOfTen(int exponent);
    BigUint& add(const BigUint& other);
    BigUint& shiftLeft(int bits);
    BigUint& shiftRight(int bits);

    int bitLength() const;
    bool testBit(int bit) const;
    // Bits [from, from + 64) as an integer; bits beyond the value read as zero.
    std::uint64_t bitsFrom(int from) const;
    // True when any bit below `bit` is set.
    bool anyBitBelow(int bit) const;
    std::uint64_t low64() const { return bitsFrom(0); }

    // Replaces the value by its quotient and returns the remainder; divisor non-zero.
    std::uint32_t divideSmall(std::uint32_t divisor);
    // Replaces the value by floor(value / 10^exponent); true when the division was exact.
    bool divideByPowerOfTen(int exponent);

private:
    void trim();

    std::array<std::uint32_t, kLimbs> limbs_{};
    int used_ = 0;
};

}  // namespace pondera
