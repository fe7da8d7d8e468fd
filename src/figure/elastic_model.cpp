/*
 * Turns a layered model into polynomial layers of density, vp and vs, then lets the caller choose
 * what becomes of a fluid top layer. elasticModelOf builds from the rows if there are any and from
 * the layers otherwise, and checks the velocities before handing the model out. withOcean is
 * applied to that result and changes a copy. Failures travel as messages in the return value.
 */
#include "figure/elastic_model.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "layered/layered_body.hpp"

namespace pondera::figure {
namespace {

constexpr int kVelocityChecks = 64;  // points of a layer at which its velocities are checked

// c0 + c1 x through (xa, a) and (xb, b).
std::vector<double> lineThrough(double xa, double a, double xb, double b) {
    // xa and xb must differ. From (0, 8000) to (0.5, 7000) the slope is -2000 and c0 is 8000,
    // which gives 7500 at x = 0.25.
    const double slope = (b - a) / (xb - xa);
    return {a - slope * xa, slope};
}

std::variant<ElasticModel, std::string> fromRows(const layered::Model& model) {
    // Rows and velocities are matched by index, so their counts must agree before anything is
    // read. The calls to front() and back() below rely on the caller sending only models with
    // rows.
    if (model.rowVelocities.size() != model.rows.size()) {
        return std::string("the rows give no vp and vs: the Love numbers need both in every layer");
    }
    ElasticModel elastic{model.radius, {}};
    const auto& rows = model.rows;
    const auto& speeds = model.rowVelocities;
    const auto constant = [&](double top, std::size_t i) {
        elastic.layers.push_back({top, {rows[i].density}, {speeds[i].vp}, {speeds[i].vs}});
    };
    // When the first row lies above the centre, its values fill the sphere beneath it.
    if (rows.front().radius > 0.0) {
        constant(rows.front().radius, 0);
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const double ra = rows[i].radius;
        const double rb = rows[i + 1].radius;
        // Two rows at one radius make no layer: the layer below ends on the first row's values and
        // the next starts from the second's. Skipping the pair also keeps lineThrough from
        // dividing by zero.
        if (!(rb > ra)) {
            continue;  // a jump
        }
        // The polynomials are in x = r / scale, while a layer's top stays in metres.
        const double xa = ra / elastic.scale;
        const double xb = rb / elastic.scale;
        elastic.layers.push_back({rb, lineThrough(xa, rows[i].density, xb, rows[i + 1].density),
                                  lineThrough(xa, speeds[i].vp, xb, speeds[i + 1].vp),
                                  lineThrough(xa, speeds[i].vs, xb, speeds[i + 1].vs)});
    }
    // The last row's values carry on unchanged to the surface.
    if (rows.back().radius < model.radius) {
        constant(model.radius, rows.size() - 1);
    }
    return elastic;
}

std::variant<ElasticModel, std::string> fromLayers(const layered::Model& model) {
    ElasticModel elastic{model.scale, {}};
    std::vector<std::size_t> missing;
    for (std::size_t k = 0; k < model.layers.size(); ++k) {
        const layered::PolynomialLayer& layer = model.layers[k];
        if (layer.vp.empty() || layer.vs.empty()) {
            // Layers are counted from 1 in the message.
            missing.push_back(k + 1);
        }
        elastic.layers.push_back({layer.top, layer.density, layer.vp, layer.vs});
    }
    // Also true for a model with no layers at all, as both counts are then 0.
    if (missing.size() == model.layers.size()) {
        return std::string("the model gives no vp and vs: the Love numbers need both in every layer");
    }
    if (!missing.empty()) {
        return fmt::format("the model gives no vp or vs for layer {}: the Love numbers need both in every layer",
                           fmt::join(missing, ", "));
    }
    return elastic;
}

// Every layer's vp above 0, and its vs above 0 or 0 throughout (a fluid).
std::optional<std::string> velocityProblem(const ElasticModel& model) {
    double below = 0.0;
    for (std::size_t k = 0; k < model.layers.size(); ++k) {
        const ElasticLayer& layer = model.layers[k];
        const bool fluid = isFluid(layer);
        for (int i = 0; i <= kVelocityChecks; ++i) {
            // The last point is the top itself, so rounding cannot move it off the boundary. The
            // points are i = 0 to 64, both ends included.
            const double r = i == kVelocityChecks ? layer.top : below + (layer.top - below) * i / kVelocityChecks;
            const double x = r / model.scale;
            const double vp = layered::polynomialAt(layer.vp, x);
            const double vs = layered::polynomialAt(layer.vs, x);
            // The negated comparisons make NaN fail as well. A vs that touches 0 inside a layer
            // that is not fluid is refused.
            if (!(vp > 0.0) || !std::isfinite(vp) || (!fluid && (!(vs > 0.0) || !std::isfinite(vs)))) {
                return fmt::format("layer {}: vp {} m/s and vs {} m/s at r = {} m: vp must be above 0, and vs above 0 "
                                   "or 0 throughout the layer",
                                   k + 1, vp, vs, r);
            }
        }
        below = layer.top;
    }
    return std::nullopt;
}

}  // namespace

bool isFluid(const ElasticLayer& layer) {
    // Looks at the coefficients, not at sampled values. An empty vs would count as fluid, but
    // fromLayers refuses one first.
    return std::all_of(layer.vs.begin(), layer.vs.end(), [](double c) { return c == 0.0; });
}

std::optional<Ocean> oceanNamed(std::string_view name) {
    if (name == "crust") {
        return Ocean::crust;
    }
    if (name == "fluid") {
        return Ocean::fluid;
    }
    if (name == "as-is") {
        return Ocean::asIs;
    }
    return std::nullopt;
}

std::variant<ElasticModel, std::string> withOcean(const ElasticModel& model, Ocean ocean) {
    ElasticModel result = model;
    auto& layers = result.layers;
    const bool hasOcean = !layers.empty() && isFluid(layers.back());
    if (ocean == Ocean::fluid && !hasOcean) {
        return std::string("the model has no ocean: its top layer is solid");
    }
    // With no ocean, no layer beneath it or another fluid beneath it, the model is returned
    // unchanged and without a message.
    if (ocean == Ocean::crust && hasOcean && layers.size() >= 2 && !isFluid(layers[layers.size() - 2])) {
        const ElasticLayer& below = layers[layers.size() - 2];
        // The top radius is kept, so the body keeps its size: the lower layer's polynomials simply
        // run on to the surface. They need no conversion, as both layers share one scale.
        layers.back().density = below.density;
        layers.back().vp = below.vp;
        layers.back().vs = below.vs;
    }
    return result;
}

std::variant<ElasticModel, std::string> elasticModelOf(const layered::Model& model) {
    // Rows win when a model has both rows and layers.
    auto elastic = model.rows.empty() ? fromLayers(model) : fromRows(model);
    if (const auto* made = std::get_if<ElasticModel>(&elastic)) {
        if (auto problem = velocityProblem(*made)) {
            return *problem;
        }
    }
    return elastic;
}

std::vector<double> jumpsOf(const layered::Model& model) {
    std::vector<double> jumps;
    for (const layered::PolynomialLayer& layer : model.layers) {
        jumps.push_back(layer.top);
    }
    for (const layered::TableEntry& row : model.rows) {
        // Only neighbours are compared, which is enough for rows in order of radius: 0, 1000,
        // 1000, 1500 gives 0, 1000, 1500. A row at the centre or a layer top at the surface stays
        // in the list.
        if (jumps.empty() || jumps.back() != row.radius) {
            jumps.push_back(row.radius);
        }
    }
    return jumps;
}

}  // namespace pondera::figure
