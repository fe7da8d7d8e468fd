#pragma once
// Which densities fit a body's radius, mean density and moment of inertia factor: density constant
// on each of a set of shells, the data and the constraints linear in those densities, and every
// bound on a linear quantity a linear programme solved exactly.
//
// In x = r / R, with shell i from x[i-1] to x[i], the mass and the moment of inertia give
//   sum rho_i (x_i^3 - x_{i-1}^3) = mean density,
//   sum rho_i (x_i^5 - x_{i-1}^5) = (5/2) k mean density,
// since M = (4 pi / 3) R^3 mean density and I = (8 pi / 15) R^5 sum rho_i (x_i^5 - x_{i-1}^5):
// 4 pi and R cancel, and every coefficient is rational when R and the radii typed are.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fit/exact_number.hpp"

namespace pondera::fit {

struct BodyData {
    Rational radius;       // R, m
    Rational meanDensity;  // kg/m^3
    Rational moi;          // k = I / (M R^2)
    Rational moiSigma;     // 0, or k is anywhere in k - sigma ... k + sigma
};

// A known layer: density `density` from radius `inner` to `outer` (m).
struct FixedLayer {
    Rational inner;
    Rational outer;
    Rational density;
    std::string text;  // as typed, to name it
};

struct Constraints {
    std::size_t shells = 1;  // equal shells; the fixed layers' radii are added as boundaries
    bool monotone = false;   // density never increasing outward
    Rational rhoMin = 0;
    std::optional<Rational> rhoMax;
    std::vector<FixedLayer> fixed;
};

enum class Quantity { density, massFraction };

struct BoundTarget {
    Quantity quantity;
    Rational radius;  // m, 0 ... R
    std::string text;  // as typed
};

// A step model: density `density` from the previous layer's top (0 for the first) to `top` (m).
struct StepLayer {
    Rational top;
    Rational density;
};

// One multiplier of a named constraint.
struct Multiplier {
    std::string constraint;
    Rational value;
};

// The dual solution: for every density profile within the bounds of each shell,
//   quantity - sum multiplier_i * (row_i(rho) - rhs_i) >= proven
// (or <= for an upper bound), so the quantity of every model that meets the rows is bounded by
// `proven`; `checked` says that `proven` was recomputed from the multipliers alone and equals the
// value the extreme model reaches.
struct Certificate {
    std::vector<Multiplier> multipliers;
    Rational proven;
    bool checked = false;
};

struct Extreme {
    Rational value;
    std::vector<StepLayer> model;
    Certificate certificate;
};

struct FitInterval {
    Extreme lower;
    Extreme upper;
};

// No model meets the data and the constraints. The ray's multipliers combine the rows into one
// that no density within the bounds meets, by `gap`; `blame` names the constraints it uses.
struct Infeasible {
    std::vector<Multiplier> ray;
    Rational gap;
    bool checked = false;
    std::vector<std::string> blame;
};

using FitAnswer = std::variant<FitInterval, Infeasible>;

// The boundaries x_0 = 0 < ... < x_n = 1 of the shells: `shells` equal ones and the fixed layers'.
std::vector<Rational> shellBoundaries(const BodyData& data, const Constraints& constraints);

// Why the data, the constraints or the target cannot be put to the programme, or nothing: R,
// the mean density and k above 0, sigma 0 or more and below k, rho-min 0 or more and not above
// rho-max, each fixed layer within 0 ... R, of positive thickness, not overlapping another, its
// density within rho-min ... rho-max, at most kFixedLimit of them, the target's radius within 0 ... R, 1 to
// kShellLimit shells.
inline constexpr std::size_t kShellLimit = 2000;  // a few seconds at most for the slowest family
inline constexpr std::size_t kFixedLimit = 16;
std::optional<std::string> fitProblem(const BodyData& data, const Constraints& constraints, const BoundTarget& target);

// The least and greatest value of the quantity over every model that fits, each with a model
// reaching it and the certificate that proves it; for input fitProblem accepts.
FitAnswer fitBound(const BodyData& data, const Constraints& constraints, const BoundTarget& target);

// The least (sign 1) or greatest (-1) of sum_i a_i rho_i over the shells of shellBoundaries, with
// the extreme's densities shell by shell; nothing when no model fits.
struct ShellExtreme {
    Extreme extreme;
    std::vector<Rational> densities;
};
std::optional<ShellExtreme> functionalExtreme(const BodyData& data, const Constraints& constraints,
                                              const std::vector<Rational>& a, int sign);

// The step model of densities `rho` on the shells between radii xs * R, equal neighbours merged.
std::vector<StepLayer> stepModel(const BodyData& data, const std::vector<Rational>& xs, const std::vector<Rational>& rho);
// The quantity of a step model, exactly (for checking a model independently of the programme).
Rational quantityOf(const std::vector<StepLayer>& model, const BodyData& data, const BoundTarget& target);
// The model's mean density and (5/2) k times it: the two rows, as the model gives them.
std::pair<Rational, Rational> massAndInertiaOf(const std::vector<StepLayer>& model, const BodyData& data);

}  // namespace pondera::fit
