/*
 * Checks the values gaussLine and gaussArea give with the tabulated nodes and weights, and the
 * order in which they call their integrands. The rules reach integrands only through static
 * members of a type, so line and area store a test's lambdas in TestIntegrands before running the
 * rule. Having no fieldRow, that type sends gaussArea down its point-by-point path.
 */
#include "numeric/quadrature.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pondera {
namespace {

// Test integrands bound at build time, like the editions'; their behaviour is set per test.
struct TestIntegrands {
    static inline std::function<double(double)> radial;
    static inline std::function<double(double, double)> field;
    static inline std::function<double(double)> upper;
    static inline std::vector<char> calls;

    static double radialIntegrand(double x) { return radial(x); }
    static double fieldIntegrand(double x, double y) {
        calls.push_back('f');
        return field(x, y);
    }
    static double innerUpperLimit(double x) {
        calls.push_back('u');
        return upper(x);
    }
};

double line(std::function<double(double)> f, double a, double b) {
    TestIntegrands::radial = std::move(f);
    return gaussLine<TestIntegrands>(a, b);
}

double area(std::function<double(double, double)> f, std::function<double(double)> upper, double a, double b) {
    TestIntegrands::field = std::move(f);
    TestIntegrands::upper = std::move(upper);
    // Only area clears the log, so calls holds the latest area run alone.
    TestIntegrands::calls.clear();
    return gaussArea<TestIntegrands>(a, b);
}

// The rounded weights sum to 0.999999982, so a rule computed to full precision would fail the
// 5e-16 tolerance. Reversed limits make h = -1, which flips the sign; equal limits make h = 0, so
// the result is exactly 0.
TEST(GaussLine, UsesTheTabulatedRuleExactly) {
    const struct {
        const char* name;
        std::function<double(double)> f;
        double a, b, expected, tolerance;
    } cases[] = {
        {"1 on [0,1]: the sum of the weights", [](double) { return 1.0; }, 0, 1, 0.999999982, 5e-16},
        {"1 on [0,2]", [](double) { return 1.0; }, 0, 2, 1.999999964, 5e-16},
        {"x on [0,1]", [](double x) { return x; }, 0, 1, 0.50000001, 5e-9},
        {"x on [1,0]", [](double x) { return x; }, 1, 0, -0.49999997, 5e-9},
        {"x^2 on [0,1]", [](double x) { return x * x; }, 0, 1, 0.33333336, 5e-9},
        {"x on [a,a]", [](double x) { return x; }, 3, 3, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(line(c.f, c.a, c.b), c.expected, c.tolerance) << c.name;
    }
}

TEST(GaussLine, EvaluatesAtTheTabulatedNodesInOrder) {
    std::vector<double> abscissae;
    line([&](double x) { abscissae.push_back(x); return 0.0; }, 0, 1);
    ASSERT_EQ(abscissae.size(), 20U);
    // With a = 0 and b = 1 each abscissa is node * 1 + 0, the node itself, so exact equality
    // holds.
    EXPECT_EQ(abscissae.front(), 0.003435671);
    EXPECT_EQ(abscissae.back(), 0.99656439);
}

TEST(GaussArea, IntegratesOverVariableInnerLimits) {
    const auto one = [](double, double) { return 1.0; };
    EXPECT_NEAR(area(one, [](double) { return 1.0; }, 0, 1), 0.999999964, 5e-16);
    EXPECT_NEAR(area(one, [](double x) { return x; }, 0, 2), 2.0000000, 5e-8);
}

TEST(GaussArea, CallsTheUpperLimitOnceBeforeEachRowOfTwenty) {
    std::vector<double> ys;
    area([&](double, double y) { ys.push_back(y); return 0.0; }, [](double) { return 1.0; }, 0, 1);
    ASSERT_EQ(TestIntegrands::calls.size(), 420U);  // plus 20 calls of the lower limit, which is 0
    for (int i = 0; i < 20; ++i) {
        // A row logs one 'u' and then twenty 'f', so row i starts at index 21 * i.
        EXPECT_EQ(TestIntegrands::calls[i * 21], 'u');
    }
    // Covers the first row only, ys[0] to ys[19].
    for (int j = 1; j < 20; ++j) {
        EXPECT_LT(ys[j - 1], ys[j]);
    }
}

// The inner area replaces field, upper and calls but not radial, the function the outer line is
// still running.
TEST(GaussArea, NestedInsideALineIntegralLeavesItUnchanged) {
    const double plain = line([](double x) { return x * x; }, 0, 1);
    const double nested = line(
        [](double x) {
            area([](double, double) { return 5.0; }, [](double) { return 1.0; }, 0, 2);
            return x * x;
        },
        0, 1);
    EXPECT_EQ(plain, nested);
}

}  // namespace
}  // namespace pondera
