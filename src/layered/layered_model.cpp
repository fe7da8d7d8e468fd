#include "layered/layered_model.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace pondera::layered {
namespace {

// Layers split only where the velocities change are one layer of density.
std::vector<PolynomialLayer> densityLayers(const std::vector<PolynomialLayer>& split) {
    std::vector<PolynomialLayer> layers;
    for (const PolynomialLayer& layer : split) {
        if (!layers.empty() && layers.back().density == layer.density) {
            layers.back().top = layer.top;
        } else {
            layers.push_back({layer.top, layer.density});
        }
    }
    return layers;
}

// The model's rows, or each layer's density at its bottom and at its top (a jump a repeated
// radius); at most `limit` of them.
std::variant<std::vector<TableEntry>, std::string> boundsTable(const Model& model,
                                                              const std::vector<PolynomialLayer>& layers,
                                                              std::size_t limit) {
    std::vector<TableEntry> rows = model.rows;
    if (rows.empty()) {
        double below = 0.0;
        for (const PolynomialLayer& layer : layers) {
            for (const double r : {below, layer.top}) {
                const TableEntry row{r, polynomialAt(layer.density, r / model.scale)};
                if (rows.empty() || rows.back().radius != row.radius || rows.back().density != row.density) {
                    rows.push_back(row);
                }
            }
            below = layer.top;
        }
    }
    if (rows.size() > limit) {
        return fmt::format("the model gives {} rows; the editions take at most {}", rows.size(), limit);
    }
    return rows;
}

}  // namespace

LayeredBody bodyOf(const Model& model, double gravConstant) {
    if (!model.rows.empty()) {
        return LayeredBody(model.rows, model.radius, gravConstant);
    }
    // The body is the same however a model splits its layers.
    return LayeredBody(densityLayers(model.layers), model.scale, gravConstant);
}

std::variant<std::vector<TableEntry>, std::string> editionTable(const Model& model, std::size_t limit) {
    for (const PolynomialLayer& layer : model.layers) {
        if (std::any_of(layer.density.begin() + std::min<std::ptrdiff_t>(2, std::ssize(layer.density)),
                        layer.density.end(), [](double c) { return c != 0.0; })) {
            return std::string("the model has layers of degree 2 or more; the editions take a table");
        }
    }
    return boundsTable(model, model.layers, limit);
}

std::variant<std::vector<TableEntry>, std::string> sampledTable(const Model& model, std::size_t limit) {
    return boundsTable(model, densityLayers(model.layers), limit);
}

}  // namespace pondera::layered
