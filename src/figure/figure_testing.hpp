#pragma once
// The built-in PREM (isotropic, with its ocean) as the figure's tests use it: its layers with vp
// and vs, the body and the radii of its jumps.
#include <utility>
#include <variant>
#include <vector>

#include "figure/elastic_model.hpp"
#include "layered/json_model.hpp"
#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"

namespace pondera::figure {

inline layered::Model premFile() { return std::get<layered::Model>(layered::parseJsonModel(layered::builtinModels()[0].json)); }

inline ElasticModel premModel() { return std::get<ElasticModel>(elasticModelOf(premFile())); }

inline ElasticModel premWithout(Ocean ocean) { return std::get<ElasticModel>(withOcean(premModel(), ocean)); }

inline std::vector<layered::PolynomialLayer> densityLayers(const ElasticModel& model) {
    std::vector<layered::PolynomialLayer> layers;
    for (const ElasticLayer& layer : model.layers) {
        layers.push_back({layer.top, layer.density});
    }
    return layers;
}

struct ElasticBody {
    layered::LayeredBody body;
    std::vector<double> jumps;
};

inline ElasticBody premBody() {
    const layered::Model model = premFile();
    return {layered::bodyOf(model, 6.67430e-11), jumpsOf(model)};
}

}  // namespace pondera::figure
