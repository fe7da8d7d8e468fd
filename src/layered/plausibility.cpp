/*
 * Judges a body by its mean density and radius alone and words a warning when they fit a table
 * with wrong units or swapped columns better than a planet or moon. The overload taking an input
 * format looks up how that format states its units and passes them to the other overload, which
 * makes the decision. That one tries its tests in a fixed order and returns at the first that
 * holds, so a body gets at most one warning.
 */
#include "layered/plausibility.hpp"

#include <fmt/format.h>

namespace pondera::layered {
namespace {

UnitWords wordsOf(InputFormat format) {
    switch (format) {
    case InputFormat::csv:
        return {"a unit in the density column's name, as rho (g/cm3)", "a unit in the radius column's name, as r (km)"};
    case InputFormat::json:
        return {R"("units": {"density": "g/cm3"})", R"("units": {"length": "km"})"};
    case InputFormat::discontinuity:
        return {"rho in g/cm3, as the format has it", "depths in km, as the format has it"};
    case InputFormat::table:
        break;
    }
    return {"--density-unit g/cm3", "--length-unit km"};
}

}  // namespace

std::optional<std::string> unitsWarning(const Summary& summary, InputFormat format) {
    // Only for a plain two-column table can the dense case be put down to swapped columns; for
    // other formats it is put down to the density unit.
    return unitsWarning(summary, wordsOf(format), format == InputFormat::table);
}

std::optional<std::string> unitsWarning(const Summary& summary, const UnitWords& fix, bool columns) {
    const double radius = summary.radius;
    const double density = summary.meanDensity;
    // Written as negated comparisons so that a NaN radius or density also ends here without a
    // warning.
    if (!(radius > 1.0) || !(density > 0.0)) {  // a massless body is no mistake of units
        return std::nullopt;
    }
    // Scaling the radii scales mass and volume alike, so the mean density shows only the density
    // unit. Rock of 5.09 g/cm^3 read as 5.09 kg/m^3 falls below 10 whatever the radii are in,
    // which is why the km hint comes second.
    if (density < kLeastMeanDensity) {
        return fmt::format("warning: a mean density of {:.3g} kg/m^3 is less than any planet's or moon's: are the "
                           "densities in g/cm3? ({}; and for radii in km, {})",
                           density, fix.density, fix.length);
    }
    if (density > kGreatestMeanDensity) {
        return fmt::format("warning: a mean density of {:.3g} kg/m^3 is more than any planet's or moon's: {}",
                           density,
                           columns ? "are the columns swapped? Each line is a radius, then a density"
                               : "are the densities in kg/m3 where g/cm3 is said?");
    }
    // Both limits must be undercut: 999 m at 99 kg/m^3 is warned of, 1001 m at 50 kg/m^3 is not.
    // Densities below 10 have already returned above.
    if (radius < kSmallBodyRadius && density < kSmallBodyDensity) {
        return fmt::format("warning: a body of {:.3g} m with a mean density of {:.3g} kg/m^3: are the radii in km "
                           "and the densities in g/cm3? ({}; {})",
                           radius, density, fix.length, fix.density);
    }
    return std::nullopt;
}

}  // namespace pondera::layered
