#include "fit/layer_family.hpp"

#include <cmath>

#include "fit/exact_number.hpp"

namespace pondera::fit {

namespace {

struct Sums {
    Rational a;  // mass below the crust, in mean densities times R^3 (4 pi / 3)
    Rational b;  // (5/2) k mean density, less the crust's share
    Rational c3;
    Rational c5;
};

Sums sumsOf(const LayerData& data) {
    const Rational& c = data.crustBase;
    Sums s;
    s.c3 = c * c * c;
    s.c5 = s.c3 * c * c;
    s.a = data.meanDensity - data.crustDensity * (1 - s.c3);
    s.b = fraction(5, 2) * data.moi * data.meanDensity - data.crustDensity * (1 - s.c5);
    return s;
}

double coreDensityOf(const Sums& s, const Rational& mantle, const Rational& x2) {
    const double x = std::sqrt(nearestDouble(x2));
    return nearestDouble(mantle) + nearestDouble(s.a - mantle * s.c3) / (x * x * x);
}

// Whether the core of this mantle density is no denser than rhoMax: rho_m + (A - rho_m c^3)/x^3
// <= rhoMax, squared with both sides non-negative so that no root is taken.
bool coreWithin(const Sums& s, const Rational& mantle, const Rational& rhoMax) {
    const Rational x2 = (s.b - mantle * s.c5) / (s.a - mantle * s.c3);
    const Rational excess = s.a - mantle * s.c3;
    const Rational room = rhoMax - mantle;
    return room >= 0 && excess * excess <= room * room * x2 * x2 * x2;
}

}  // namespace

double leastGreatestDensity(double meanDensity, double moi) { return meanDensity * std::pow(2.5 * moi, -1.5); }

double leastGreatestDensityRadius(double moi) { return std::sqrt(2.5 * moi); }

Rational monotoneTopDensityLimit(const Rational& meanDensity, const Rational& moi) {
    return fraction(5, 2) * moi * meanDensity;
}

std::variant<LayerModel, std::string> layersForMantle(const LayerData& data, const Rational& mantleDensity) {
    const Sums s = sumsOf(data);
    const Rational excess = s.a - mantleDensity * s.c3;
    const Rational inertia = s.b - mantleDensity * s.c5;
    if (!(excess > 0) || !(inertia > 0)) {
        return std::string("no core denser than that mantle fits the mass and the moment of inertia");
    }
    const Rational x2 = inertia / excess;
    if (!(x2 < data.crustBase * data.crustBase)) {
        return std::string("the moment of inertia leaves no core denser than the mantle below the mantle's top");
    }
    return LayerModel{mantleDensity, x2, std::sqrt(nearestDouble(x2)), coreDensityOf(s, mantleDensity, x2), std::nullopt};
}

std::variant<LayerModel, std::string> layersForCore(const LayerData& data, const Rational& coreRadius) {
    const Sums s = sumsOf(data);
    const Rational x2 = coreRadius * coreRadius;
    if (!(coreRadius > 0) || !(x2 < data.crustBase * data.crustBase)) {
        return std::string("the core radius must lie above 0 and below the mantle's top");
    }
    // rho_m c^3 + D x^3 = A and rho_m c^5 + D x^5 = B, with D = rho_c - rho_m.
    const Rational mantle = (s.b - s.a * x2) / (s.c3 * (data.crustBase * data.crustBase - x2));
    const Rational core = mantle + (s.a - mantle * s.c3) / (x2 * coreRadius);
    if (mantle < 0 || core < mantle) {
        return std::string("no mantle of density 0 or more under a denser core fits that core radius");
    }
    return LayerModel{mantle, x2, nearestDouble(coreRadius), nearestDouble(core), core};
}

std::variant<LayerRange, std::string> layerRange(const LayerData& data, const Rational& rhoMin,
                                                 const std::optional<Rational>& rhoMax, bool monotone) {
    const Sums s = sumsOf(data);
    Rational low = rhoMin;
    if (monotone && data.crustBase < 1 && data.crustDensity > low) {
        low = data.crustDensity;
    }
    auto widest = layersForMantle(data, low);
    if (const auto* why = std::get_if<std::string>(&widest)) {
        return *why;
    }
    LayerRange range{std::get<LayerModel>(widest), std::nullopt};
    if (!rhoMax) {
        return range;
    }
    if (!coreWithin(s, low, *rhoMax)) {
        return std::string("rho_max: even the lightest core allowed is denser than --rho-max");
    }
    // Between `low` (within) and B / c^5 (the core a point, unbounded): the least mantle density
    // whose core passes rhoMax.
    Rational within = low;
    Rational beyond = s.b / s.c5;
    for (int step = 0; step < 120; ++step) {
        Rational middle = (within + beyond) / 2;
        (coreWithin(s, middle, *rhoMax) ? within : beyond) = middle;
    }
    range.densestCore = std::get<LayerModel>(layersForMantle(data, within));
    return range;
}

}  // namespace pondera::fit
