#include "figure/love_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "figure/portable_math.hpp"
#include "figure/radial_ode.hpp"
#include "figure/radial_structure.hpp"
#include "layered/layered_body.hpp"

namespace pondera::figure {
namespace {

using layered::polynomialAt;

// The layer's elasticity at x, in units of the body: the shear modulus over rho_mean g R, and
// 1 / (lambda + 2 mu) in the same units (0 for an incompressible layer).
struct Elasticity {
    double mu;
    double inverseBeta;
};

struct Units {
    double radius;
    double scale;     // of the model's polynomials
    double pressure;  // rho_mean g R
};

Elasticity elasticityAt(const ElasticLayer& layer, const Units& units, double x) {
    const double xm = x * units.radius / units.scale;
    const double density = polynomialAt(layer.density, xm);
    const double vp = polynomialAt(layer.vp, xm);
    const double vs = polynomialAt(layer.vs, xm);
    const double mu = density * vs * vs / units.pressure;
    const double beta = density * vp * vp / units.pressure;
    return {mu, std::isinf(vp) ? 0.0 : 1.0 / beta};
}

constexpr std::size_t kSolutions = 3;
template <class Scalar>
using SolidState = std::array<Scalar, 6 * kSolutions>;
template <class Scalar>
using FluidState = std::array<Scalar, 2>;

// Three solutions of y = (U / r, R, V / r, S, phi, r Q) in t = ln x, side by side: radial
// displacement, radial stress, tangential displacement, tangential stress, the potential's
// perturbation and Q = phi' + (n + 1) phi / r + 4 pi G rho U, which is continuous at every boundary.
template <class Scalar>
struct SolidSystem {
    const RadialStructure& structure;
    const ElasticLayer& layer;
    Units units;
    Segment segment;
    int degree;

    void operator()(const SolidState<Scalar>& y, SolidState<Scalar>& dy, Scalar t) const {
        const ScaledPoint p = structure.at(segment, static_cast<double>(t));
        const Elasticity e = elasticityAt(layer, units, p.x);
        const Scalar n = degree;
        const Scalar big = n * (n + 1);
        const Scalar rho = p.density;
        const Scalar rgx = rho * static_cast<Scalar>(p.gravity) * static_cast<Scalar>(p.x);
        const Scalar mu = e.mu;
        const Scalar ib = e.inverseBeta;
        const Scalar q = mu * ib;                 // mu / beta
        const Scalar lb = 1 - 2 * q;              // lambda / beta
        const Scalar gamma = mu * (3 - 4 * q);    // mu (3 lambda + 2 mu) / beta
        const Scalar x2 = static_cast<Scalar>(p.x) * static_cast<Scalar>(p.x);
        for (std::size_t j = 0; j < kSolutions; ++j) {
            const Scalar* s = &y[6 * j];
            Scalar* d = &dy[6 * j];
            d[0] = (-2 * lb - 1) * s[0] + ib * s[1] + big * lb * s[2];
            d[1] = 4 * (gamma - rgx) * s[0] - 4 * q * s[1] + big * (rgx - 2 * gamma) * s[2] + big * s[3] -
                   rho * (n + 1) * s[4] + rho * s[5];
            d[2] = -s[0] + s[3] / mu;
            d[3] = (rgx - 2 * gamma) * s[0] - lb * s[1] + 2 * mu * (big * (1 + lb) - 1) * s[2] - 3 * s[3] + rho * s[4];
            d[4] = -3 * rho * x2 * s[0] - (n + 1) * s[4] + s[5];
            d[5] = n * s[5] + 3 * rho * x2 * (big * s[2] - (n + 1) * s[0]);
        }
    }
};

// Saito's static fluid: (phi, w = r y7), y7 = phi' + (n + 1) phi / r - 4 pi G rho phi / g, with
// A = 4 pi G rho r / g = 3 rho / mean density inside r.
template <class Scalar>
struct FluidSystem {
    const RadialStructure& structure;
    Segment segment;
    int degree;

