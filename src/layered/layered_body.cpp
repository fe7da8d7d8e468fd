#include "layered/layered_body.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace pondera::layered {
namespace {

constexpr double kPi = std::numbers::pi;

// The 20-point Gauss-Legendre rule on [0, 1], the lower half of its nodes (the upper half mirror
// them) to full double precision. It integrates every polynomial of degree 39 or less exactly,
// with positive weights: a sum of non-negative values, which cannot cancel.
constexpr std::array<double, 10> kNode = {
    0.00343570040745253760694, 0.0180140363610431043662, 0.0438827858743370470661, 0.0804415140888905883027,
    0.126834046769924603693,   0.181973159636742487274,  0.244566499024586450998,  0.313146955642290219664,
    0.38610707442917746096,    0.461736739433251333123,
};
constexpr std::array<double, 10> kWeight = {
    0.00880700356957605915593, 0.0203007149001934706655, 0.0313360241670545317848, 0.0416383707883523743624,
    0.0509650599086202175184,  0.0590972659807592086562, 0.0658443192245883134492, 0.0710480546591910256646,
    0.0745864932363018733939,  0.076376693565362925349,
};

template <class Integrand>
double gaussOver(double lo, double hi, Integrand f) {
    const double h = hi - lo;
    double sum = 0.0;
    for (std::size_t i = 0; i < kNode.size(); ++i) {
        sum += kWeight[i] * (f(lo + h * kNode[i]) + f(hi - h * kNode[i]));
    }
    return sum * h;
}

// Neumaier's compensated sum: a hundred thousand layers add up to within a few ulps.
class CompensatedSum {
public:
    void add(double x) {
        const double t = sum_ + x;
        compensation_ += std::fabs(sum_) >= std::fabs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + compensation_; }

private:
    double sum_ = 0.0;
    double compensation_ = 0.0;
};

}  // namespace

LayeredBody::LayeredBody(std::span<const TableEntry> entries, double bodyRadius, double gravConstant)
    : bodyRadius_(bodyRadius), gravConstant_(gravConstant) {
    // Layers from the centre to the surface; a repeated radius starts no layer of zero width.
    layers_.reserve(entries.size() + 1);  // exactly: a table of millions of rows has no room to spare
    massBelow_.reserve(entries.size() + 1);
    if (entries.front().radius > 0.0) {
        layers_.push_back({0.0, entries.front().radius, entries.front().density, entries.front().density});
    }
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].radius < entries[i + 1].radius) {
            layers_.push_back({entries[i].radius, entries[i + 1].radius, entries[i].density, entries[i + 1].density});
        }
    }
    if (entries.back().radius < bodyRadius_) {
        layers_.push_back({entries.back().radius, bodyRadius_, entries.back().density, entries.back().density});
    }

    CompensatedSum mass;
    CompensatedSum energy;
    CompensatedSum inertia;
    for (const Layer& layer : layers_) {
        massBelow_.push_back(mass.value());
        const double massBelow = massBelow_.back();
        // m(r) r rho(r) has degree 6 and rho(r) r^4 degree 5: the rule is exact for both.
        energy.add(gaussOver(layer.inner, layer.outer, [&](double r) {
            return (massBelow + massWithin(layer, r)) * r * densityIn(layer, r);
        }));
        inertia.add(gaussOver(layer.inner, layer.outer, [&](double r) {
            const double r2 = r * r;
            return densityIn(layer, r) * r2 * r2;
        }));
        mass.add(massWithin(layer, layer.outer));
    }
    mass_ = mass.value();
    energy_ = -(4.0 * kPi * gravConstant_) * energy.value();
    inertia_ = (8.0 * kPi / 3.0) * inertia.value();

    // Each layer's pressure needs the mass below it, so the sums above come second, outside in.
    pressureAbove_.assign(layers_.size(), 0.0);
    CompensatedSum pressure;
    for (std::size_t k = layers_.size(); k-- > 0;) {
        pressureAbove_[k] = pressure.value();
        pressure.add(pressureFrom(layers_[k], layers_[k].inner));
    }
    centralPressure_ = pressure.value();
}

