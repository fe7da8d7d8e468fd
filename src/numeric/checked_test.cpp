#include "numeric/checked.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

namespace pondera {
namespace {

// volatile keeps the compiler from folding the arithmetic away.
volatile double zero = 0.0;
volatile double huge = DBL_MAX;
volatile double one = 1.0;

using Failure = std::optional<FailureKind>;
constexpr Failure kNone = std::nullopt;

TEST(ComputeChecked, FindsTheFirstFailureInEvaluationOrder) {
    const struct {
        const char* name;
        Outcome (*run)();
        Failure expected;
    } cases[] = {
        {"finite", [] { return computeChecked([]<class R>() { return R(one) / R(3.0); }); }, kNone},
        {"0/0", [] { return computeChecked([]<class R>() { return R(zero) / R(zero); }); }, FailureKind::InvalidOperation},
        {"1/0", [] { return computeChecked([]<class R>() { return R(one) / R(zero); }); }, FailureKind::DivideByZero},
        {"overflow", [] { return computeChecked([]<class R>() { return R(huge) * R(2.0); }); }, FailureKind::Overflow},
        // Overflow first, then inf - inf: a trap would have stopped at the overflow.
        {"overflow then invalid", [] {
             return computeChecked([]<class R>() {
                 const R big = R(huge) * R(2.0);
                 return big - big;
             });
         }, FailureKind::Overflow},
        // Invalid first, then a division by zero.
        {"invalid then divide", [] {
             return computeChecked([]<class R>() {
                 const R bad = R(zero) / R(zero);
                 const R inf = R(one) / R(zero);
                 return bad + inf;
             });
         }, FailureKind::InvalidOperation},
        // Masked overflow: 1 / inf is 0, but the overflow still counts.
        {"masked overflow", [] { return computeChecked([]<class R>() { return R(one) / (R(huge) * R(huge)); }); },
         FailureKind::Overflow},
        // Underflow and inexact results are not failures.
        {"underflow", [] { return computeChecked([]<class R>() { return R(DBL_MIN) * R(DBL_MIN); }); }, kNone},
        // The dialogue's own ratios.
        {"ratio 0/0", [] { return checkedDivide(zero, zero); }, FailureKind::InvalidOperation},
        {"ratio 1/0", [] { return checkedDivide(one, zero); }, FailureKind::DivideByZero},
        {"ratio", [] { return checkedDivide(one, 4.0); }, kNone},
    };
    for (const auto& c : cases) {
        const Outcome outcome = c.run();
        EXPECT_EQ(outcome.failure, c.expected) << c.name;
        if (!c.expected) {
            EXPECT_TRUE(std::isfinite(outcome.value)) << c.name;
        }
    }
}

// A computation whose failures reach its result, or are shown to watchFinite where a later
// operation would drop them: the first failure and the value are the same whether the fast run is
// watched by the exception flags or by its values (numeric_without_flags_test).
TEST(ComputeCheckedWatchingValues, FindsTheFirstFailureFromTheValues) {
    const struct {
        const char* name;
        Outcome (*run)();
        Failure expected;
    } cases[] = {
        {"finite", [] { return computeCheckedWatchingValues([]<class R>() { return R(one) / R(3.0); }); },
         kNone},
        {"0/0", [] { return computeCheckedWatchingValues([]<class R>() { return R(zero) / R(zero); }); },
         FailureKind::InvalidOperation},
        {"1/0", [] { return computeCheckedWatchingValues([]<class R>() { return R(one) / R(zero); }); },
         FailureKind::DivideByZero},
        {"overflow, then times 0", [] {
             return computeCheckedWatchingValues([]<class R>() { return (R(huge) * R(2.0)) * R(zero); });
         }, FailureKind::Overflow},
        {"overflow then invalid", [] {
             return computeCheckedWatchingValues([]<class R>() {
                 const R big = R(huge) * R(2.0);
                 return big - big;
             });
         }, FailureKind::Overflow},
        // 1 / inf is 0: the divisor is shown, so the overflow still counts.
        {"masked overflow, shown", [] {
             return computeCheckedWatchingValues([]<class R>() {
                 const R big = R(huge) * R(huge);
                 watchFinite(toDouble(big));
                 return R(one) / big;
             });
         }, FailureKind::Overflow},
        {"underflow", [] {
             return computeCheckedWatchingValues([]<class R>() { return R(DBL_MIN) * R(DBL_MIN); });
         }, kNone},
    };
    for (const auto& c : cases) {
        const Outcome outcome = c.run();
        EXPECT_EQ(outcome.failure, c.expected) << c.name;
        if (!c.expected) {
            EXPECT_TRUE(std::isfinite(outcome.value)) << c.name;
        }
    }
}

TEST(ComputeChecked, StartsEachComputationWithoutTheLastOnesFailure) {
    EXPECT_EQ(checkedDivide(one, zero).failure, FailureKind::DivideByZero);
    EXPECT_EQ(checkedDivide(one, 2.0).failure, kNone);
    EXPECT_EQ(checkedDivide(one, 2.0).value, 0.5);
}

}  // namespace
}  // namespace pondera
