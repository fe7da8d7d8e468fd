// Both editions on bodies whose answers are known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "dialogue/body_model_12.hpp"
#include "dialogue/body_model_20.hpp"
#include "dialogue/table.hpp"
#include "numeric/checked.hpp"
#include "physics/edition12.hpp"
#include "physics/edition20.hpp"
#include "numeric/quadrature.hpp"
#include "physics/field_row12.hpp"

namespace pondera {
namespace {

constexpr double kRadius = 6.371e6;
constexpr double kDensity = 5519;
constexpr double kG = 6.6372e-11;
constexpr double kPi = 3.141592653589793;

template <class Model>
void constantBody() {
    bodyModel<Model> = Model{};
    bodyModel<Model>.bodyRadius = kRadius;
    startTable<Model>();
    acceptEntry<Model>(0, kDensity);
    finishTable<Model>();
}

struct ClosedForms {
    double mass = (4.0 / 3.0) * kPi * kRadius * kRadius * kRadius * kDensity;
    double surface = kG * mass / (kRadius * kRadius);
    double energy = -0.6 * kG * mass * mass / kRadius;
    double pressure = (2.0 / 3.0) * kPi * kG * kDensity * kDensity * kRadius * kRadius;
};

void expectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_LT(std::fabs(actual / expected - 1.0), tolerance) << what << ": " << actual << " vs " << expected;
}

TEST(Edition20, ConstantDensityMatchesTheClosedForms) {
    constantBody<BodyModel20>();
    const ClosedForms exact;
    edition20::computeVolume();
    expectRelative(edition20::computeMass(), exact.mass, 5e-5, "M");
    expectRelative(edition20::computeSurfaceAccel(), exact.surface, 5e-5, "A(R)");
    expectRelative(edition20::computePotentialEnergy(), exact.energy, 5e-5, "E");
    expectRelative(edition20::computeCentralPressure(), exact.pressure, 5e-5, "P");
    // Inside a body of constant density the acceleration grows linearly with the radius.
    for (double fraction : {0.125, 0.25, 0.5, 0.9}) {
        expectRelative(edition20::accelerationAt(fraction * kRadius), fraction * exact.surface, 5e-5, "A(r)");
    }
    EXPECT_EQ(edition20::accelerationAt(0), 0.0);
    EXPECT_EQ(edition20::accelerationAt(kRadius), bodyModel<BodyModel20>.surfaceAccel);
    expectRelative(edition20::accelerationAt(2 * kRadius), exact.surface / 4, 5e-5, "A(2R)");
}

TEST(Edition12, ConstantDensityLiesCloseToTheClosedForms) {
    constantBody<BodyModel12>();
    const ClosedForms exact;
    expectRelative(edition12::computeMass(), exact.mass, 5e-5, "M");
    const double surface = edition12::computeSurfaceAccel();
    expectRelative(surface, exact.surface, 5e-4, "A(R)");
    // Its integrand uses the coarse acceleration inside the body: about 0.2 % small in magnitude.
    const double energy = edition12::computePotentialEnergy();
    expectRelative(energy, exact.energy, 5e-3, "E");
    EXPECT_LT(std::fabs(energy), std::fabs(exact.energy));
    expectRelative(edition12::computeCentralPressure(), exact.pressure, 5e-3, "P");
    EXPECT_EQ(edition12::accelerationAt(kRadius), surface);
    expectRelative(edition12::accelerationAt(2 * kRadius), exact.surface / 4, 5e-4, "A(2R)");
    // The centre's two halves cancel only up to the nodes' asymmetry.
    EXPECT_LT(std::fabs(edition12::accelerationAt(0)), 1e-5);
}

// Every quantity of both editions, with the table of `entries` on a body of radius `radius`.
template <class Model>
std::vector<double> allQuantities(double radius, const std::vector<std::pair<double, double>>& entries,
                                  double (*const* operations)(), int count, double (*at)(double)) {
    bodyModel<Model> = Model{};
    bodyModel<Model>.bodyRadius = radius;
    startTable<Model>();
    for (const auto& [r, d] : entries) {
        acceptEntry<Model>(r, d);
    }
    finishTable<Model>();
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(operations[i]());
    }
    for (double fraction : {0.0, 0.001, 0.3, 0.77, 1.0, 2.5}) {
        values.push_back(at(fraction * radius));
    }
    return values;
}

