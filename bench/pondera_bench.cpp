// Micro-benchmarks of the hot paths. Run: build with -DPONDERA_BENCH=ON, then
// ./build/bench/pondera_bench (see README).
#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <string>

#include "baseline12.hpp"
#include "reference_avx2.hpp"
#include "console/reader.hpp"
#include "console/writer.hpp"
#include "model/body_model_12.hpp"
#include "model/body_model_20.hpp"
#include "dialogue/table_stage.hpp"
#include "numeric/density.hpp"
#include "physics/edition12.hpp"
#include "physics/edition20.hpp"
#include "testing/console_capture.hpp"

namespace pondera {
namespace {

// The baseline gets its table from these two arrays, while referenceBody enters the same single
// row, radius 0 and density 5519, by itself. Change both together, or Report12Baseline finds
// another energy and skips.
constexpr double kRadius = 6.371e6;
constexpr double kReferenceRadius[] = {0.0};
constexpr double kReferenceDensity[] = {5519.0};

// Fills the model record shared by all benchmarks of one edition. Assigning a fresh Model first
// drops whatever an earlier benchmark left there, so the benchmarks can run in any order or alone.
template <class Model>
void referenceBody() {
    bodyModel<Model> = Model{};
    bodyModel<Model>.bodyRadius = kRadius;
    startTable(bodyModel<Model>);
    acceptEntry(bodyModel<Model>, 0, 5519);
    finishTable(bodyModel<Model>);
}

// A 20-entry table with a jump, for the density profile.
template <class Model>
void layeredBody() {
    bodyModel<Model> = Model{};
    bodyModel<Model>.bodyRadius = kRadius;
    startTable(bodyModel<Model>);
    for (int k = 0; k < 20; ++k) {
        // Dividing by 19.0 keeps the fraction in floating point and puts the last entry, k = 19,
        // exactly at kRadius. The density falls by 500 an entry from 13000 to 8500 at k = 9, then
        // drops to 5000 at k = 10 and ends at 500.
        acceptEntry(bodyModel<Model>, kRadius * (k / 19.0), 13000.0 - 500.0 * k - (k >= 10 ? 3000.0 : 0.0));
    }
    finishTable(bodyModel<Model>);
}

// A whole report: the five quantity operations in their order.
using Operation = Outcome (*)();
constexpr Operation kReport12[] = {edition12::computeVolume, edition12::computeMass, edition12::computeSurfaceAccel,
                                   edition12::computePotentialEnergy, edition12::computeCentralPressure};
constexpr Operation kReport20[] = {edition20::computeVolume, edition20::computeMass, edition20::computeSurfaceAccel,
                                   edition20::computePotentialEnergy, edition20::computeCentralPressure};

// The operations take no arguments and work on the shared record, so the caller must set up the
// body first. DoNotOptimize keeps each result in use; without it the compiler could drop work
// whose value nobody reads.
void runReport(benchmark::State& state, std::span<const Operation> operations) {
    for (auto _ : state) {
        for (Operation operation : operations) {
            benchmark::DoNotOptimize(operation());
        }
    }
}

void Report12(benchmark::State& state) {
    // The body is set up before the timed loop, so the figures hold the five operations alone and
    // not the table entry.
    referenceBody<BodyModel12>();
    runReport(state, kReport12);
}
BENCHMARK(Report12)->Unit(benchmark::kMicrosecond);

void Report12Baseline(benchmark::State& state) {
    baseline::setBody(kRadius, kReferenceRadius, kReferenceDensity, 1);
    referenceBody<BodyModel12>();
    const baseline::Report12 expected = baseline::report12();
    // An exact comparison, made once before timing: a single differing bit in the energy is enough
    // to skip, and so is a NaN. The return is needed because SkipWithError does not leave the
    // function by itself.
    if (expected.energy != edition12::computePotentialEnergy().value) {
        state.SkipWithError("the baseline computes other numbers");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline::report12());
    }
}
BENCHMARK(Report12Baseline)->Unit(benchmark::kMicrosecond);

// The limit: the same values from the bit-identical AVX2 loop of reference_avx2.cpp.
void Report12Avx2Reference(benchmark::State& state) {
    // This has to come before the first call of reference::report12, whose AVX2 instructions would
    // stop the program on a processor without them.
    if (!reference::available()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    referenceBody<BodyModel12>();
    const reference::Report12 limit = reference::report12(kRadius, 5519.0);
    // A braced list is evaluated from left to right, so the operations run in the report's order.
    // The values of `loop` must stand in the same order, as the two arrays are compared byte by
    // byte.
    const double real[] = {edition12::computeVolume().value, edition12::computeMass().value,
                           edition12::computeSurfaceAccel().value, edition12::computePotentialEnergy().value,
                           edition12::computeCentralPressure().value};
    const double loop[] = {limit.volume, limit.mass, limit.surfaceAccel, limit.energy, limit.pressure};
    // Comparing bytes is stricter than the != of Report12Baseline: it also tells -0 from 0, and it
    // accepts two NaNs of the same bits.
    if (std::memcmp(real, loop, sizeof real) != 0) {
        state.SkipWithError("the reference loop computes other bits");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference::report12(kRadius, 5519.0));
    }
}
BENCHMARK(Report12Avx2Reference)->Unit(benchmark::kMicrosecond);

// The same report with a 20-entry table: every point's radius and density lookup.
void Report12Layered20(benchmark::State& state) {
    layeredBody<BodyModel12>();
    runReport(state, kReport12);
}
BENCHMARK(Report12Layered20)->Unit(benchmark::kMicrosecond);

void Query12(benchmark::State& state) {
    referenceBody<BodyModel12>();
    // The argument is a percentage of the radius: 50 asks at 3.1855e6, inside the body, and 200 at
    // 1.2742e7, outside it.
    const double r = kRadius * static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(edition12::accelerationAt(r));
    }
}
BENCHMARK(Query12)->Arg(50)->Arg(200)->ArgName("percentOfR");