double LayeredBody::densityIn(const Layer& layer, double r) const {
    const double width = layer.outer - layer.inner;
    const double t = (r - layer.inner) / width;
    return layer.innerDensity * (1.0 - t) + layer.outerDensity * t;  // both terms non-negative
}

// 4 pi times the integral of rho(s) s^2 from the layer's inner radius to r. The integrand is a
// cubic, so Simpson's rule is its exact value: h/6 (f(a) + 4 f(mid) + f(r)), every term
// non-negative. No difference of cubes is formed, so thin layers and radii near 0 lose nothing.
double LayeredBody::massWithin(const Layer& layer, double r) const {
    const double a = layer.inner;
    const double h = r - a;
    const double densityA = layer.innerDensity;
    const double densityR = densityIn(layer, r);
    const double mid = a + 0.5 * h;
    const double midDensity = 0.5 * (densityA + densityR);
    const double terms = densityA * a * a + 4.0 * midDensity * mid * mid + densityR * r * r;
    return (2.0 * kPi / 3.0) * h * terms;
}

// The layer holding r; at a boundary the inner one, whose density there is that of the first of
// the entries at that radius.
std::size_t LayeredBody::layerAt(double r) const {
    const auto holds = std::lower_bound(layers_.begin(), layers_.end(), r,
                                        [](const Layer& layer, double radius) { return layer.outer < radius; });
    return holds == layers_.end() ? layers_.size() - 1 : static_cast<std::size_t>(holds - layers_.begin());
}

// The integral of rho g = G rho(r) m(r) / r^2 from `from` to the layer's outer radius. In the
// layer that starts at the centre m(r) / r^2 is a polynomial and the rule is exact at once.
// Elsewhere 1 / r^2 has its pole at r = 0, outside the layer: on pieces no wider than their inner
// radius (at most 2:1) the pole lies three half-widths beyond the piece, where the 20-point rule's
// error falls below 1e-25 of the value. Every term is non-negative; no log or 1/r difference of
// nearly equal values is formed.
double LayeredBody::pressureFrom(const Layer& layer, double from) const {
    const std::size_t k = static_cast<std::size_t>(&layer - layers_.data());
    const double massBelow = massBelow_[k];
    const auto integrand = [&](double r) {
        return densityIn(layer, r) * (((massBelow + massWithin(layer, r)) / r) / r);
    };
    if (layer.inner == 0.0) {
        return gravConstant_ * gaussOver(from, layer.outer, integrand);
    }
    CompensatedSum sum;
    for (double lo = from; lo < layer.outer;) {
        const double hi = std::min(layer.outer, 2.0 * lo);
        sum.add(gaussOver(lo, hi, integrand));
        lo = hi;
    }
    return gravConstant_ * sum.value();
}

Summary LayeredBody::summary() const {
    const double r = bodyRadius_;
    return {
        r,
        (4.0 * kPi / 3.0) * r * r * r,
        mass_,
        ((gravConstant_ * mass_) / r) / r,
        energy_,
        centralPressure_,
        inertia_ / ((mass_ * r) * r),
    };
}

RadialPoint LayeredBody::at(double radius) const {
    if (radius > bodyRadius_) {
        return {radius, 0.0, mass_, ((gravConstant_ * mass_) / radius) / radius, 0.0};
    }
    const std::size_t k = layerAt(radius);
    const Layer& layer = layers_[k];
    const double mass = massBelow_[k] + massWithin(layer, radius);
    const double gravity = radius == 0.0 ? 0.0 : ((gravConstant_ * mass) / radius) / radius;
    return {radius, densityIn(layer, radius), mass, gravity, pressureAbove_[k] + pressureFrom(layer, radius)};
}

}  // namespace pondera::layered
