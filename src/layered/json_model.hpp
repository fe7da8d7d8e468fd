#pragma once
// A JSON model of polynomial layers: {"name", "radius", "scale", "units": {"length", "density",
// "velocity"}, "layers": [{"top", "density": [c0, c1, ...], "vp": [...], "vs": [...]}, ...]}, the
// velocities optional.
#include <string_view>
#include <variant>

#include "layered/layered_model.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {

std::variant<Model, TableError> readJsonModel(LineReader& in);

std::variant<Model, TableError> parseJsonModel(std::string_view text);

}  // namespace pondera::layered
