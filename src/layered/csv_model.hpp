#pragma once
// CSV with a header row naming its columns: a radius or a depth, and a density, each with an
// optional unit ("radius_km", "Density (g/cm3)"), and optional vp and vs ("vp_km/s"; m/s without a
// unit); other columns are ignored.
#include <variant>

#include "layered/layered_model.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {

std::variant<Model, TableError> readCsvModel(LineReader& in);

}  // namespace pondera::layered
