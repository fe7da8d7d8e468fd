// pondera's summary of a 100,000-row table (the layers, every integral, and the summary), and of
// the built-in reference Earth with a profile of its polynomial layers.
#include <benchmark/benchmark.h>

#include <vector>

#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"

namespace {

using pondera::layered::LayeredBody;
using pondera::layered::TableEntry;

// Radii run evenly from 0 to 6.371e6 and density falls linearly from 13000 to 4000. The product
// with i comes first, so the division is in floating point. rows must be at least 2: a single row
// would divide zero by zero.
std::vector<TableEntry> smoothTable(int rows) {
    std::vector<TableEntry> table;
    for (int i = 0; i < rows; ++i) {
        const double r = 6.371e6 * i / (rows - 1);
        table.push_back({r, 13000.0 - 9000.0 * (r / 6.371e6)});
    }
    return table;
}

void BM_LayeredSummary100k(benchmark::State& state) {
    // Built outside the loop, so the time covers the body's construction and summary, not the
    // table.
    const std::vector<TableEntry> table = smoothTable(100000);
    for (auto _ : state) {
        const LayeredBody body(table, 6.371e6, pondera::kEditionGravConstant);
        benchmark::DoNotOptimize(body.summary());
    }
}
BENCHMARK(BM_LayeredSummary100k)->Unit(benchmark::kMillisecond);

void BM_ReferenceEarthProfile1000(benchmark::State& state) {
    using namespace pondera::layered;
    // Parsed once, untimed; std::get throws if the result is not a Model.
    const Model model = std::get<Model>(parseJsonModel(builtinModels()[0].json));
    for (auto _ : state) {
        const LayeredBody body = bodyOf(model, pondera::kEditionGravConstant);
        benchmark::DoNotOptimize(body.summary());
        // Both ends count, giving 1001 points from the centre to the surface.
        for (int i = 0; i <= 1000; ++i) {
            benchmark::DoNotOptimize(body.at(model.radius * i / 1000.0));
        }
    }
}
BENCHMARK(BM_ReferenceEarthProfile1000)->Unit(benchmark::kMillisecond);

}  // namespace
