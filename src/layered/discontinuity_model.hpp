#pragma once
// The named-discontinuity files of seismology: rows "depth vp vs rho [qp qs]" in km, km/s and
// g/cm^3 from the surface down, a line of one word naming the boundary that follows.
#include <variant>

#include "layered/layered_model.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {

std::variant<Model, TableError> readDiscontinuityModel(LineReader& in);

}  // namespace pondera::layered