    void operator()(const FluidState<Scalar>& y, FluidState<Scalar>& dy, Scalar t) const {
        const Scalar a = 3 * static_cast<Scalar>(structure.densityRatio(segment, static_cast<double>(t)));
        const Scalar n = degree;
        dy[0] = (a - (n + 1)) * y[0] + y[1];
        dy[1] = (n - a) * y[1] + 2 * (n - 1) * a * y[0];
    }
};

// The three solutions regular at the centre of a homogeneous solid without gravity (of
// U ~ r^(n-1), U ~ r^(n+1), and phi ~ r^n), each scaled to order one: what else the start
// holds is either regular too or decays outward as fast as the start's x0 allows.
template <class Scalar>
SolidState<Scalar> solidCentre(Elasticity e, int degree) {
    const double n = degree;
    const double mu = e.mu;
    const double q = mu * e.inverseBeta;
    const double p = 1 - 2 * q;
    SolidState<Scalar> y{};
    const std::array<double, 6> first = {n, 2 * mu * n * (n - 1), 1, 2 * mu * (n - 1), 0, 0};
    const std::array<double, 6> second = {(n + 1) * (p * n + q * n - 2 * q),
                                          2 * mu * (n + 1) * (p * (n * n - n - 3) + q * (n * n - n - 2)),
                                          p * (n + 3) + q * (n + 5),
                                          2 * mu * (p * (n * n + 2 * n) + q * (n * n + 2 * n - 1)),
                                          0,
                                          0};
    const std::array<double, 6> third = {0, 0, 0, 0, 1, 2 * n + 1};
    for (std::size_t i = 0; i < 6; ++i) {
        y[i] = first[i];
        y[6 + i] = second[i];
        y[12 + i] = third[i];
    }
    return y;
}

// Where the integration starts: far enough in that what is not regular has died out at the
// surface, far enough out that the solutions (growing as x^n) stay within a double's range.
constexpr double kLn10 = 2.30258509299404568402;

double centreStart(int degree) { return std::max(1e-3, portableExp(-30.0 / degree * kLn10)); }

template <class Scalar>
Scalar component(const SolidState<Scalar>& y, const std::array<Scalar, 3>& c, std::size_t i) {
    return c[0] * y[i] + c[1] * y[6 + i] + c[2] * y[12 + i];
}

// c with sum_j c_j a_j = b, by Gaussian elimination with partial pivoting.
template <class Scalar>
std::array<Scalar, 3> solve3(std::array<std::array<Scalar, 3>, 3> a, std::array<Scalar, 3> b) {
    for (std::size_t col = 0; col < 3; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < 3; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t row = col + 1; row < 3; ++row) {
            const Scalar f = a[row][col] / a[col][col];
            for (std::size_t k = col; k < 3; ++k) {
                a[row][k] -= f * a[col][k];
            }
            b[row] -= f * b[col];
        }
    }
    std::array<Scalar, 3> c{};
    for (std::size_t i = 3; i-- > 0;) {
        Scalar sum = b[i];
        for (std::size_t k = i + 1; k < 3; ++k) {
            sum -= a[i][k] * c[k];
        }
        c[i] = sum / a[i][i];
    }
    return c;
}

// The static state of the body, from the centre up: three solid solutions or one fluid one.
template <class Scalar>
struct Propagation {
    bool fluid = false;
    SolidState<Scalar> solid{};
    FluidState<Scalar> liquid{};
    // At the top of the last solid layer below a fluid, per unit of the fluid solution.
    std::optional<std::array<Scalar, 2>> solidSurface;  // U / R, V / R
};

template <class Scalar>
void enterFluid(Propagation<Scalar>& state, double x, double fluidDensity, double gravity) {
    const SolidState<Scalar>& y = state.solid;
    std::array<Scalar, 3> stress{};
    std::array<Scalar, 3> pressure{};
    for (std::size_t j = 0; j < 3; ++j) {
        const Scalar* s = &y[6 * j];
        stress[j] = s[3];
        pressure[j] = s[1] - fluidDensity * (gravity * x * s[0] + s[4]);
    }
    // Free of tangential stress, and the fluid's pressure at its floor: the two rows' cross product.
    std::array<Scalar, 3> c = {stress[1] * pressure[2] - stress[2] * pressure[1],
                               stress[2] * pressure[0] - stress[0] * pressure[2],
                               stress[0] * pressure[1] - stress[1] * pressure[0]};
    const Scalar u = x * component(y, c, 0);
    const Scalar phi = component(y, c, 4);
    const Scalar q = component(y, c, 5) / x;
    const Scalar w = x * (q - 3 * fluidDensity * (u + phi / gravity));
    const Scalar size = std::max(std::fabs(phi), std::fabs(w));
    state.fluid = true;
    state.liquid = {phi / size, w / size};
    state.solidSurface = std::array<Scalar, 2>{u / size, x * component(y, c, 2) / size};
}

template <class Scalar>
void leaveFluid(Propagation<Scalar>& state, double x, double fluidDensity, double gravity) {
    const Scalar phi = state.liquid[0];
    const Scalar y7 = state.liquid[1] / x;
    SolidState<Scalar> y{};
    // The floor's displacement is free under a static fluid, and so is its slip.
    const std::array<Scalar, 6> carried = {0, fluidDensity * phi, 0, 0, phi, x * (y7 + 3 * fluidDensity * phi / gravity)};
    const std::array<Scalar, 6> lifted = {1, fluidDensity * gravity * x, 0, 0, 0, 3 * fluidDensity * x * x};
    const std::array<Scalar, 6> slipped = {0, 0, 1, 0, 0, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        y[i] = carried[i];
        y[6 + i] = lifted[i];
        y[12 + i] = slipped[i];
    }
    state.fluid = false;
    state.solid = y;
}

}  // namespace

