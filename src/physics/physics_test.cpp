// Both editions on bodies whose answers are known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "model/body_model_12.hpp"
#include "model/body_model_20.hpp"
#include "model/table.hpp"
#include "numeric/checked.hpp"
#include "numeric/quadrature.hpp"
#include "physics/edition12.hpp"
#include "physics/edition20.hpp"
#include "physics/field_row12.hpp"

namespace pondera {
namespace {

constexpr double kRadius = 6.371e6;
constexpr double kDensity = 5519;
constexpr double kG = kEditionGravConstant;
constexpr double kPi = 3.141592653589793;

template <class Model>
void constantBody() {
    Model& model = bodyModel<Model>;
    model = Model{};
    model.bodyRadius = kRadius;
    startTable(model);
    acceptEntry(model, 0, kDensity);
    finishTable(model);
}

struct ClosedForms {
    double mass = (4.0 / 3.0) * kPi * kRadius * kRadius * kRadius * kDensity;
    double surface = kG * mass / (kRadius * kRadius);
    double energy = -0.6 * kG * mass * mass / kRadius;
    double pressure = (2.0 / 3.0) * kPi * kG * kDensity * kDensity * kRadius * kRadius;
};

// The value of a computation that must not fail.
double valueOf(const Outcome& outcome) {
    EXPECT_FALSE(outcome.failure);
    return outcome.value;
}

void expectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_LT(std::fabs(actual / expected - 1.0), tolerance) << what << ": " << actual << " vs " << expected;
}

TEST(Edition20, ConstantDensityMatchesTheClosedForms) {
    constantBody<BodyModel20>();
    const ClosedForms exact;
    edition20::computeVolume();
    expectRelative(valueOf(edition20::computeMass()), exact.mass, 5e-5, "M");
    expectRelative(valueOf(edition20::computeSurfaceAccel()), exact.surface, 5e-5, "A(R)");
    expectRelative(valueOf(edition20::computePotentialEnergy()), exact.energy, 5e-5, "E");
    expectRelative(valueOf(edition20::computeCentralPressure()), exact.pressure, 5e-5, "P");
    // Inside a body of constant density the acceleration grows linearly with the radius.
    for (double fraction : {0.125, 0.25, 0.5, 0.9}) {
        expectRelative(valueOf(edition20::accelerationAt(fraction * kRadius)), fraction * exact.surface, 5e-5, "A(r)");
    }
    EXPECT_EQ(valueOf(edition20::accelerationAt(0)), 0.0);
    EXPECT_EQ(valueOf(edition20::accelerationAt(kRadius)), bodyModel<BodyModel20>.surfaceAccel);
    expectRelative(valueOf(edition20::accelerationAt(2 * kRadius)), exact.surface / 4, 5e-5, "A(2R)");
}

TEST(Edition12, ConstantDensityLiesCloseToTheClosedForms) {
    constantBody<BodyModel12>();
    const ClosedForms exact;
    expectRelative(valueOf(edition12::computeMass()), exact.mass, 5e-5, "M");
    const double surface = valueOf(edition12::computeSurfaceAccel());
    expectRelative(surface, exact.surface, 5e-4, "A(R)");
    // Its integrand uses the coarse acceleration inside the body: about 0.2 % small in magnitude.
    const double energy = valueOf(edition12::computePotentialEnergy());
    expectRelative(energy, exact.energy, 5e-3, "E");
    EXPECT_LT(std::fabs(energy), std::fabs(exact.energy));
    expectRelative(valueOf(edition12::computeCentralPressure()), exact.pressure, 5e-3, "P");
    EXPECT_EQ(valueOf(edition12::accelerationAt(kRadius)), surface);
    expectRelative(valueOf(edition12::accelerationAt(2 * kRadius)), exact.surface / 4, 5e-4, "A(2R)");
    // The centre's two halves cancel only up to the nodes' asymmetry.
    EXPECT_LT(std::fabs(valueOf(edition12::accelerationAt(0))), 1e-5);
}

// Every quantity of both editions, with the table of `entries` on a body of radius `radius`.
template <class Model>
std::vector<double> allQuantities(double radius, const std::vector<std::pair<double, double>>& entries,
                                  Outcome (*const* operations)(), int count, Outcome (*at)(double)) {
    Model& model = bodyModel<Model>;
    model = Model{};
    model.bodyRadius = radius;
    startTable(model);
    for (const auto& [r, d] : entries) {
        acceptEntry(model, r, d);
    }
    finishTable(model);
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(valueOf(operations[i]()));
    }
    for (double fraction : {0.0, 0.001, 0.3, 0.77, 1.0, 2.5}) {
        values.push_back(valueOf(at(fraction * radius)));
    }
    return values;
}

using Ops = Outcome (*)();
constexpr Ops kOps12[] = {edition12::computeVolume, edition12::computeMass, edition12::computeSurfaceAccel,
                          edition12::computePotentialEnergy, edition12::computeCentralPressure};
