// The units warning: which bodies get it, and what it tells for each kind of input.
#include "layered/plausibility.hpp"

#include <gtest/gtest.h>

namespace pondera::layered {
namespace {

// Sets just the two fields unitsWarning reads; the others stay zero from the braces.
Summary bodyOf(double radius, double meanDensity) {
    Summary summary{};
    summary.radius = radius;
    summary.meanDensity = meanDensity;
    return summary;
}

TEST(Plausibility, WarnsOfTheCommonMistakesAndNamesTheirFix) {
    // The silent cases come first, then one for each wording. The pair 999 m and 99 kg/m^3 lies
    // just under both small-body limits, while 1001 m is just over the radius limit and so stays
    // silent at 50 kg/m^3. The two cases of 5.09 kg/m^3 differ in format alone and show the unit
    // hint changing with it; the two dense ones show that a table is asked about swapped columns
    // and JSON about its density unit.
    const struct {
        double radius;
        double meanDensity;
        InputFormat format;
        const char* warning;  // null: none
    } cases[] = {
        {6371e3, 5514, InputFormat::table, nullptr},
        {1.0, 1.0, InputFormat::table, nullptr},       // a metre or less: no planet, no mistake
        {6371e3, 0.0, InputFormat::table, nullptr},    // massless
        {1001.0, 50.0, InputFormat::table, nullptr},
        {6371.0, 5.09, InputFormat::table,
         "warning: a mean density of 5.09 kg/m^3 is less than any planet's or moon's: are the densities in g/cm3? "
         "(--density-unit g/cm3; and for radii in km, --length-unit km)"},
        {6371.0, 5.09, InputFormat::csv,
         "warning: a mean density of 5.09 kg/m^3 is less than any planet's or moon's: are the densities in g/cm3? "
         "(a unit in the density column's name, as rho (g/cm3); and for radii in km, a unit in the radius column's "
         "name, as r (km))"},
        {13000.0, 2.57e6, InputFormat::table,
         "warning: a mean density of 2.57e+06 kg/m^3 is more than any planet's or moon's: are the columns swapped? "
         "Each line is a radius, then a density"},
        {6371e3, 5.5e6, InputFormat::json,
         "warning: a mean density of 5.5e+06 kg/m^3 is more than any planet's or moon's: are the densities in kg/m3 "
         "where g/cm3 is said?"},
        {999.0, 99.0, InputFormat::json,
         "warning: a body of 999 m with a mean density of 99 kg/m^3: are the radii in km and the densities in g/cm3? "
         "(\"units\": {\"length\": \"km\"}; \"units\": {\"density\": \"g/cm3\"})"},
    };
    for (const auto& c : cases) {
        const auto warning = unitsWarning(bodyOf(c.radius, c.meanDensity), c.format);
        // Both sides fall back to "none", so a missing warning and an unexpected one each fail
        // with a readable difference.
        EXPECT_EQ(warning.value_or("none"), c.warning ? c.warning : "none") << c.radius << " " << c.meanDensity;
    }
}

}  // namespace
}  // namespace pondera::layered
