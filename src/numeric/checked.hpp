#pragma once
// Floating-point failure detection that works with or without hardware traps. A computation runs
// at full speed on plain doubles while the processor's sticky exception flags watch it; only if a
// flag is raised does it run again on CheckedReal, which tests every operation in evaluation order
// and reports the first failure, exactly where a trap would have stopped.
#include <cfenv>
#include <cfloat>
#include <cmath>

#include "console/failure.hpp"

// Every intermediate result must be a plain double for the output to be the same everywhere: a
// build whose arithmetic would keep wider intermediates (the x87 unit) does not build at all.
static_assert(FLT_EVAL_METHOD == 0, "intermediate results must be plain doubles: build with SSE2 arithmetic");

namespace pondera {

class CheckedReal {
public:
    constexpr CheckedReal() = default;
    constexpr CheckedReal(double value) : value_(value) {}  // NOLINT: mixes with double literals

    constexpr double value() const { return value_; }

    friend CheckedReal operator+(CheckedReal a, CheckedReal b) { return checked(a.value_ + b.value_); }
    friend CheckedReal operator-(CheckedReal a, CheckedReal b) { return checked(a.value_ - b.value_); }
    friend CheckedReal operator*(CheckedReal a, CheckedReal b) { return checked(a.value_ * b.value_); }
    friend CheckedReal operator/(CheckedReal a, CheckedReal b) {
        const double quotient = a.value_ / b.value_;
        if (std::isinf(quotient) && b.value_ == 0.0) [[unlikely]] {
            reportFailure(FailureKind::DivideByZero);
        }
        return checked(quotient);
    }
    friend CheckedReal operator-(CheckedReal a) { return CheckedReal(-a.value_); }
    friend CheckedReal sqrt(CheckedReal a) { return checked(std::sqrt(a.value_)); }
    friend CheckedReal fabs(CheckedReal a) { return CheckedReal(std::fabs(a.value_)); }

    friend bool operator<(CheckedReal a, CheckedReal b) { return a.value_ < b.value_; }
    friend bool operator>(CheckedReal a, CheckedReal b) { return a.value_ > b.value_; }
    friend bool operator<=(CheckedReal a, CheckedReal b) { return a.value_ <= b.value_; }
    friend bool operator>=(CheckedReal a, CheckedReal b) { return a.value_ >= b.value_; }

private:
    // Operands are always finite here (an earlier failure would have ended the run), so a
    // non-finite result names its failure.
    static CheckedReal checked(double result) {
        if (!std::isfinite(result)) [[unlikely]] {
            reportFailure(std::isnan(result) ? FailureKind::InvalidOperation : FailureKind::Overflow);
        }
        return CheckedReal(result);
    }

    double value_ = 0.0;
};

inline double toDouble(double value) { return value; }
inline double toDouble(CheckedReal value) { return value.value(); }

inline constexpr int kWatchedFailures = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// For tests: run every guarded computation on CheckedReal, to show both paths give the same bits.
inline bool checkEveryOperation = false;

// Runs computation.template operator()<Real>() fast on double and returns its result when no
// failure flag was raised; otherwise reruns it checked, which reports the first failure. Number
// entry and rendering raise no report because the flags are cleared at the start.
template <class Computation>
double guarded(Computation computation) {
    std::feclearexcept(kWatchedFailures);
    volatile double result = toDouble(computation.template operator()<double>());
    if (std::fetestexcept(kWatchedFailures) == 0 && !checkEveryOperation) [[likely]] {
        return result;
    }
    // Should the checked run find no failure (a flag from a result the fast path discarded), its
    // result, identical to the fast one, stands.
    return toDouble(computation.template operator()<CheckedReal>());
}

// One division of the dialogue's own, with the same failure rules.
inline double guardedDivide(double numerator, double denominator) {
    return (CheckedReal(numerator) / CheckedReal(denominator)).value();
}

}  // namespace pondera
