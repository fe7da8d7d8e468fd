#pragma once
// The radial equations of the figure and the tides are integrated in t = ln(r / R), where every
// coefficient is of order one from the centre to the surface, by Boost.Odeint's controlled
// Runge-Kutta-Fehlberg 7(8). Each run is bounded in steps, so that no body makes it run forever.
#include <algorithm>
#include <cmath>
#include <cstddef>

// GCC 12 at -O2 and above warns that a stepper's scratch state is copied before it is written:
// odeint copies the stepper into the controlled one before any step fills it, which is harmless.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <boost/numeric/odeint.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "figure/portable_math.hpp"

namespace pondera::figure {

// Odeint's own rule for the next step, with its powers taken by portablePow: the library's pow
// would make the steps, and so the last digits, differ from one platform to another.
template <class Scalar>
class PortableStepAdjuster {
public:
    using time_type = Scalar;
    using value_type = Scalar;

    Scalar decrease_step(Scalar dt, Scalar error, int errorOrder) const {
        if (!std::isfinite(error)) {
            return dt * Scalar(0.2);  // a step that left the range of a double
        }
        return dt * std::max(Scalar(0.9) * power(error, Scalar(-1) / (errorOrder - 1)), Scalar(0.2));
    }
    Scalar increase_step(Scalar dt, Scalar error, int stepperOrder) const {
        if (error < Scalar(0.5)) {
            error = std::max(power(Scalar(5), -Scalar(stepperOrder)), error);
            dt *= Scalar(0.9) * power(error, Scalar(-1) / stepperOrder);
        }
        return dt;
    }
    bool check_step_size_limit(Scalar) { return true; }
    Scalar get_max_dt() { return 0; }

private:
    static Scalar power(Scalar a, Scalar b) {
        return static_cast<Scalar>(portablePow(static_cast<double>(a), static_cast<double>(b)));
    }
};

// The steps one integration from the centre to the surface may take, over all its layers: far
// more than any body of a million layers needs, and a bound on the time any input can take.
inline constexpr std::size_t kMaxRadialSteps = 4'000'000;

// The tolerance of the run reported, and of the coarser run whose difference from it is the
// error estimate: the estimate bounds the reported run's error by a wide margin, since that
// error is smaller in proportion to the tolerance.
inline constexpr double kTolerance = 1e-14;
inline constexpr double kCoarseTolerance = 1e-11;

// Advances y from t0 to t1 > t0 (absolute and relative tolerance `tolerance`), each step taken
// from `stepsLeft`; false if the stepper did not get there before they ran out.
template <class State, class System>
bool integrateRadially(const System& system, State& y, double t0, double t1, double tolerance,
                       std::size_t& stepsLeft) {
    namespace odeint = boost::numeric::odeint;
    using Scalar = typename State::value_type;
    using Stepper = odeint::runge_kutta_fehlberg78<State, Scalar>;
    using Checker = odeint::default_error_checker<Scalar, typename Stepper::algebra_type, typename Stepper::operations_type>;
    odeint::controlled_runge_kutta<Stepper, Checker, PortableStepAdjuster<Scalar>> stepper(
        Checker(static_cast<Scalar>(tolerance), static_cast<Scalar>(tolerance)));
    Scalar t = t0;
    const Scalar end = t1;
    Scalar dt = end - t;  // a thin layer is crossed in one step where its error allows
    for (; stepsLeft > 0; --stepsLeft) {
        if (!(t < end)) {
            return true;
        }
        if (dt > end - t) {
            dt = end - t;
        }
        if (!(dt > 0)) {
            return false;
        }
        const State before = y;
        const Scalar from = t;
        const Scalar tried = dt;
        // On a rejected step only dt changes. A step that leaves the range of a double has an
        // error that is not a number, which the stepper would accept: it is taken back, smaller.
        if (stepper.try_step(system, y, t, dt) == odeint::success &&
            !std::all_of(y.begin(), y.end(), [](Scalar v) { return std::isfinite(v); })) {
            y = before;
            t = from;
            dt = tried / 5;
        }
    }
    return false;
}

}  // namespace pondera::figure
