#pragma once
// A body with its elasticity, as the Love numbers need it: polynomial layers of density and of
// the seismic velocities; made from a model file's layers or rows, with its ocean handled.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layered/layered_model.hpp"

namespace pondera::figure {

// One layer, from the previous layer's top (0 for the first) to its own, in m: density in kg/m^3,
// vp and vs in m/s, each c0 + c1 x + ... of x = r / scale. A vs of all zeros is a fluid; a vp of
// infinity an incompressible solid.
struct ElasticLayer {
    double top;
    std::vector<double> density;
    std::vector<double> vp;
    std::vector<double> vs;
};

struct ElasticModel {
    double scale;
    std::vector<ElasticLayer> layers;
};

bool isFluid(const ElasticLayer& layer);

// What is done with a fluid top layer: `crust` makes it the solid layer below it, `fluid` keeps it
// fluid in equilibrium (and asks for one), `asIs` takes every layer as the model gives it.
enum class Ocean { crust, fluid, asIs };

std::optional<Ocean> oceanNamed(std::string_view name);  // "crust", "fluid", "as-is"

// The model with its ocean handled as asked, or why it cannot be.
std::variant<ElasticModel, std::string> withOcean(const ElasticModel& model, Ocean ocean);

// The layers of a model file with their velocities (rows become layers linear in r between
// them), or a message naming what is missing.
std::variant<ElasticModel, std::string> elasticModelOf(const layered::Model& model);

// The radii in (0, R) where a model's density may jump or bend: its layers' tops, its rows' radii.
std::vector<double> jumpsOf(const layered::Model& model);

}  // namespace pondera::figure
