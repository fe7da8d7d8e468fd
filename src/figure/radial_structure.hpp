#pragma once
// A layered body as the radial equations see it, in units of the body: x = r / R, the density
// over the body's mean density, the gravity over the surface gravity. The equations are
// integrated layer by layer, and within a layer the body is read on that layer's side of its ends.
#include <span>
#include <vector>

#include "layered/layered_body.hpp"

namespace pondera::figure {

// Where the integrations start: the solutions that are not regular at the centre decay outward
// at least as (x0 / x)^3, and are far below a double's precision one layer out.
inline constexpr double kCentreStart = 1e-8;

// A piece of one layer, from `from` to `to` (in x), within the layer's ends `bottom` and `top`
// (in m, as the body has them: in x they might round to the other side).
struct Segment {
    double from;
    double to;
    double bottom;
    double top;
};

struct ScaledPoint {
    double x;
    double density;       // over the body's mean density
    double gravity;       // over the surface gravity
    double densityRatio;  // the density over the mean density inside x; 1 where nothing is inside
};

class RadialStructure {
public:
    // `jumps`: the radii (m) in (0, R) at which the density or another property may jump.
    RadialStructure(const layered::LayeredBody& body, std::span<const double> jumps);

    double radius() const { return radius_; }
    // From x0 to x1 (0 < x0 <= x1 <= 1), split at every jump between.
    std::vector<Segment> segmentsBetween(double x0, double x1) const;
    // The layer's `bottom` and `top` of the segment bound x = e^t, so a step's trial point
    // outside it reads the same layer.
    ScaledPoint at(const Segment& segment, double t) const;
    double densityRatio(const Segment& segment, double t) const { return at(segment, t).densityRatio; }

private:
    const layered::LayeredBody& body_;
    double radius_;
    double mass_;
    double meanDensity_;
    std::vector<double> jumps_;  // in m, ascending, in (0, R)
};

}  // namespace pondera::figure
