#pragma once
// The radial equations of the figure and the tides are integrated in t = ln(r / R), where every
// coefficient is of order one from the centre to the surface, by Boost.Odeint's controlled
// Runge-Kutta-Fehlberg 7(8). Each run is bounded in steps, so that no body makes it run forever.
#include <algorithm>
#include <cstddef>

// Odeint's steppers copy their scratch arrays before the first step fills them, which GCC's
// optimiser reports (with the warnings made errors) on some targets.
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

inline constexpr std::size_t kMaxRadialSteps = 100'000;

// The tolerance of the run reported, and of the coarser run whose difference from it is the
// error estimate: the estimate bounds the reported run's error by a wide margin, since that
// error is smaller in proportion to the tolerance.
inline constexpr double kTolerance = 1e-14;
inline constexpr double kCoarseTolerance = 1e-11;

// Advances y from t0 to t1 > t0 (absolute and relative tolerance `tolerance`); false if the
// stepper did not get there within kMaxRadialSteps steps.
template <class State, class System>
bool integrateRadially(const System& system, State& y, double t0, double t1, double tolerance) {
    namespace odeint = boost::numeric::odeint;
    using Scalar = typename State::value_type;
    using Stepper = odeint::runge_kutta_fehlberg78<State, Scalar>;
    using Checker = odeint::default_error_checker<Scalar, typename Stepper::algebra_type, typename Stepper::operations_type>;
    odeint::controlled_runge_kutta<Stepper, Checker, PortableStepAdjuster<Scalar>> stepper(
        Checker(static_cast<Scalar>(tolerance), static_cast<Scalar>(tolerance)));
    Scalar t = t0;
    const Scalar end = t1;
    Scalar dt = (end - t) / 8;
    for (std::size_t step = 0; step < kMaxRadialSteps; ++step) {
        if (!(t < end)) {
            return true;
        }
        if (dt > end - t) {
            dt = end - t;
        }
        if (!(dt > 0)) {
            return false;
        }
        stepper.try_step(system, y, t, dt);  // on a rejected step only dt changes
    }
    return false;
}

}  // namespace pondera::figure
