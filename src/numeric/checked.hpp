#pragma once
// Floating-point failure detection that works with or without the processor's exception flags. A
// computation runs at full speed on plain doubles; only if that fast run may have failed does it
// run again on CheckedReal, which tests every operation in evaluation order and keeps the first
// failure, exactly where a trap would have stopped. Where there are exception flags, the sticky
// flags watch the fast run. Where there are none (WebAssembly), a failure leaves a non-finite value:
// the fast run of a computation whose every non-finite intermediate reaches its result, or is
// shown to watchFinite, is trusted when its result and every value shown are finite.
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <optional>

#include "numeric/failure.hpp"

// Every intermediate result must be a plain double for the output to be the same everywhere: a
// build whose arithmetic would keep wider intermediates (the x87 unit) does not build at all.
static_assert(FLT_EVAL_METHOD == 0, "intermediate results must be plain doubles: build with SSE2 arithmetic");

// Test builds may ask for every computation on the checked path (PONDERA_ALWAYS_CHECKED), or for
// the values to be watched as where there are no flags (PONDERA_WITHOUT_FLAGS).
#if !defined(PONDERA_ALWAYS_CHECKED)
#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW) && !defined(PONDERA_WITHOUT_FLAGS)
#define PONDERA_WATCHES_FLAGS 1
#else
#define PONDERA_WATCHES_VALUES 1
#endif
#endif

namespace pondera {

// A result of a checked computation: its value, or the first failure it met (the value then
// means nothing).
struct Outcome {
    double value = 0.0;
    std::optional<FailureKind> failure;
};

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
            note(FailureKind::DivideByZero);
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

    // Starts a checked computation; its end takes the first failure it met, if any.
    static void startWatch() { firstFailure_.reset(); }
    static std::optional<FailureKind> endWatch() { return firstFailure_; }

private:
    // Until the first failure the operands are finite, so a non-finite result names that failure.
    // The computation goes on to its end on whatever values follow (every loop has a fixed count),
    // and only the first failure counts.
    static CheckedReal checked(double result) {
        if (!std::isfinite(result)) [[unlikely]] {
            note(std::isnan(result) ? FailureKind::InvalidOperation : FailureKind::Overflow);
        }
        return CheckedReal(result);
    }
    static void note(FailureKind kind) {
        if (!firstFailure_) {
            firstFailure_ = kind;
        }
    }

    // The editions share one body model and one thread: one watch serves every computation.
    static inline std::optional<FailureKind> firstFailure_;

    double value_ = 0.0;
};

inline double toDouble(double value) { return value; }
inline double toDouble(CheckedReal value) { return value.value(); }

template <class Computation>
Outcome computeOnCheckedPath(Computation computation) {
    CheckedReal::startWatch();
    const double value = toDouble(computation.template operator()<CheckedReal>());
    return {value, CheckedReal::endWatch()};
}

#ifdef PONDERA_COUNT_CHECKED_RUNS
// Test builds only: how many computations took the checked path.
inline long checkedRuns = 0;
#endif

#ifdef PONDERA_WATCHES_VALUES
inline constexpr bool kWatchesValues = true;
#else
inline constexpr bool kWatchesValues = false;
#endif

// Where values are watched: set when the fast run shows watchFinite a value that is not finite.
inline bool fastRunMetNonFinite = false;

// For a value that a fast run may go on to discard (a divisor, a compared radius): where values
// are watched, one that is not finite sends the computation to its checked rerun.
inline void watchFinite(double value) {
    if (!std::isfinite(value)) [[unlikely]] {
        fastRunMetNonFinite = true;
    }
}

template <class Computation>
Outcome rerunChecked(Computation computation) {
#ifdef PONDERA_COUNT_CHECKED_RUNS
    ++checkedRuns;
#endif
    return computeOnCheckedPath(computation);
}

// Runs computation.template operator()<Real>() fast on double and returns its result when no
// failure flag was raised; otherwise reruns it checked, which finds the first failure. Should
// the checked run find none (a flag from a result the fast path discarded), its value, identical
// to the fast one, stands. Where there are no flags, every run is checked.
template <class Computation>
Outcome computeChecked(Computation computation) {
#ifdef PONDERA_WATCHES_FLAGS
    constexpr int kWatchedFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
    std::feclearexcept(kWatchedFlags);
    volatile double fast = toDouble(computation.template operator()<double>());
    if (std::fetestexcept(kWatchedFlags) == 0) [[likely]] {
        return {fast, std::nullopt};
    }
#endif
    return rerunChecked(computation);
}

// computeChecked for a computation in which a failure always leaves a non-finite value where it
// is seen: every non-finite intermediate either reaches the result (no division by it, no
// comparison or selection drops it) or is shown to watchFinite. Where there are no flags, its fast
// result stands when it is finite and so was every value shown; otherwise it is rerun checked.
// A first failure is a non-finite value from finite operands, so a run without one has none.
template <class Computation>
Outcome computeCheckedWatchingValues(Computation computation) {
#ifdef PONDERA_WATCHES_VALUES
    fastRunMetNonFinite = false;
    const double fast = toDouble(computation.template operator()<double>());
    if (std::isfinite(fast) && !fastRunMetNonFinite) [[likely]] {
        return {fast, std::nullopt};
    }
    return rerunChecked(computation);
#else
    return computeChecked(computation);
#endif
}

// One division of the dialogue's own, with the same failure rules.
inline Outcome checkedDivide(double numerator, double denominator) {
    return computeOnCheckedPath([=]<class Real>() { return Real(numerator) / Real(denominator); });
}

}  // namespace pondera
