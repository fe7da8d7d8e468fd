#pragma once
// PREM (isotropic, with its ocean) as the figure's tests use it: its layers with vp and vs, the
// body and the radii of its jumps.
#include <vector>

#include "figure/love_numbers.hpp"
#include "layered/layered_body.hpp"

namespace pondera::figure {

inline ElasticModel premModel() {
    struct Row {
        double top;
        std::vector<double> density, vp, vs;  // km; g/cm3, km/s in x = r / 6371 km
    };
    const std::vector<Row> rows = {
        {1221.5, {13.0885, 0, -8.8381}, {11.2622, 0, -6.3640}, {3.6678, 0, -4.4475}},
        {3480, {12.5815, -1.2638, -3.6426, -5.5281}, {11.0487, -4.0362, 4.8023, -13.5732}, {0}},
        {3630, {7.9565, -6.4761, 5.5283, -3.0807}, {15.3891, -5.3181, 5.5242, -2.5514}, {6.9254, 1.4672, -2.0834, 0.9783}},
        {5600, {7.9565, -6.4761, 5.5283, -3.0807}, {24.9520, -40.4673, 51.4832, -26.6419},
         {11.1671, -13.7818, 17.4575, -9.2777}},
        {5701, {7.9565, -6.4761, 5.5283, -3.0807}, {29.2766, -23.6027, 5.5242, -2.5514}, {22.3459, -17.2473, -2.0834, 0.9783}},
        {5771, {5.3197, -1.4836}, {19.0957, -9.8672}, {9.9839, -4.9324}},
        {5971, {11.2494, -8.0298}, {39.7027, -32.6166}, {22.3512, -18.5856}},
        {6151, {7.1089, -3.8045}, {20.3926, -12.2569}, {8.9496, -4.4597}},
        {6346.6, {2.6910, 0.6924}, {4.1875, 3.9382}, {2.1519, 2.3481}},
        {6356, {2.9}, {6.8}, {3.9}},
        {6368, {2.6}, {5.8}, {3.2}},
        {6371, {1.02}, {1.45}, {0}},
    };
    ElasticModel model{6.371e6, {}};
    const auto times = [](std::vector<double> c, double factor) {
        for (double& x : c) {
            x *= factor;
        }
        return c;
    };
    for (const Row& row : rows) {
        model.layers.push_back({row.top * 1e3, times(row.density, 1e3), times(row.vp, 1e3), times(row.vs, 1e3)});
    }
    return model;
}

struct ElasticBody {
    std::vector<layered::PolynomialLayer> layers;
    layered::LayeredBody body;
    std::vector<double> jumps;
};

inline std::vector<layered::PolynomialLayer> densityLayers(const ElasticModel& model) {
    std::vector<layered::PolynomialLayer> layers;
    for (const ElasticLayer& layer : model.layers) {
        layers.push_back({layer.top, layer.density});
    }
    return layers;
}

inline ElasticBody premBody() {
    const ElasticModel model = premModel();
    auto layers = densityLayers(model);
    std::vector<double> jumps;
    for (const auto& layer : layers) {
        jumps.push_back(layer.top);
    }
    layered::LayeredBody body(layers, model.scale, 6.67430e-11);
    return {std::move(layers), std::move(body), std::move(jumps)};
}

}  // namespace pondera::figure
