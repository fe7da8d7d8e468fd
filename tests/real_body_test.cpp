// Edition 2.0 on a layered Earth: the Preliminary Reference Earth Model (PREM, Dziewonski and
// Anderson, 1981) as a 20-entry piecewise-linear table (docs/layered_earth.txt), its density jumps
// entered as repeated radii.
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

#include <vector>

#include "core/edition.hpp"
#include "testing/layered_earth.hpp"

namespace pondera {
namespace {

std::vector<EditionEntry> layeredEarth() {
    std::vector<EditionEntry> entries;
    for (const auto& [radius, density] : testing::layeredEarth()) {
        entries.push_back({radius, density});
    }
    return entries;
}

constexpr double kGravityScale = kEditionGravConstant / 6.6723e-11;
constexpr double kPremMass = 5.973e24;
constexpr double kPremSurfaceAccel = 9.82 * kGravityScale;
constexpr double kPremCentralPressure = 3.640e11 * kGravityScale;
constexpr double kTolerance = 0.03;

TEST(RealBody, LayeredEarthAgreesWithThePublishedModel) {
    const std::vector<EditionEntry> table = layeredEarth();
    ASSERT_EQ(table.size(), 20U);
    const double queries[] = {3480e3};
    const EditionRun run = runEdition(Edition::v20, 6.371e6, table, queries);
    ASSERT_EQ(run.refusal, Refusal::none);
    ASSERT_FALSE(run.failure);
    EXPECT_NEAR(run.report.mass / kPremMass, 1.0, kTolerance) << run.report.mass;
    EXPECT_NEAR(run.report.surfaceAccel / kPremSurfaceAccel, 1.0, kTolerance) << run.report.surfaceAccel;
    EXPECT_NEAR(run.report.centralPressure / kPremCentralPressure, 1.0, kTolerance) << run.report.centralPressure;
    // The core pulls hardest near its boundary: g at the core-mantle boundary exceeds g at the surface.
    EXPECT_GT(run.accelerations.at(0), run.report.surfaceAccel);
}

}  // namespace
}  // namespace pondera
