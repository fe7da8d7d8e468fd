#pragma once
// The exact gravity of a body whose density is linear in r between table radii: the enclosed mass
// in closed form, and every integral over it evaluated exactly for its polynomial part, with
// non-negative terms only, so that no step cancels.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pondera::layered {

inline constexpr double kEditionsGravConstant = 6.6372e-11;
inline constexpr double kCodataGravConstant = 6.67430e-11;

// One table row: density in kg/m^3 at radius r in m.
struct TableEntry {
    double radius;
    double density;
};

// What the body gives at one radius.
struct RadialPoint {
    double radius;
    double density;
    double enclosedMass;
    double gravity;
    double pressure;
};

struct Summary {
    double radius;
    double volume;
    double mass;
    double surfaceGravity;
    double potentialEnergy;
    double centralPressure;
    double momentOfInertiaFactor;  // I / (M R^2); not a number for a body without mass
};

class LayeredBody {
public:
    // `entries` in ascending order of radius, a repeated radius making a jump in the order given;
    // every radius from 0 to `bodyRadius`, every density 0 or more, at least one entry. Below the
    // first radius the density is the first entry's, above the last the last entry's.
    LayeredBody(std::span<const TableEntry> entries, double bodyRadius, double gravConstant);

    Summary summary() const;
    // Any radius from 0 up; outside the body the density and pressure are 0.
    RadialPoint at(double radius) const;

private:
    // [inner, outer] with the density linear from innerDensity to outerDensity.
    struct Layer {
        double inner;
        double outer;
        double innerDensity;
        double outerDensity;
    };

    double densityIn(const Layer& layer, double r) const;
    double massWithin(const Layer& layer, double r) const;  // from layer.inner to r
    std::size_t layerAt(double r) const;
    double pressureFrom(const Layer& layer, double from) const;  // the layer's part of P above `from`

    double bodyRadius_;
    double gravConstant_;
    std::vector<Layer> layers_;
    std::vector<double> massBelow_;      // mass inside each layer's inner radius
    std::vector<double> pressureAbove_;  // pressure contribution of each layer's outer radius to R
    double mass_ = 0.0;
    double energy_ = 0.0;
    double inertia_ = 0.0;
    double centralPressure_ = 0.0;
};

}  // namespace pondera::layered