using Ops = double (*)();
constexpr Ops kOps12[] = {edition12::computeVolume, edition12::computeMass, edition12::computeSurfaceAccel,
                          edition12::computePotentialEnergy, edition12::computeCentralPressure};
constexpr Ops kOps20[] = {edition20::computeVolume, edition20::computeMass, edition20::computeSurfaceAccel,
                          edition20::computePotentialEnergy, edition20::computeCentralPressure};

TEST(BothPaths, KeepEveryOperationInItsOrder) {
    // V, M, A(R), E, P, then A at 0, 0.001, 0.3, 0.77, 1 and 2.5 R: any change in the order of an
    // operation (a product regrouped inside the quadrature, say) changes some of these bits.
    const std::vector<std::pair<double, double>> constant = {{0, 5519}};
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
    };
    for (const auto& c : cases) {
        for (bool check : {false, true}) {
            checkEveryOperation = check;
            EXPECT_EQ(allQuantities<BodyModel12>(6.371e6, c.table, kOps12, 5, edition12::accelerationAt), c.edition12)
                << (check ? "checked" : "fast");
            EXPECT_EQ(allQuantities<BodyModel20>(6.371e6, c.table, kOps20, 5, edition20::accelerationAt), c.edition20)
                << (check ? "checked" : "fast");
        }
        checkEveryOperation = false;
    }
}

TEST(BothPaths, FastAndCheckedArithmeticGiveTheSameBits) {
    const std::vector<std::vector<std::pair<double, double>>> tables = {
        {{0, 5519}},
        {{0, 13000}, {1.2e6, 12000}, {1.2e6, 11000}, {3.5e6, 5500}, {6.371e6, 1000}},
        {{6.371e6, 3}, {0, 0}, {3e6, 7}},
    };
    for (const auto& table : tables) {
        std::vector<double> fast[2];
        std::vector<double> checked[2];
        for (bool check : {false, true}) {
            checkEveryOperation = check;
            (check ? checked : fast)[0] = allQuantities<BodyModel12>(6.371e6, table, kOps12, 5, edition12::accelerationAt);
            (check ? checked : fast)[1] = allQuantities<BodyModel20>(6.371e6, table, kOps20, 5, edition20::accelerationAt);
        }
        checkEveryOperation = false;
        EXPECT_EQ(fast[0], checked[0]);
        EXPECT_EQ(fast[1], checked[1]);
    }
}

}  // namespace
}  // namespace pondera

namespace pondera::edition12 {
namespace {

// The AVX2 row kernels against the portable loops, bit for bit, on random rows and tables (tie-heavy
// ones and a negative zero among them); the portable loops are what every other processor runs.
TEST(RowKernels, GiveTheBitsOfThePortableLoops) {
    const RowKernels& chosen = rowKernels();
    const RowKernels& portable = portableRowKernels();
    if (&chosen == &portable) {
        GTEST_SKIP() << "this processor runs the portable loops only";
    }
    std::mt19937_64 random(12);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    for (int trial = 0; trial < 5000; ++trial) {
        const double bodyRadius = uniform(1.0, 1e7);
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
        const FieldRow row{x, uniform(-2 * bodyRadius, 2 * bodyRadius), k, 0.0, 6.6372e-11, 3.141592653589793};
        const ProfileTable table = profileTable(radius.data(), density.data(), n);
        alignas(32) double layered[2][pondera::kGaussPoints];
        alignas(32) double constant[2][pondera::kGaussPoints];
        for (int which = 0; which < 2; ++which) {
            const RowKernels& kernels = which == 0 ? chosen : portable;
            kernels.layeredField(row, table, layered[which]);
            kernels.uniformField(row, density[0], constant[which]);
        }
        ASSERT_EQ(std::memcmp(layered[0], layered[1], sizeof layered[0]), 0) << "trial " << trial;
        ASSERT_EQ(std::memcmp(constant[0], constant[1], sizeof constant[0]), 0) << "trial " << trial;
    }
}

}  // namespace
}  // namespace pondera::edition12
