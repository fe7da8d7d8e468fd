/*
 * Defines the quantities a report can show as two tables, one for the whole body and one for a
 * point, each row holding its names, units and the function that reads the exact value. Summary
 * rows may also hold a function that takes the same quantity from an edition's run. Callers go
 * through the tables in order or look a summary row up by key, then pass an edition's value and
 * the exact one to relativeError and its result to percent.
 */
#include "layered/quantities.hpp"

#include <array>
#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace pondera::layered {
namespace {

// The edition's report value at `place` (core/edition.hpp's reportedValues order).
template <std::size_t place>
std::optional<double> reported(const EditionRun& run, double gravConstant) {
    // The place is a template argument so that each one makes a separate function with the
    // signature the table needs. A run with too few values gives nothing: three values leave
    // reported<3> empty.
    const std::vector<double> values = reportedValues(run, gravConstant);
    return place < values.size() ? std::optional<double>(values[place]) : std::nullopt;
}

// An edition computes no mean density: M / V of its own values.
std::optional<double> editionMeanDensity(const EditionRun& run, double) {
    const std::vector<double> values = reportedValues(run);
    // Mass is at place 2 and volume at place 1, so more than two values are needed. The second
    // parameter is there only to match the signature, as neither value is asked for with a given
    // G.
    return values.size() > 2 ? std::optional<double>(values[2] / values[1]) : std::nullopt;
}

// The factor after the second unit is how many SI units it holds, such as 1e3 m in a km or 1e9 Pa
// in a GPa. The array's size must follow the number of rows: too small does not compile, too large
// adds a row with an empty key. The number in reported<> is the place in the edition's report, so
// rows can move without changing it.
const std::array<SummaryQuantity, 9> kSummary = {{
    {"radius", "R", "m", "radius_m", "km", 1e3, "Outside radius R, m",
     [](const Summary& s) { return s.radius; }, reported<0>},
    {"volume", "V", "m^3", "volume_m3", "km^3", 1e9, "Volume, m^3",
     [](const Summary& s) { return s.volume; }, reported<1>},
    {"mass", "M", "kg", "mass_kg", "Earth masses", kEarthMass, "Mass, kg",
     [](const Summary& s) { return s.mass; }, reported<2>},
    {"surface_gravity", "g(R)", "m/s^2", "surface_gravity_m_s2", "m/s^2", 1.0, "g(R), m/s^2",
     [](const Summary& s) { return s.surfaceAccel; }, reported<3>},
    {"potential_energy", "E", "J", "potential_energy_J", "J", 1.0, "Gravitational potential energy, J (negative)",
     [](const Summary& s) { return s.potentialEnergy; }, reported<4>},
    {"central_pressure", "P(0)", "Pa", "central_pressure_Pa", "GPa", 1e9, "P(0), Pa",
     [](const Summary& s) { return s.centralPressure; }, reported<5>},
    {"moment_of_inertia_factor", "I/(M R^2)", "", "moment_of_inertia_factor", "", 1.0,
     "I / (M R^2); NaN for a body without mass", [](const Summary& s) { return s.momentOfInertiaFactor; }},
    {"moment_of_inertia", "I", "kg m^2", "moment_of_inertia_kg_m2", "kg m^2", 1.0,
     "I, kg m^2: the moment of inertia about an axis through the centre",
     [](const Summary& s) { return s.momentOfInertiaFactor * s.mass * s.radius * s.radius; }, nullptr, kJson},
    {"mean_density", "mean density", "kg/m^3", "mean_density_kg_m3", "g/cm^3", 1e3, "Mass over volume, kg/m^3",
     [](const Summary& s) { return s.meanDensity; }, editionMeanDensity},
}};

// Most rows read a value already computed for the point; the potential is asked of the body when
// the row is read.
const std::array<PointQuantity, 6> kPoints = {{
    {"r", "r", "m", "radius_m", "km", 1e3, "The radius, m", [](const BodyPoint& p) { return p.at.radius; }},
    {"density", "D", "kg/m^3", "density_kg_m3", "g/cm^3", 1e3,
     "Density at radius r (m), kg/m^3; 0 outside the body", [](const BodyPoint& p) { return p.at.density; }},
    {"enclosed_mass", "m(r)", "kg", "enclosed_mass_kg", "M_earth", kEarthMass, "Mass within radius r (m), kg",
     [](const BodyPoint& p) { return p.at.enclosedMass; }},
    {"gravity", "g(r)", "m/s^2", "gravity_m_s2", "m/s^2", 1.0,
     "Gravitational acceleration g(r) at radius r (m), m/s^2", [](const BodyPoint& p) { return p.at.acceleration; }},
    {"pressure", "P(r)", "Pa", "pressure_Pa", "GPa", 1e9, "Pressure P(r) at radius r (m), Pa; 0 outside the body",
     [](const BodyPoint& p) { return p.at.pressure; }},
    {"potential", "phi(r)", "J/kg", "potential_J_kg", "J/kg", 1.0,
     "Gravitational potential at radius r (m), J/kg, 0 at infinity; -G M / r outside the body",
     [](const BodyPoint& p) { return p.body.potentialAt(p.at.radius); }, nullptr, kJson},
}};

}  // namespace

std::span<const SummaryQuantity> summaryQuantities() { return kSummary; }
std::span<const PointQuantity> pointQuantities() { return kPoints; }

// Tells which parts of a point must be computed before the quantity is read. The radius is known
// already and the potential comes from the body itself, so both need none. A key not listed asks
// for everything, so a new row works before it is added here.
unsigned pointParts(const PointQuantity& quantity) {
    const std::string_view key = quantity.key;
    return key == "density"         ? LayeredBody::kDensity
           : key == "enclosed_mass" ? LayeredBody::kEnclosedMass
           : key == "gravity"       ? LayeredBody::kAcceleration
           : key == "pressure"      ? LayeredBody::kPressure
           : key == "r" || key == "potential" ? 0U
                                              : LayeredBody::kEverything;
}

// The pointer leads into the static table, so it stays valid and must not be freed; an unknown key
// gives null.
const SummaryQuantity* summaryQuantity(std::string_view key) {
    for (const SummaryQuantity& quantity : kSummary) {
        if (quantity.key == key) {
            return &quantity;
        }
    }
    return nullptr;
}

std::optional<double> editionValue(const SummaryQuantity& quantity, const EditionRun& run) {
    // Rows without an edition function, such as the moment of inertia, give nothing. The editions'
    // own G is passed, not the exact body's.
    return quantity.edition ? quantity.edition(run, kEditionGravConstant) : std::nullopt;
}

std::optional<double> relativeError(std::optional<double> value, std::optional<double> exact) {
    // An exact value of 0, NaN or infinity gives no usable ratio and so no error.
    if (!value || !exact || *exact == 0.0 || !std::isfinite(*exact)) {
        return std::nullopt;
    }
    // Dividing by the signed exact value makes a plus mean larger in size, even for the negative
    // energy: -110 against -100 gives +0.1.
    return (*value - *exact) / *exact;
}

// The sign is written for positive errors too: 0.0123 gives "+1.23%". No error gives an empty
// string.
std::string percent(std::optional<double> error) { return error ? fmt::format("{:+.3g}%", *error * 100) : ""; }

}  // namespace pondera::layered
