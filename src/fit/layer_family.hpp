#pragma once
// The closed forms: the least greatest density any model of the data can have, the greatest top
// density of a monotone one, and the classical family of a uniform core and mantle (under a known
// crust), whose core radius x = r_c / R and core density follow from the mantle's density:
//   x^2 = (B - rho_m c^5) / (A - rho_m c^3),   rho_c = rho_m + (A - rho_m c^3) / x^3,
// with the crust from c = r_crust / R to 1 of density rho_cr (c = 1 without one),
//   A = mean density - rho_cr (1 - c^3),   B = (5/2) k mean density - rho_cr (1 - c^5).
#include <optional>
#include <string>
#include <variant>

#include "fit/exact_number.hpp"

namespace pondera::fit {

// rho_mean (5k/2)^(-3/2): a uniform sphere of radius R sqrt(5k/2) and nothing above it.
double leastGreatestDensity(double meanDensity, double moi);
// The radius of that sphere over R: sqrt(5k/2).
double leastGreatestDensityRadius(double moi);
// (5/2) k rho_mean: no monotone model's top density reaches it.
Rational monotoneTopDensityLimit(const Rational& meanDensity, const Rational& moi);

struct LayerData {
    Rational meanDensity;
    Rational moi;
    Rational crustBase = 1;  // c = r / R of the crust's base; 1: no crust
    Rational crustDensity = 0;
};

struct LayerModel {
    Rational mantleDensity;
    Rational coreRadiusSquared;  // x^2, exact
    double coreRadius;            // x, the nearest double of its square root
    double coreDensity;
    std::optional<Rational> exactCoreDensity;  // when x is rational (the core radius given)
};

// The model of a given mantle density, or why there is none.
std::variant<LayerModel, std::string> layersForMantle(const LayerData& data, const Rational& mantleDensity);
// The model of a given core radius x = r_c / R, or why there is none.
std::variant<LayerModel, std::string> layersForCore(const LayerData& data, const Rational& coreRadius);

// The family over every mantle density from rhoMin up (and from the crust's with `monotone`),
// the core never lighter than the mantle nor denser than rhoMax: the end of the least core
// density and greatest core radius (attained), and the other end, attained only with rhoMax,
// where rho_c = rhoMax, bracketed by bisection on exact comparisons to far below a double's
// resolution.
struct LayerRange {
    LayerModel widestCore;
    std::optional<LayerModel> densestCore;  // nothing: the core shrinks to a point, its density unbounded
};
std::variant<LayerRange, std::string> layerRange(const LayerData& data, const Rational& rhoMin,
                                                 const std::optional<Rational>& rhoMax, bool monotone);

}  // namespace pondera::fit
