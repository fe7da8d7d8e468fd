#pragma once
// The exact gravity of a layered body: on each layer the density is linear in r between its ends,
// or a polynomial in r. Every integral over it is evaluated exactly for its polynomial part, with
// non-negative terms only, so that no step cancels, and in units scaled to the body, so that every
// result that is a double comes out as one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/edition.hpp"
#include "layered/layer_polynomial.hpp"

namespace pondera::layered {

inline constexpr double kCodataGravConstant = 6.67430e-11;

// One table row: density in kg/m^3 at radius r in m; the pair an edition's entry prompt takes.
using TableEntry = EditionEntry;

// One layer of a model, from the previous layer's top (0 for the first) to its own, in m: the
// density c0 + c1 x + c2 x^2 + ... in kg/m^3 of x = r / scale; where the model gives them, the
// seismic velocities vp and vs in m/s, in the same x.
struct PolynomialLayer {
    double top;
    std::vector<double> density;
    std::vector<double> vp = {};
    std::vector<double> vs = {};
};

// The highest degree a layer may have: the 20-point rule is exact for every integrand up to it.
inline constexpr std::size_t kMaxDegree = 16;

// What the body gives at one radius.
struct RadialPoint {
    double radius;
    double density;
    double enclosedMass;
    double acceleration;
    double pressure;
};

struct Summary {
    double radius;
    double volume;
    double mass;
    double meanDensity;
    double surfaceAccel;
    double potentialEnergy;
    double centralPressure;
    double momentOfInertiaFactor;  // I / (M R^2); not a number for a body without mass
};

class LayeredBody {
public:
    // What a body made from rows keeps: its layers, to answer points, or its summary alone (at(),
    // potentialAt() and layerTops() then throw std::logic_error), without a byte a row.
    enum class Keep { points, summary };
    // `entries` in ascending order of radius, a repeated radius making a jump in the order given;
    // every radius from 0 to `bodyRadius`, every density 0 or more, at least one entry. Below the
    // first radius the density is the first entry's, above the last the last entry's; at the first
    // and the last radius themselves, too, as in the editions' density profile.
    LayeredBody(std::span<const TableEntry> entries, double bodyRadius, double gravConstant, Keep keep = Keep::points);
    // `layers` from the centre outward, tops ascending, the last top the body's radius; each
    // density 0 or more on its layer, of degree kMaxDegree at most; `scale` positive.
    LayeredBody(std::span<const PolynomialLayer> layers, double scale, double gravConstant);

    Summary summary() const;
    // What at() is to compute; the rest of the point is left 0.
    static constexpr unsigned kDensity = 1;
    static constexpr unsigned kEnclosedMass = 2;
    static constexpr unsigned kAcceleration = 4;
    static constexpr unsigned kPressure = 8;
    static constexpr unsigned kEverything = 15;
    // Any radius from 0 up; outside the body the density and pressure are 0. At a layer top the
    // density is the inner layer's.
    RadialPoint at(double radius, unsigned wanted = kEverything) const;
    // The same, for radii in ascending order: `layer` is where the last one was found (0 to
    // start), so that a sweep walks the layers once instead of searching for each point.
    RadialPoint at(double radius, unsigned wanted, std::size_t& layer) const;
    // The radii (m) at which one layer meets the next, from the centre outward: where the
    // density may jump or bend.
    std::vector<double> layerTops() const;
    // The gravitational potential in J/kg, 0 at infinity: -G (m(r) / r + 4 pi (the integral of
    // rho(s) s from r to R)) inside, -G M / r outside.
    double potentialAt(double radius) const;

private:
    // In the body's units (radii over 2^lengthExponent_, densities over 2^densityExponent_), the
    // layer from the previous one's outer radius (0 for the first) to `outer`: linear from
    // innerDensity to outerDensity, or a polynomial whose values at its ends these are. 40 bytes.
    struct Layer {
        double outer;
        double innerDensity;
        double outerDensity;
        double massBelow;      // inside the layer's inner radius
        double pressureAbove;  // from the layer's outer radius to R, over G
    };
    static_assert(sizeof(Layer) == 40, "a table row costs the body one layer of 40 bytes at most");

