/*
 * Cuts a layered body at its jump radii and reads it in units of its own radius, mass and mean
 * density. Segments come from the sorted jumps, and a point is then read through its segment, so
 * the reading stays in one layer. The body is held by reference and must outlive this object.
 */
#include "figure/radial_structure.hpp"

#include <algorithm>
#include <cmath>

#include "figure/portable_math.hpp"

namespace pondera::figure {

RadialStructure::RadialStructure(const layered::LayeredBody& body, std::span<const double> jumps)
    : body_(body) {
    const layered::Summary summary = body.summary();
    radius_ = summary.radius;
    mass_ = summary.mass;
    meanDensity_ = summary.meanDensity;
    for (const double r : jumps) {
        if (r > 0.0 && r < radius_) {
            jumps_.push_back(r);
        }
    }
    std::sort(jumps_.begin(), jumps_.end());
    jumps_.erase(std::unique(jumps_.begin(), jumps_.end()), jumps_.end());
}

std::vector<Segment> RadialStructure::segmentsBetween(double x0, double x1) const {
    std::vector<Segment> segments;
    // A jump exactly at x0 counts as the bottom, so the first segment lies above it.
    auto next = std::upper_bound(jumps_.begin(), jumps_.end(), x0 * radius_);
    double bottom = next == jumps_.begin() ? 0.0 : *(next - 1);
    double from = x0;
    // Needs x1 <= 1: past the last jump `top` stays at R, so `from` could never pass 1.
    while (from < x1) {
        const double top = next == jumps_.end() ? radius_ : *next;
        const double to = std::min(top / radius_, x1);
        segments.push_back({from, to, bottom, top});
        from = to;
        bottom = top;
        if (next != jumps_.end()) {
            ++next;
        }
    }
    return segments;
}

ScaledPoint RadialStructure::at(const Segment& segment, double t) const {
    // The bottom radius itself is shared with the layer beneath, so the lowest reading is one
    // double above it.
    const double lowest = std::nextafter(segment.bottom, segment.top);
    const double r = std::clamp(portableExp(t) * radius_, lowest, segment.top);
    const double x = r / radius_;
    const layered::RadialPoint point =
        body_.at(r, layered::LayeredBody::kDensity | layered::LayeredBody::kEnclosedMass);
    const double density = point.density / meanDensity_;
    const double massInside = point.enclosedMass / mass_;
    const double gravity = massInside / (x * x);
    // A uniform body has massInside = x^3 and density 1, hence ratio 1; the same value avoids 0 /
    // 0 in an empty centre.
    const double ratio = massInside > 0.0 ? density * x * x * x / massInside : 1.0;
    return {x, density, gravity, ratio};
}

}  // namespace pondera::figure
