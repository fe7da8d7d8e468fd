#include "layered/layered_model.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace pondera::layered {

LayeredBody bodyOf(const Model& model, double gravConstant) {
    if (!model.rows.empty()) {
        return LayeredBody(model.rows, model.radius, gravConstant);
    }
    // Layers split only where the velocities change are one layer of density: the body is the
    // same however a model splits it.
    std::vector<PolynomialLayer> layers;
    for (const PolynomialLayer& layer : model.layers) {
        if (!layers.empty() && layers.back().density == layer.density) {
            layers.back().top = layer.top;
        } else {
            layers.push_back({layer.top, layer.density});
        }
    }
    return LayeredBody(layers, model.scale, gravConstant);
}

std::variant<std::vector<TableEntry>, std::string> editionTable(const Model& model, std::size_t limit) {
    std::vector<TableEntry> rows = model.rows;
    if (rows.empty()) {
        double below = 0.0;
        for (const PolynomialLayer& layer : model.layers) {
            if (std::any_of(layer.density.begin() + std::min<std::ptrdiff_t>(2, std::ssize(layer.density)),
                            layer.density.end(), [](double c) { return c != 0.0; })) {
                return std::string("the model has layers of degree 2 or more; the editions take a table");
            }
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

}  // namespace pondera::layered
