/*
 * Finds how far rotation flattens a layered body by integrating Radau's equation from near the
 * centre to the surface, where eta fixes the flattening, J2 and k2. hydrostaticFigure checks its
 * input, runs integrateRadau at a fine and a coarse tolerance, and turns both results into surface
 * values whose largest gap feeds the error estimate. Rotation enters only after that integration,
 * through m. For order 2, addSecondOrder then adds terms in m^2 to the first-order figure, so it
 * must come after those fields are set. Refusals and failed integrations come back as strings.
 */
#include "figure/hydrostatic_figure.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "figure/portable_math.hpp"
#include "figure/radial_ode.hpp"
#include "figure/radial_structure.hpp"
#include "figure/second_order_figure.hpp"

namespace pondera::figure {
namespace {

// Radau's equation, d eta / dt = 6 - 6 D (1 + eta) + eta - eta^2 with D = rho / mean density
// inside r, and d ln eps / dt = eta, on one layer of the body.
template <class Scalar>
struct RadauSystem {
    // Held by reference, so the structure must outlive the system.
    const RadialStructure& structure;
    Segment segment;

    void operator()(const std::array<Scalar, 2>& y, std::array<Scalar, 2>& dydt, Scalar t) const {
        const Scalar eta = y[0];
        // The ratio is evaluated in double even when Scalar is wider; only the integration itself
        // gains precision.
        const auto d = static_cast<Scalar>(structure.densityRatio(segment, static_cast<double>(t)));
        // In a uniform body D = 1, so at eta = 0 this is 6 - 6 = 0 and eta stays 0 all the way
        // out.
        dydt[0] = 6 - 6 * d * (1 + eta) + eta - eta * eta;
        dydt[1] = eta;
    }
};

struct Sample {
    double x;  // r / R
    double eta;
    // Relative to the value at the start of the integration, so only differences between samples
    // mean anything.
    double logEpsilon;
};

// eta and ln eps from near the centre outward, at each x of `stops` (ascending, in (0, 1]).
// With `steps`, if given, the number of steps taken.
template <class Scalar>
std::optional<std::vector<Sample>> integrateRadau(const RadialStructure& structure, std::span<const double> stops,
                                                  double tolerance, std::size_t* steps = nullptr) {
    // The equation is linear in eps, so its scale is free: ln eps may start at 0 and be fixed
    // later from the surface flattening.
    std::array<Scalar, 2> y = {0, 0};
    std::vector<Sample> samples;
    samples.reserve(stops.size());
    double x = kCentreStart;
    // One budget of steps covers the whole way to the surface, not each segment or stop.
    std::size_t stepsLeft = kMaxRadialSteps;
    for (const double stop : stops) {
        // y carries over from one segment to the next, since eta and eps are continuous where the
        // density jumps; only D changes.
        for (const Segment& segment : structure.segmentsBetween(x, stop)) {
            if (!integrateRadially(RadauSystem<Scalar>{structure, segment}, y, portableLog(segment.from),
                                   portableLog(segment.to), tolerance, stepsLeft)) {
                return std::nullopt;
            }
        }
        // A stop inside the starting radius must not move x back, because y already belongs to the
        // larger x.
        x = std::max(x, stop);
        samples.push_back({stop, static_cast<double>(y[0]), static_cast<double>(y[1])});
    }
    if (steps != nullptr) {
        *steps = kMaxRadialSteps - stepsLeft;
    }
    return samples;
}

struct SurfaceValues {
    double eta;
    double flattening;
    double j2;
    double k2;
    double radau;
};

// With eta = 0, as in a uniform body, this gives a flattening of 1.25 m, J2 = (2.5 m - m) / 3 =
// 0.5 m, k2 = 1.5 and a Radau factor of 2/3 * 0.6 = 0.4. J2 equals m k2 / 3 for any eta.
SurfaceValues surfaceValues(double eta, double m) {
    const double flattening = 2.5 * m / (2.0 + eta);
    return {eta, flattening, (2.0 * flattening - m) / 3.0, (3.0 - eta) / (2.0 + eta),
            2.0 / 3.0 * (1.0 - 0.4 * std::sqrt(1.0 + eta))};
}

// Absolute differences, not relative ones: a single number has to cover values of very different
// size, so eta or k2 can outweigh a small J2.
double largestDifference(const SurfaceValues& a, const SurfaceValues& b) {
    return std::max({std::fabs(a.eta - b.eta), std::fabs(a.flattening - b.flattening), std::fabs(a.j2 - b.j2),
                     std::fabs(a.k2 - b.k2), std::fabs(a.radau - b.radau)});
}

// What rounding may add over the steps taken, where the two runs take the same ones (a body of
// many thin layers, each crossed in one step): an ulp of the largest value per step.
double roundingBound(std::size_t steps, const SurfaceValues& v) {
    // For a slowly rotating uniform body k2 = 1.5 is the largest, so 1000 steps allow about
    // 3.3e-13.
    const double largest = std::max({std::fabs(v.eta), std::fabs(v.flattening), std::fabs(v.j2), std::fabs(v.k2),
                                     std::fabs(v.radau)});
    return static_cast<double>(steps) * std::numeric_limits<double>::epsilon() * largest;
}

// f, J2 and J4 to second order in m, the estimate widened by the second-order terms' own.
std::optional<std::string> addSecondOrder(const layered::LayeredBody& body, std::span<const double> jumps, double m,
                                          HydrostaticFigure& figure) {
    const RadialStructure structure(body, jumps);
    const Segment centre = structure.segmentsBetween(kCentreStart, 1.0).front();
    // Written as a negated comparison so that a density that is not a number is refused too.
    if (!(structure.at(centre, portableLog(kCentreStart)).density > 0.0)) {
        return std::string("the second-order figure needs density at the body's centre");
    }
    std::size_t steps = 0;
    const auto fine = secondOrderTerms<double>(body, jumps, kTolerance, &steps);
    const auto coarse = secondOrderTerms<double>(body, jumps, kCoarseTolerance);
    if (!fine || !coarse) {
        return std::string("the second-order figure could not be integrated on this body");
    }
    const double mm = m * m;
    figure.order = 2;
    // flattening and j2 already hold their first-order parts and are added to; j4 has no
    // first-order part and is assigned.
    figure.flattening += mm * fine->flattening;
    figure.j2 += mm * fine->j2;
    figure.j4 = mm * fine->j4;
    const double difference = std::max({std::fabs(fine->flattening - coarse->flattening), std::fabs(fine->j2 - coarse->j2),
                                        std::fabs(fine->j4 - coarse->j4)});
    const double largest = std::max({std::fabs(figure.flattening), std::fabs(figure.j2), std::fabs(figure.j4)});
    // The first order's estimate stays in the sum, and the gap between the two runs is scaled by
    // m^2 like the terms themselves. The rounding of the second-order steps sets a floor.
    figure.errorEstimate = std::max(figure.errorEstimate + mm * difference,
                                    static_cast<double>(steps) * std::numeric_limits<double>::epsilon() * largest);
    return std::nullopt;
}

}  // namespace

template <class Scalar>
double surfaceEta(const layered::LayeredBody& body, std::span<const double> jumps, double tolerance) {
    const RadialStructure structure(body, jumps);
    const std::array<double, 1> surface = {1.0};
    const auto samples = integrateRadau<Scalar>(structure, surface, tolerance);
    // A failed integration gives NaN, which makes any ordered comparison with the result false.
    return samples ? samples->back().eta : std::numeric_limits<double>::quiet_NaN();
}
// The template is defined here and not in the header, so callers elsewhere can link only to the
// Scalar types instantiated here.
template double surfaceEta<double>(const layered::LayeredBody&, std::span<const double>, double);
template double surfaceEta<long double>(const layered::LayeredBody&, std::span<const double>, double);

std::variant<HydrostaticFigure, std::string> hydrostaticFigure(const layered::LayeredBody& body,
                                                               std::span<const double> jumps,
                                                               const FigureRequest& request) {
    const layered::Summary summary = body.summary();
    // NaN fails the comparison and infinity fails isfinite, so both are refused.
    if (!(summary.mass > 0.0) || !std::isfinite(summary.mass)) {
        return std::string("the body has no mass: it has no figure");
    }
    // Zero is allowed: m is then 0 and so are the flattening and J2.
    if (!(request.omega >= 0.0) || !std::isfinite(request.omega)) {
        return std::string("the rate of rotation must be a finite number, 0 or more");
    }
    if (request.order != 1 && request.order != 2) {
        return std::string("the order of the figure must be 1 or 2");
    }
    // Without a given G M, surface gravity times R^2 recovers the body's own.
    const double gm = request.gm.value_or(summary.surfaceAccel * summary.radius * summary.radius);
    if (!(gm > 0.0) || !std::isfinite(gm)) {
        return std::string("G M must be a finite number above 0");
    }
    const RadialStructure structure(body, jumps);
    const std::size_t n = request.profilePoints;
    std::vector<double> stops;
    // For n = 4 the stops are 0.25, 0.5, 0.75 and 1; for n = 0 or 1 the surface is the only one.
    // The surface is always last, which the calls to back() below rely on.
    for (std::size_t i = 1; i < n; ++i) {
        stops.push_back(static_cast<double>(i) / static_cast<double>(n));
    }
    stops.push_back(1.0);
    std::size_t steps = 0;
    const auto fine = integrateRadau<double>(structure, stops, kTolerance, &steps);
    const std::array<double, 1> surface = {1.0};
    const auto coarse = integrateRadau<double>(structure, surface, kCoarseTolerance);
    if (!fine || !coarse || !std::isfinite(fine->back().eta) || !std::isfinite(coarse->back().eta)) {
        return std::string("Radau's equation could not be integrated on this body");
    }
    // m = omega^2 R^3 / GM, as omega^2 R over the surface gravity GM / R^2.
    const double m = request.omega * request.omega * summary.radius / (gm / summary.radius / summary.radius);
    const SurfaceValues values = surfaceValues(fine->back().eta, m);
    const SurfaceValues rough = surfaceValues(coarse->back().eta, m);
    HydrostaticFigure figure{};
    figure.order = 1;
    figure.rotationParameter = m;
    figure.etaSurface = values.eta;
    figure.flattening = values.flattening;
    figure.j2 = values.j2;
    // Stays NaN at order 1; addSecondOrder overwrites it.
    figure.j4 = std::numeric_limits<double>::quiet_NaN();
    figure.k2Fluid = values.k2;
    figure.radauMomentOfInertiaFactor = values.radau;
    figure.momentOfInertiaFactor = summary.momentOfInertiaFactor;
    figure.radauDifference = values.radau - summary.momentOfInertiaFactor;
    figure.errorEstimate = std::max(largestDifference(values, rough), roundingBound(steps, values));
    if (request.order == 2) {
        // The figure is changed in place, but on a problem it is dropped and only the message is
        // returned.
        if (auto problem = addSecondOrder(body, jumps, m, figure)) {
            return std::move(*problem);
        }
    }
    if (n > 0) {
        const double surfaceLog = fine->back().logEpsilon;
        // The centre is not integrated to: ln eps is 0 at the start, so eps there is the surface
        // value times exp(0 - surfaceLog), and eta is 0.
        figure.profile.push_back({0.0, values.flattening * portableExp(-surfaceLog), 0.0});
        for (const Sample& sample : *fine) {
            // Subtracting surfaceLog makes eps at r = R equal the first-order flattening. The
            // profile keeps to first order even when figure.flattening has gained its m^2 term.
            figure.profile.push_back(
                {sample.x * summary.radius, values.flattening * portableExp(sample.logEpsilon - surfaceLog), sample.eta});
        }
    }
    return figure;
}

}  // namespace pondera::figure