constexpr Ops kOps20[] = {edition20::computeVolume, edition20::computeMass, edition20::computeSurfaceAccel,
                          edition20::computePotentialEnergy, edition20::computeCentralPressure};

// Equal bits, shown as hexadecimal floating point where they differ.
void expectBits(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        char shown[2][40];
        std::snprintf(shown[0], sizeof shown[0], "%a", actual[i]);
        std::snprintf(shown[1], sizeof shown[1], "%a", expected[i]);
        EXPECT_STREQ(shown[0], shown[1]) << "value " << i;
    }
}

// Every build of the editions runs this with the same expected bits: the fast path, the checked
// path throughout and the portable row loops must all keep each operation in its order.
TEST(EveryPath, KeepsEveryOperationInItsOrder) {
    // V, M, A(R), E, P, then A at 0, 0.001, 0.3, 0.77, 1 and 2.5 R: any change in the order of an
    // operation (a product regrouped inside the quadrature, say) changes some of these bits.
    const std::vector<std::pair<double, double>> constant = {{0, 5519}};
    // Typed out of order, with a zero density: the ordering and the profile's ends.
    const std::vector<std::pair<double, double>> unordered = {{6.371e6, 3}, {0, 0}, {3e6, 7}};
    const std::vector<std::pair<double, double>> layered = {
        {0, 13000}, {1.2e6, 12000}, {1.2e6, 11000}, {3.5e6, 5500}, {6.371e6, 1000}};
    const struct {
        const std::vector<std::pair<double, double>>& table;
        std::vector<double> edition12;
        std::vector<double> edition20;
    } cases[] = {
        {constant,
         {0x1.d5c4203e5c29fp+69, 0x1.3c7bfb100b3d2p+82, 0x1.38d05083ab1d4p+3, -0x1.5fa374dc89dfep+107,
          0x1.401a83ca4aee7p+37, 0x1.db50855p-21, -0x1.acd99544e58p-6, 0x1.263a04816d3f7p+1, 0x1.01a55a870b2c5p+3,
          0x1.38d05083ab1d4p+3, 0x1.9068242661116p+0},
         {0x1.d5c4203e5c29fp+69, 0x1.3c7bfb100b3d2p+82, 0x1.38d15e63c1232p+3, -0x1.607448731e95ep+107,
          0x1.401e2141a2575p+37, 0x0p+0, 0x1.40535251ab26p-7, 0x1.7761a477b4909p+1, 0x1.e1bd4eccd2642p+2,
          0x1.38d15e63c1232p+3, 0x1.906826e615efap+0}},
        {layered,
         {0x1.d5c4203e5c29fp+69, 0x1.9f6231de91f4fp+81, 0x1.9a63a13c39a74p+2, -0x1.62eab32ff465fp+106,
          0x1.8e99a25280a5p+37, 0x1.20c8fc74p-19, -0x1.f73f1b50a74p-5, 0x1.2417b982fcafap+2, 0x1.f33e7a47dba23p+2,
          0x1.9a63a13c39a74p+2, 0x1.06a62e33b99c8p+0},
         {0x1.d5c4203e5c29fp+69, 0x1.9f6231de91f4fp+81, 0x1.9a9245cebea2ap+2, -0x1.640c09dcbd00fp+106,
          0x1.8e1e84efd40eep+37, 0x0p+0, 0x1.7925cbe4766a8p-6, 0x1.6885c03d71c2dp+2, 0x1.dfcb058b66261p+2,
          0x1.9a9245cebea2ap+2, 0x1.06c403b7843f3p+0}},
        {unordered,
         {0x1.d5c4203e5c29fp+69, 0x1.0f16c7935f369p+72, 0x1.0bdc67bfa8c15p-7, -0x1.0dde59484a798p+87,
          0x1.0d738913c1ec1p+17, -0x1.a6b2322p-33, -0x1.1d5d17a70cp-22, 0x1.4c5fa18f71b9ep-10, 0x1.08aa551639319p-7,
          0x1.0bdc67bfa8c15p-7, 0x1.56dfd6fe82392p-10},
         {0x1.d5c4203e5c29fp+69, 0x1.0f16c7935f369p+72, 0x1.0bf2cc6e8ef6cp-7, -0x1.0e922e3c21fb9p+87,
          0x1.0d64c8e046f57p+17, 0x0p+0, 0x1.53455d42a08fbp-26, 0x1.d1eaf1e2cf9f6p-10, 0x1.f4562a82bc7d9p-8,
          0x1.0bf2cc6e8ef6cp-7, 0x1.56f95797c13bfp-10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.size());
        expectBits(allQuantities<BodyModel12>(6.371e6, c.table, kOps12, 5, edition12::accelerationAt), c.edition12);
        expectBits(allQuantities<BodyModel20>(6.371e6, c.table, kOps20, 5, edition20::accelerationAt), c.edition20);
    }
}

// An overflow whose infinity a later operation turns finite: at a query radius of 1e300, d * d
// overflows and the pull over the infinite distance is 0. A trap would have stopped there, and the
// fast path must not take the 0 for an answer (with the exception flags, or with values watched).
TEST(EveryPath, ReportsAnOverflowThatALaterOperationHides) {
    constantBody<BodyModel12>();
    EXPECT_EQ(edition12::accelerationAt(1e300).failure, FailureKind::Overflow);
    const Outcome far = edition12::accelerationAt(1e150);
    EXPECT_FALSE(far.failure);
    EXPECT_GT(far.value, 0.0);
}

#if defined(PONDERA_COUNT_CHECKED_RUNS) && !defined(PONDERA_ALWAYS_CHECKED)
// The checked path costs about fifteen times the fast one: where there are exception flags, or
// values are watched instead, an ordinary body's report and queries must never take it, and a
// failing one must.
TEST(FastPath, OrdinaryBodiesNeverTakeTheCheckedPath) {
    const std::vector<std::pair<double, double>> tables[] = {
        {{0, 5519}}, {{0, 13000}, {1.2e6, 12000}, {1.2e6, 11000}, {3.5e6, 5500}, {6.371e6, 1000}}};
    checkedRuns = 0;
    for (const auto& table : tables) {
        allQuantities<BodyModel12>(6.371e6, table, kOps12, 5, edition12::accelerationAt);
        allQuantities<BodyModel20>(6.371e6, table, kOps20, 5, edition20::accelerationAt);
    }
    EXPECT_EQ(checkedRuns, 0);
    constantBody<BodyModel20>();
    bodyModel<BodyModel20>.sortedDensity[0] = 0.0;
    edition20::computeMass();
    edition20::computeSurfaceAccel();
    EXPECT_EQ(edition20::computePotentialEnergy().failure, FailureKind::InvalidOperation);
    EXPECT_EQ(checkedRuns, 1);
    constantBody<BodyModel12>();
    EXPECT_EQ(edition12::accelerationAt(1e300).failure, FailureKind::Overflow);
    EXPECT_EQ(checkedRuns, 2);
}
#endif

}  // namespace
}  // namespace pondera

