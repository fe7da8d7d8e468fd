// The fit's programmes: the Earth's mass below 87/160 of its radius on 160 monotone shells under
// a cap (both ends, models and certificates), and the slowest family, free densities with an
// interval of k and a crust, on 1000 shells.
#include <benchmark/benchmark.h>

#include "fit/exact_number.hpp"
#include "fit/shell_fit.hpp"

namespace {

using namespace pondera::fit;

Rational q(const char* text) { return *exactDecimal(text); }

void BM_FitEarthMassBelowCore160(benchmark::State& state) {
    const BodyData earth{q("6371e3"), q("5513.4"), q("0.3307"), 0};
    Constraints constraints;
    constraints.shells = 160;
    constraints.monotone = true;
    constraints.rhoMax = q("13100");
    const BoundTarget target{Quantity::massFraction, q("3464231.25"), "mass_fraction(3464231.25)"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fitBound(earth, constraints, target));
    }
}
BENCHMARK(BM_FitEarthMassBelowCore160)->Unit(benchmark::kMillisecond);

void BM_FitFreeDensities1000(benchmark::State& state) {
    const BodyData earth{q("6371e3"), q("5513.4"), q("0.3307"), q("0.001")};
    Constraints constraints;
    constraints.shells = 1000;
    constraints.rhoMax = q("13100");
    constraints.fixed.push_back({q("6300e3"), earth.radius, q("2900"), "6300e3-R:2900"});
    const BoundTarget target{Quantity::density, 0, "rho(0)"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(fitBound(earth, constraints, target));
    }
}
BENCHMARK(BM_FitFreeDensities1000)->Unit(benchmark::kMillisecond);

}  // namespace
