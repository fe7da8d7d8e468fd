// pondera's summary of a 100,000-row table: the layers, every integral, and the summary.
#include <benchmark/benchmark.h>

#include <vector>

#include "layered/layered_body.hpp"

namespace {

using pondera::layered::LayeredBody;
using pondera::layered::TableEntry;

std::vector<TableEntry> smoothTable(int rows) {
    std::vector<TableEntry> table;
    for (int i = 0; i < rows; ++i) {
        const double r = 6.371e6 * i / (rows - 1);
        table.push_back({r, 13000.0 - 9000.0 * (r / 6.371e6)});
    }
    return table;
}

void BM_LayeredSummary100k(benchmark::State& state) {
    const std::vector<TableEntry> table = smoothTable(100000);
    for (auto _ : state) {
        const LayeredBody body(table, 6.371e6, pondera::layered::kEditionsGravConstant);
        benchmark::DoNotOptimize(body.summary());
    }
}
BENCHMARK(BM_LayeredSummary100k)->Unit(benchmark::kMillisecond);

}  // namespace