namespace pondera::edition12 {
namespace {

// The row kernels on random rows and tables (tie-heavy ones, a negative zero, bodies so small that
// the 1e-15 bound on the distance matters), digested bit for bit. The AVX2 kernels and the
// portable loops (physics_portable_row_kernels_test) must both give this digest; the random
// numbers are formed here, the same with every standard library.
TEST(RowKernels, GiveTheSameBitsOnEveryProcessor) {
    std::mt19937_64 random(12);
    const auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * (static_cast<double>(random() >> 11) * 0x1p-53);
    };
    std::uint64_t digest = 14695981039346656037ULL;
    const auto fold = [&](const double* values) {
        for (int j = 0; j < pondera::kGaussPoints; ++j) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &values[j], sizeof bits);
            digest = (digest ^ bits) * 1099511628211ULL;
        }
    };
    for (int trial = 0; trial < 6000; ++trial) {
        const double bodyRadius = trial % 5 == 4 ? uniform(1e-16, 1e-13) : uniform(1.0, 1e7);
        const int n = 2 + static_cast<int>(random() % 19);
        std::vector<double> radius(n);
        std::vector<double> density(n);
        for (int k = 0; k < n; ++k) {
            radius[k] = trial % 2 ? bodyRadius * static_cast<double>(random() % 4) / 3.0 : uniform(0, bodyRadius);
            density[k] = random() % 7 == 0 ? -0.0 : uniform(0, 15000);
        }
        const double x = uniform(-bodyRadius, bodyRadius);
        const double k = std::sqrt(std::max(0.0, bodyRadius * bodyRadius - x * x));
        if (trial % 3 == 0) {
            // Table radii exactly at points of the row, some of them twice: where the interval ends.
            for (int entry = 0; entry < n; ++entry) {
                const double y = pondera::kGaussNode[random() % pondera::kGaussPoints] * k + 0.0;
                radius[entry] = std::sqrt(x * x + y * y);
            }
        }
        std::sort(radius.begin(), radius.end());
        const FieldRow row{x, uniform(-2 * bodyRadius, 2 * bodyRadius), k, 0.0, kEditionGravConstant, 3.141592653589793};
        const ProfileTable table = profileTable(radius.data(), density.data(), n);
        alignas(32) double values[pondera::kGaussPoints];
        rowKernels().layeredField(row, table, values);
        fold(values);
        rowKernels().uniformField(row, density[0], values);
        fold(values);
    }
    EXPECT_EQ(digest, 4819865833034615549ULL);
}

}  // namespace
}  // namespace pondera::edition12
