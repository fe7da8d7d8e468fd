#include "physics/edition20.hpp"

#include "model/body_model_20.hpp"
#include "numeric/quadrature.hpp"
#include "physics/shared.hpp"

namespace pondera::edition20 {
namespace {

BodyModel20& model = bodyModel<BodyModel20>;

constexpr std::int16_t kPotentialEnergy = 1;
constexpr std::int16_t kCentralPressure = 2;

// R / max(1e-30, x): the floor keeps the divisor radius away from zero.
template <class Real>
Real bodyRadiusOver(Real x) {
    const Real floor = 1e-30;
    return Real(model.bodyRadius) / (floor < x ? x : floor);
}

struct Integrands {
    template <class Real>
    static Real radialIntegrand(Real s) {
        return shellMass<BodyModel20>(s);
    }

    // Over the triangle 0 <= y <= x <= R: k is the pull at radius x of the shell at radius y.
    template <class Real>
    static Real fieldIntegrand(Real x, Real y) {
        const Real massShare = (shellMass<BodyModel20>(y) / Real(model.bodyMass)) * Real(model.surfaceAccel);
        const Real ratio = bodyRadiusOver(x);
        const Real k = massShare * (ratio * ratio);
        switch (model.quantityKind) {
        case kPotentialEnergy:
            return -((k * x) * shellMass<BodyModel20>(x));
        case kCentralPressure:
            return densityAt<BodyModel20>(x) * k;
        default:
            return Real(0.0);
        }
    }

    template <class Real>
    static Real innerUpperLimit(Real x) {
        return x;
    }
};

template <class Real>
Real areaIntegralOfKind(std::int16_t kind) {
    model.quantityKind = kind;
    return gaussArea<Integrands>(Real(0.0), Real(model.bodyRadius));
}

}  // namespace

// Every non-finite value of edition 2.0 reaches its result, so that where there are no exception
// flags a finite result shows a run without failure: its divisors (bodyMass, R, max(1e-30, x)) are
// finite, its tests compare only abscissae and the query radius, and the sums and products keep a
// non-finite operand non-finite.
Outcome computeVolume() {
    return computeCheckedWatchingValues([]<class Real>() { return volumeOfBody<BodyModel20, Real>(); });
}

Outcome computeMass() {
    const Outcome mass = computeCheckedWatchingValues(
        []<class Real>() { return gaussLine<Integrands>(Real(0.0), Real(model.bodyRadius)); });
    model.bodyMass = mass.value;
    return mass;
}

Outcome computeSurfaceAccel() {
    const Outcome surfaceAccel = computeCheckedWatchingValues([]<class Real>() {
        const Real r = model.bodyRadius;
        return ((Real(model.gravConstant) * Real(model.bodyMass)) / r) / r;
    });
    model.surfaceAccel = surfaceAccel.value;
    return surfaceAccel;
}

Outcome computePotentialEnergy() {
    return computeCheckedWatchingValues(
        []<class Real>() { return areaIntegralOfKind<Real>(kPotentialEnergy); });
}

Outcome computeCentralPressure() {
    return computeCheckedWatchingValues(
        []<class Real>() { return areaIntegralOfKind<Real>(kCentralPressure); });
}

Outcome accelerationAt(double r) {
    return computeCheckedWatchingValues([r]<class Real>() {
        const Real radius = r;
        const Real surface = model.surfaceAccel;
        if (Real(model.bodyRadius) > radius) {
            const Real enclosed = gaussLine<Integrands>(Real(0.0), radius);
            const Real massShare = (enclosed / Real(model.bodyMass)) * surface;
            const Real ratio = bodyRadiusOver(radius);
            return massShare * (ratio * ratio);
        }
        const Real ratio = Real(model.bodyRadius) / radius;
        return (ratio * ratio) * surface;
    });
}

}  // namespace pondera::edition20
