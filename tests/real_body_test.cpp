// Edition 2.0 on a layered Earth: the Preliminary Reference Earth Model (PREM, Dziewonski and
// Anderson, 1981) as a 20-entry piecewise-linear table, its density jumps entered as repeated radii.
//
//                        PREM published      scaled to G = 6.6372e-11   table, exact integral   pndr20
//   mass M, kg           5.973e24            5.973e24                   5.957e24                6.090e24
//   surface A(R), m/s^2  9.82  (G 6.6723e-11) 9.768                      9.741                   9.958
//   central P, Pa        3.640e11            3.621e11                   3.594e11                3.688e11
//
// Accelerations and pressures scale with G; the mass does not. The table alone stays within 0.8 % of
// PREM; the program's fixed 20-point rule, which cannot resolve the jump at the core-mantle
// boundary, adds about 2 %. The tolerance below is 3 %.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "dialogue/body_model_20.hpp"
#include "dialogue/table.hpp"
#include "physics/edition20.hpp"

namespace pondera {
namespace {

constexpr std::pair<double, double> kPremTable[] = {
    {0, 13088.5},       {1221.5e3, 12763.6}, {1221.5e3, 12166.3},  // inner core, inner-core boundary
    {2400e3, 11293.0},  {3480e3, 9903.4},                          // outer core
    {3480e3, 5566.5},   {4600e3, 5003.0},    {5701e3, 4380.7},      // lower mantle
    {5701e3, 3992.1},   {5971e3, 3723.7},    {5971e3, 3543.3},      // transition zone
    {6151e3, 3435.8},   {6151e3, 3359.5},    {6346.6e3, 3380.7},    // upper mantle
    {6346.6e3, 2900.0}, {6356e3, 2900.0},    {6356e3, 2600.0},      // crust
    {6368e3, 2600.0},   {6368e3, 1020.0},    {6371e3, 1020.0},      // ocean
};

constexpr double kGravityScale = 6.6372e-11 / 6.6723e-11;
constexpr double kPremMass = 5.973e24;
constexpr double kPremSurfaceAccel = 9.82 * kGravityScale;
constexpr double kPremCentralPressure = 3.640e11 * kGravityScale;
constexpr double kTolerance = 0.03;

TEST(RealBody, LayeredEarthAgreesWithThePublishedModel) {
    BodyModel20& model = bodyModel<BodyModel20>;
    model = BodyModel20{};
    model.bodyRadius = 6.371e6;
    startTable<BodyModel20>();
    for (const auto& [radius, density] : kPremTable) {
        acceptEntry<BodyModel20>(radius, density);
    }
    ASSERT_EQ(model.entryCount, 20);
    ASSERT_TRUE(finishTable<BodyModel20>());

    const double mass = edition20::computeMass();
    const double surface = edition20::computeSurfaceAccel();
    edition20::computePotentialEnergy();
    const double pressure = edition20::computeCentralPressure();
    EXPECT_NEAR(mass / kPremMass, 1.0, kTolerance) << mass;
    EXPECT_NEAR(surface / kPremSurfaceAccel, 1.0, kTolerance) << surface;
    EXPECT_NEAR(pressure / kPremCentralPressure, 1.0, kTolerance) << pressure;
    // The core pulls hardest near its boundary: g at the core-mantle boundary exceeds g at the surface.
    EXPECT_GT(edition20::accelerationAt(3480e3), surface);
}

}  // namespace
}  // namespace pondera
