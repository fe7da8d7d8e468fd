#pragma once
// The central pressure of the shell models that fit. With x = r / R and mu(x) the mass inside x in
// units of (4 pi / 3) R^3, P(0) = (4 pi / 3) G R^2 Pi with Pi = integral_0^1 mu rho / x^2 dx, a
// quadratic form in the shells' densities. Since integral m dm / r^4 = [m^2 / 2 r^4] + 2 integral
// m^2 / r^5, Pi is a sum of squares: convex for every profile. So its minimum is a convex
// programme, and its maximum lies at a vertex of the fitting set.
//
// The least Pi is bracketed by Frank-Wolfe steps: at any x, Pi(y) >= Pi(x) + grad Pi(x) (y - x)
// for all y, and the least of the right side over the fitting set is a linear programme, solved
// exactly: a proven lower bound, beside the best value reached (by a model feasible up to the
// rounding of its densities to doubles). The greatest Pi is bounded above by a linear programme:
// on shell i (i > 1) mu <= mu_max(x_i), the greatest mass inside x_i, so
// Pi <= sum_i mu_max(x_i) rho_i (1/x_{i-1} - 1/x_i), and on the first shell rho_1^2 x_1^2 / 2 <=
// rho_1 max(rho(0)) x_1^2 / 2; beside it the greatest Pi of the vertices met, a value reached.
#include <optional>
#include <vector>

#include "fit/exact_number.hpp"

#include "fit/shell_fit.hpp"

namespace pondera::fit {

// Pi of a profile on the shells from xs[0] = 0 to xs.back() = 1.
Rational pressureIntegral(const std::vector<Rational>& xs, const std::vector<Rational>& rho);

struct PressureEnd {
    Rational proven;                // Pi: the bound
    Rational reached;               // Pi of the model
    std::vector<StepLayer> model;    // reaching `reached` (for the least, up to rounding)
    bool modelExact = false;         // the model meets every row exactly
};

struct PressureRange {
    PressureEnd least;     // proven <= min Pi <= reached
    PressureEnd greatest;  // reached <= max Pi <= proven
};

// N + 2 programmes for the greatest, up to 200 Frank-Wolfe steps for the least: a few seconds at
// most, free densities being the slower family.
inline constexpr std::size_t kPressureShellLimit = 200;
inline constexpr std::size_t kPressureFreeShellLimit = 100;

// Nothing when no model fits.
std::optional<PressureRange> pressureRange(const BodyData& data, const Constraints& constraints);

}  // namespace pondera::fit
