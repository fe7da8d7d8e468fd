// The exact simplex on programmes whose answers are known by hand, and its certificates.
#include "fit/simplex.hpp"

#include <gtest/gtest.h>

namespace pondera::fit {
namespace {

// x + y + z = 1, x + 2y + 4z = 2, 0 <= x, y, z <= 1: minimise and maximise z - x.
LinearProgramme small(int sign) {
    LinearProgramme p;
    p.rows = {{1, 1, 1}, {1, 2, 4}};
    p.rhs = {1, 2};
    p.cost = {-sign, 0, sign};
    p.lower = {0, 0, 0};
    p.upper = {Rational(1), Rational(1), Rational(1)};
    return p;
}

TEST(Simplex, OptimumWithACheckedDualBound) {
    // The rows leave x = 2z, y = 1 - 3z, 0 <= z <= 1/3, so z - x = -z: least -1/3 at
    // (2/3, 0, 1/3), greatest 0 at (0, 1, 0).
    const struct {
        int sign;
        Rational value;
    } cases[] = {{1, fraction(-1, 3)}, {-1, Rational(0)}};
    for (const auto& c : cases) {
        const LinearProgramme p = small(c.sign);
        const LpSolution s = minimise(p);
        ASSERT_EQ(s.status, LpStatus::optimal);
        EXPECT_EQ(s.value, c.value);
        EXPECT_TRUE(isFeasible(p, s.x));
        EXPECT_EQ(dualBound(p, s.duals), s.value);
    }
}

TEST(Simplex, InfeasibleWithAFarkasRay) {
    LinearProgramme p = small(1);
    p.rhs[1] = 5;  // x + 2y + 4z <= 4 (x + y + z) = 4 < 5
    const LpSolution s = minimise(p);
    ASSERT_EQ(s.status, LpStatus::infeasible);
    const auto gap = farkasGap(p, s.duals);
    ASSERT_TRUE(gap);
    EXPECT_GT(*gap, 0);
}

TEST(Simplex, AWrongDualProvesLess) {
    const LinearProgramme p = small(1);
    EXPECT_LT(*dualBound(p, {0, 0}), fraction(-1, 3));
}

}  // namespace
}  // namespace pondera::fit