    // Powers of two: radii with R from 1 to 2; densities from the exponents of the densest and the
    // lightest value (as ilogb gives them).
    void scaleTo(double bodyRadius, int densest, int lightest);
    void integrate();
    template <class EachLayer>
    void summarise(std::size_t count, EachLayer eachLayer);
    void needLayers() const;
    void preparePressureForms();
    void preparePotentialForm(std::size_t k, std::span<const double> e);
    void preparePressurePieces(std::size_t k, std::span<const double> e, std::span<const double> mass);
    double pressureInLayer(std::size_t k, double r) const;
    // visitor(layer k as its kind's integrals see it)
    // At a point (atPoint) a polynomial layer's mass from its own polynomial where it has one.
    template <class Visitor>
    double visit(std::size_t k, Visitor visitor, bool atPoint = false) const;
    template <class Visitor>
    static double visitLinear(const Layer& layer, double inner, Visitor visitor);
    std::size_t layerAt(double r) const;
    std::size_t layerFrom(double r, std::size_t hint) const;
    double densityAt(std::size_t k, double r) const;

    // Times 2^exponent: one multiplication where 2^exponent is a double, as exact as ldexp.
    struct Unit {
        int exponent = 0;
        double factor = 1.0;
        double operator()(double x) const;
    };
    // A point's factors from the body's units to SI, once for the body.
    void preparePointUnits();

    double bodyRadius_;
    double gravConstant_;
    Unit toBodyLength_, massUnit_, gravityUnit_, pressureUnit_;
    double gravMantissa_ = 0.0;
    int lengthExponent_ = 0;
    int densityExponent_ = 0;
    std::vector<Layer> layers_;
    // Polynomial layers only: layer k's density in the body's units, as coefficients in
    // t = (r - inner) / scale_ (its inner half) and t = (r - outer) / scale_ (its outer half) in
    // double-double in shifted_, and coefficients_[start ..) the inner high parts, low parts, then
    // the outer ones; terms 0 for a linear layer.
    struct Polynomial {
        std::uint32_t start;
        std::uint32_t terms;
        double pieceRatio;  // of the pieces the pressure's rule takes within the layer
        // The mass's polynomial (massFormOf) at coefficients_[start + 4 terms ..), 0 for none.
        std::uint32_t massTerms;
        std::uint32_t shiftedStart;  // of the inner then the outer ones in shifted_
        // The pressure's closed form at pressureForms_[pressureStart ..): c0, c1, then beta, or
        // pressurePieces pieces of pressureTerms terms each (preparePressurePieces); 0 terms for
        // none.
        std::uint32_t pressureStart;
        std::uint32_t pressureTerms;
        std::uint32_t pressurePieces;
        // The potential's integral of rho s in closed form at potentialForms_[potentialStart ..).
        std::uint32_t potentialStart;
        std::uint32_t potentialTerms;
    };
    std::vector<Polynomial> polynomials_;
    std::vector<double> coefficients_;
    std::vector<DoubleDouble> shifted_;
    std::vector<double> pressureForms_;
    std::vector<double> potentialForms_;
    double scale_ = 1.0;
    // The editions' profile at the first and the last table radius (in m and kg/m^3).
    double firstRadius_ = 0.0;
    double firstDensity_ = 0.0;
    double lastRadius_ = 0.0;
    double lastDensity_ = 0.0;
    double outer_ = 0.0;  // the body's radius in its units
    double mass_ = 0.0;
    double energy_ = 0.0;
    double inertia_ = 0.0;
    double centralPressure_ = 0.0;
    // Layer k's: the integral of rho(s) s from its outer radius to R, in the body's units.
    std::vector<double> potentialAbove_;
};

// c0 + c1 x + c2 x^2 + ...
double polynomialAt(std::span<const double> coefficients, double x);

}  // namespace pondera::layered
