#include "physics/edition12.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "model/body_model_12.hpp"
#include "numeric/quadrature.hpp"
#include "physics/field_row12.hpp"
#include "physics/shared.hpp"

namespace pondera::edition12 {
namespace {

using std::fabs;
using std::sqrt;

BodyModel12& model = bodyModel<BodyModel12>;
// The table as the row kernels read it, built at the start of each acceleration on the fast path.
ProfileTable profile;

constexpr std::int16_t kMass = 3;
constexpr std::int16_t kPotentialEnergy = 1;
constexpr std::int16_t kCentralPressure = 2;
constexpr std::int16_t kAxialField = 3;

template <class Real>
Real axialAccel();

struct Integrands {
    // The integrand of the line integral, chosen by quantityKind; two of them run area integrals.
    template <class Real>
    static Real radialIntegrand(Real s) {
        switch (model.quantityKind) {
        case kMass:
            return shellMass<BodyModel12>(s);
        case kPotentialEnergy: {
            model.fieldRadius = toDouble(s);
            model.fieldKind = kAxialField;
            const Real g = axialAccel<Real>();
            const Real t = ((s * Real(model.pi)) * s) * Real(4.0);
            return -(((densityAt<BodyModel12>(s) * s) * t) * g);
        }
        case kCentralPressure: {
            model.fieldRadius = toDouble(s);
            model.fieldKind = kAxialField;
            const Real g = axialAccel<Real>();
            return densityAt<BodyModel12>(s) * g;
        }
        default:
            return Real(0.0);
        }
    }

    // The axial pull, per unit area of the half-disc, of the ring through (x, y) on a unit mass
    // at fieldRadius on the axis.
    template <class Real>
    static Real fieldIntegrand(Real x, Real y) {
        if (model.fieldKind != kAxialField) {
            return Real(0.0);
        }
        const Real fieldPoint = model.fieldRadius;
        const Real q = sqrt(x * x + y * y);
        const Real d = fieldPoint - x;
        const Real l2 = d * d + y * y;
        const Real l = sqrt(l2);
        if (fabs(d) < Real(1e-15) || l < Real(1e-15)) {
            return Real(0.0);
        }
        return ringPull(densityAt<BodyModel12>(q) * Real(model.gravConstant), d, y, l2, l, Real(model.pi));
    }

    // fieldIntegrand at (x, kGaussNode[j] * k + lo) for a whole row, run over the row by one
    // kernel (field_row12.hpp) so that the square roots and divisions of independent points go side
    // by side. It gives the same bits because:
    // - every value keeps fieldIntegrand's operations in their order (no contraction is allowed),
    //   and d = fieldRadius - x is the same for every point of the row, so its guard holds for all
    //   of them or none;
    // - the second guard never fires after the first: with |d| >= 1e-15, l = sqrt(d*d + y*y) >=
    //   sqrt(d*d) = |d| (rounding is monotone, and sqrt(d*d) is exactly |d| in IEEE arithmetic
    //   without underflow), so the divisions it would skip are finite; it stays for fidelity;
    // - with one table entry the density reads no radius, so q is not formed. That cannot hide a
    //   failure: x*x + y*y can only overflow where R*R (in innerUpperLimit, |x| <= R) or y*y (in
    //   l2) overflows as well, in work that is still done;
    // - the order of evaluation differs only on the fast path, whose exception flags (or watched
    //   values, watchRow) are read once at the end: any failure sends the whole computation to the
    //   checked rerun, which evaluates fieldIntegrand point by point in the rule's order and
    //   reports the first failure there.
    // EveryPath.KeepsEveryOperationInItsOrder (in each build of the editions) and
    // RowKernels.GiveTheSameBitsOnEveryProcessor catch a row that drifts from fieldIntegrand.
    static void fieldRow(double x, double lo, double k, double* fs) {
        const double d = model.fieldRadius - x;
        if (model.fieldKind != kAxialField) {
            std::fill_n(fs, kGaussPoints, 0.0);
            return;
        }
        if constexpr (kWatchesValues) {
            watchRow(x, d, kGaussNode[kGaussPoints - 1] * k + lo);
        }
        if (std::fabs(d) < 1e-15) {
            std::fill_n(fs, kGaussPoints, 0.0);
            return;
        }
        const FieldRow row{x, d, k, lo, model.gravConstant, model.pi};
        if (model.entryCount <= 1) {
            rowKernels().uniformField(row, model.sortedDensity[0], fs);
        } else {
            rowKernels().layeredField(row, profile, fs);
        }
    }

    // Where values are watched instead of flags: a fast row may drop an overflow in the two sums
    // of squares that fieldIntegrand forms at each of its points (the row the guard on d skips; q,
    // unused with one table entry; l2 and l, which only divide, so that infinite ones give 0).
    // Every other non-finite value of edition 1.2 reaches its result: the line and area sums, the
    // products and the quotients by divisors that are finite where those sums are keep it
    // non-finite, and the tests compare only d, l and q, which are finite where the sums are, and
    // the abscissae. Both sums grow with y >= 0 (y = t * k + 0 with k >= 0 or NaN, and rounding is
    // monotone): where the row's last point gives finite ones, every point does.
    static void watchRow(double x, double d, double lastY) {
        watchFinite(x * x + lastY * lastY);
        watchFinite(d * d + lastY * lastY);
    }

    // The half-chord of the body's cross-section at axial coordinate x.
    template <class Real>
    static Real innerUpperLimit(Real x) {
        const Real r = model.bodyRadius;
        const Real radicand = r * r - x * x;
        return sqrt(radicand < Real(0.0) ? Real(0.0) : radicand);
    }
};

// The acceleration at fieldRadius: the half of the body beyond the centre first, then the rest.
template <class Real>
Real axialAccel() {
    if constexpr (std::is_same_v<Real, double>) {
        if (model.entryCount > 1) {
            profile = profileTable(model.tableRadius.data(), model.sortedDensity.data(), model.entryCount);
        }
    }
    const Real r = model.bodyRadius;
    const Real upper = gaussArea<Integrands>(Real(0.0), r);
    const Real lower = gaussArea<Integrands>(-r, Real(0.0));
    return upper + lower;
}

template <class Real>
Real lineIntegralOfKind(std::int16_t kind) {
    model.quantityKind = kind;
    return gaussLine<Integrands>(Real(0.0), Real(model.bodyRadius));
}

}  // namespace

Outcome computeVolume() {
    return computeCheckedWatchingValues([]<class Real>() { return volumeOfBody<BodyModel12, Real>(); });
}

Outcome computeMass() {
    return computeCheckedWatchingValues(
        []<class Real>() { return lineIntegralOfKind<Real>(kMass); });
}

Outcome computeSurfaceAccel() {
    return accelerationAt(model.bodyRadius);
}

Outcome computePotentialEnergy() {
    return computeCheckedWatchingValues(
        []<class Real>() { return lineIntegralOfKind<Real>(kPotentialEnergy); });
}

Outcome computeCentralPressure() {
    return computeCheckedWatchingValues(
        []<class Real>() { return lineIntegralOfKind<Real>(kCentralPressure); });
}

Outcome accelerationAt(double r) {
    return computeCheckedWatchingValues([r]<class Real>() {
        model.fieldRadius = r;
        model.fieldKind = kAxialField;
        return axialAccel<Real>();
    });
}

}  // namespace pondera::edition12
