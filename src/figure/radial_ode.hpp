#pragma once
// The radial equations of the figure and the tides are integrated in t = ln(r / R), where every
// coefficient is of order one from the centre to the surface, by Boost.Odeint's controlled
// Runge-Kutta-Fehlberg 7(8). Each run is bounded in steps, so that no body makes it run forever.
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

namespace pondera::figure {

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
    auto stepper = odeint::make_controlled(static_cast<Scalar>(tolerance), static_cast<Scalar>(tolerance),
                                           odeint::runge_kutta_fehlberg78<State, Scalar>());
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
