#pragma once
// The models pondera reads besides its two-column table: a JSON model of polynomial layers, the
// named-discontinuity files of seismology (depth vp vs rho [qp qs]), CSV with a header row, and
// the models built in. Each is told apart by its content.
#include <span>
#include <string_view>

#include "layered/json_model.hpp"
#include "layered/layered_model.hpp"
#include "layered/model_format.hpp"

namespace pondera::layered {

// The built-in models, by name, with a line saying what each is.
struct BuiltinModel {
    std::string_view name;
    std::string_view description;
    std::string_view json;
};
std::span<const BuiltinModel> builtinModels();

}  // namespace pondera::layered