std::optional<LoveKind> loveKindNamed(std::string_view name) {
    if (name == "tidal") {
        return LoveKind::tidal;
    }
    if (name == "load") {
        return LoveKind::load;
    }
    return std::nullopt;
}

template <class Scalar>
std::variant<LoveNumbers, std::string> loveNumbersAt(const ElasticModel& model, double gravConstant, int degree,
                                                     LoveKind kind, double tolerance) {
    if (degree < 2 || degree > kMaxLoveDegree) {
        return std::string("the degree must be from 2 to ") + std::to_string(kMaxLoveDegree);
    }
    if (model.layers.empty()) {
        return std::string("the model has no layers");
    }
    for (const ElasticLayer& layer : model.layers) {
        if (layer.vp.empty() || layer.vs.empty()) {
            return std::string("the model gives no ") +
                   (layer.vp.empty() && layer.vs.empty() ? "vp and vs" : layer.vp.empty() ? "vp" : "vs") +
                   " for its layer up to " + std::to_string(layer.top) + " m: the Love numbers need both in every layer";
        }
    }
    std::vector<layered::PolynomialLayer> densities;
    std::vector<double> jumps;
    for (const ElasticLayer& layer : model.layers) {
        densities.push_back({layer.top, layer.density});
        jumps.push_back(layer.top);
    }
    const layered::LayeredBody body(densities, model.scale, gravConstant);
    const layered::Summary summary = body.summary();
    if (!(summary.mass > 0.0)) {
        return std::string("the body has no mass");
    }
    const RadialStructure structure(body, jumps);
    const Units units{summary.radius, model.scale, summary.meanDensity * summary.surfaceAccel * summary.radius};
    const double x0 = centreStart(degree);
    Propagation<Scalar> state;
    bool started = false;
    double bottom = 0.0;
    double bottomRadius = 0.0;
    std::size_t stepsLeft = kMaxRadialSteps;
    for (const ElasticLayer& layer : model.layers) {
        const double top = layer.top / summary.radius;
        const double from = std::max(bottom, x0);
        if (!(from < top)) {
            bottom = std::max(bottom, top);
            bottomRadius = std::max(bottomRadius, layer.top);
            continue;
        }
        const Segment segment{from, top, bottomRadius, layer.top};
        const bool fluid = isFluid(layer);
        const ScaledPoint floor = structure.at(segment, portableLog(from));
        if (!started) {
            started = true;
            state.fluid = fluid;
            if (fluid) {
                state.liquid = {1, static_cast<Scalar>(2 * (degree - 1))};
            } else {
                state.solid = solidCentre<Scalar>(elasticityAt(layer, units, floor.x), degree);
            }
        } else if (fluid && !state.fluid) {
            enterFluid(state, from, floor.density, floor.gravity);
        } else if (!fluid && state.fluid) {
            const ScaledPoint below = structure.at(Segment{bottom, bottom, 0.0, bottomRadius}, portableLog(bottom));
            leaveFluid(state, from, below.density, below.gravity);
        }
        const bool reached =
            fluid ? integrateRadially(FluidSystem<Scalar>{structure, segment, degree}, state.liquid, portableLog(from),
                                      portableLog(top), tolerance, stepsLeft)
                  : integrateRadially(SolidSystem<Scalar>{structure, layer, units, segment, degree}, state.solid,
                                      portableLog(from), portableLog(top), tolerance, stepsLeft);
        if (!reached) {
            return std::string("the equations could not be integrated on this body");
        }
        bottom = top;
        bottomRadius = layer.top;
    }
    // At the surface, for a unit potential W = g R of the tide or of the load:
    // the radial stress and Q.
    const double n = degree;
    const Scalar radialStress = kind == LoveKind::tidal ? 0.0 : -(2 * n + 1) / 3;
    const Scalar q = -(2 * n + 1);
    LoveNumbers result{};
    if (state.fluid) {
        const ScaledPoint surface = structure.at(Segment{1.0, 1.0, 0.0, summary.radius}, 0.0);
        const Scalar amplitude = (q - 3 * radialStress / surface.gravity) / state.liquid[1];
        const Scalar phi = amplitude * state.liquid[0];
        result.k = static_cast<double>(-phi - 1);
        if (state.solidSurface) {
            result.h = static_cast<double>(amplitude * (*state.solidSurface)[0]);
            result.l = static_cast<double>(amplitude * (*state.solidSurface)[1]);
        } else {
            result.h = static_cast<double>((radialStress / surface.density - phi) / surface.gravity);
            result.l = std::numeric_limits<double>::quiet_NaN();
        }
    } else {
        const SolidState<Scalar>& y = state.solid;
        std::array<std::array<Scalar, 3>, 3> rows{};
        for (std::size_t j = 0; j < 3; ++j) {
            rows[0][j] = y[6 * j + 1];
            rows[1][j] = y[6 * j + 3];
            rows[2][j] = y[6 * j + 5];
        }
        const std::array<Scalar, 3> c = solve3<Scalar>(rows, {radialStress, 0, q});
        result.h = static_cast<double>(component(y, c, 0));
        result.l = static_cast<double>(component(y, c, 2));
        result.k = static_cast<double>(-component(y, c, 4) - 1);
    }
    result.steps = kMaxRadialSteps - stepsLeft;
    if (!std::isfinite(result.h) || !std::isfinite(result.k) || !(std::isfinite(result.l) || std::isnan(result.l))) {
        return std::string("the equations could not be integrated on this body");
    }
    return result;
}