void Report20(benchmark::State& state) {
    referenceBody<BodyModel20>();
    runReport(state, kReport20);
}
BENCHMARK(Report20);

void Query20(benchmark::State& state) {
    referenceBody<BodyModel20>();
    // Both results are dropped here: the calls are made for what they leave in the model before
    // the queries, and outside the timed loop.
    edition20::computeMass();
    edition20::computeSurfaceAccel();
    const double r = kRadius * static_cast<double>(state.range(0)) / 100.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(edition20::accelerationAt(r));
    }
}
BENCHMARK(Query20)->Arg(50)->Arg(200)->ArgName("percentOfR");

// Values like those of a report, the ends of the range, and the three of a query.
void PutScientific(benchmark::State& state) {
    static constexpr double kReport[] = {6371000.0, 1.0832e21, 5.978e24, 9.7755, -2.2294e32, 1.719e11, 0.5, -2.6174922e-2};
    static constexpr double kExtreme[] = {4.9406564584124654e-324, 1.7976931348623157e308, 2.2e-308, 1e300};
    static constexpr double kQuery[] = {3.3434, 0.34203, 0.25};
    static constexpr std::span<const double> kSets[] = {kReport, kExtreme, kQuery};
    // The argument is an index into kSets, so a new Arg needs a set of its own at that position.
    const std::span<const double> values = kSets[state.range(0)];
    testing::ConsoleCapture capture("");
    ConsoleWriter& writer = consoleWriter();
    for (auto _ : state) {
        for (double value : values) {
            writer.putScientific(value);
        }
        writer.finishOpen();
    }
    // Counts values, not passes: the sets hold 8, 4 and 3 values, and only a rate per value lets
    // them be compared.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(PutScientific)->Arg(0)->Arg(1)->Arg(2)->ArgName("set");  // report, extreme, query

void ReadNumbers(benchmark::State& state) {
    std::string input;
    for (int i = 0; i < 10000; ++i) {
        input += "1.59275e6, 5519\r\n";
    }
    double r = 0;
    double d = 0;
    for (auto _ : state) {
        // An iteration uses up its input, so each one needs a new capture. Making it is kept out
        // of the time by the pause.
        state.PauseTiming();
        testing::ConsoleCapture capture(input);
        ConsoleReader& reader = consoleReader();
        state.ResumeTiming();
        // This count must equal the number of lines put into `input` and the factor in
        // SetItemsProcessed; with more calls than lines the reader would run out of input.
        for (int i = 0; i < 10000; ++i) {
            benchmark::DoNotOptimize(reader.readNumbers(r, d));
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(ReadNumbers)->Unit(benchmark::kMicrosecond);

void DensityAt20Entries(benchmark::State& state) {
    layeredBody<BodyModel20>();
    double r = 0;
    for (auto _ : state) {
        // The step sends the lookups through all layers in turn. After 5161 steps r is 6371254.5,
        // and subtracting the radius starts the next lap at 254.5 instead of 0, so the laps do not
        // repeat the same radii. The step is far smaller than kRadius, so one subtraction is
        // enough.
        r += 1234.5;
        if (r > kRadius) {
            r -= kRadius;
        }
        benchmark::DoNotOptimize(densityAt<BodyModel20>(r));
    }
}
BENCHMARK(DensityAt20Entries);

}  // namespace
}  // namespace pondera
