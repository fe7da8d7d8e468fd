#pragma once
// The commonest mistakes of a density table give a body no planet or moon has: radii in km read
// as metres, densities in g/cm^3 read as kg/m^3, the two columns swapped. A body's mean density
// and radius tell them, and the warning names the likely cause and how to say the units.
#include <optional>
#include <string>
#include <string_view>

#include "layered/layered_body.hpp"
#include "layered/model_format.hpp"

namespace pondera::layered {

// The mean densities of the bodies a table plausibly describes, in kg/m^3; and the radius, in m,
// below which a body that light is more likely a table in km and g/cm^3.
inline constexpr double kLeastMeanDensity = 10.0;
inline constexpr double kGreatestMeanDensity = 1e5;
inline constexpr double kSmallBodyRadius = 1e3;
inline constexpr double kSmallBodyDensity = 100.0;

// How a front end's input says its units: densities in g/cm^3, radii in km.
struct UnitWords {
    std::string_view density;
    std::string_view length;
};

// The warning for a body of `summary` read from an input of `format` (its units said as that
// format says them), or nothing for a plausible body, one of a metre or less, or one without mass.
std::optional<std::string> unitsWarning(const Summary& summary, InputFormat format);
// The same, the units said in `words`; `columns` when a mix-up of radius and density can be the cause.
std::optional<std::string> unitsWarning(const Summary& summary, const UnitWords& words, bool columns);

}  // namespace pondera::layered