template std::variant<LoveNumbers, std::string> loveNumbersAt<double>(const ElasticModel&, double, int, LoveKind,
                                                                      double);
template std::variant<LoveNumbers, std::string> loveNumbersAt<long double>(const ElasticModel&, double, int,
                                                                           LoveKind, double);

std::variant<LoveNumbers, std::string> loveNumbers(const ElasticModel& model, double gravConstant, int degree,
                                                   LoveKind kind) {
    auto fine = loveNumbersAt<double>(model, gravConstant, degree, kind, kTolerance);
    auto coarse = loveNumbersAt<double>(model, gravConstant, degree, kind, kCoarseTolerance);
    auto* result = std::get_if<LoveNumbers>(&fine);
    const auto* rough = std::get_if<LoveNumbers>(&coarse);
    if (result == nullptr || rough == nullptr) {
        return fine;
    }
    const auto gap = [](double a, double b) { return std::isnan(a) && std::isnan(b) ? 0.0 : std::fabs(a - b); };
    // With the rounding the steps may add where both runs take the same ones (many thin layers).
    const double largest = std::max({std::fabs(result->h), std::fabs(result->k), std::isnan(result->l) ? 0.0 : std::fabs(result->l)});
    const double rounding = static_cast<double>(result->steps) * std::numeric_limits<double>::epsilon() * largest;
    result->errorEstimate =
        std::max({gap(result->h, rough->h), gap(result->k, rough->k), gap(result->l, rough->l), rounding});
    return fine;
}

}  // namespace pondera::figure
