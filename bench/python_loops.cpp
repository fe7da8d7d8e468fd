// The C++ loops the Python module's array calls and body construction are measured against
// (bench/python_ratios.sh): g(r) and P(r) at n radii of a body, and many small bodies built and
// summarised. Prints the best of `repeats` times of each, in seconds.
// Usage: python_loops MODEL N BODIES ROWS REPEATS   (MODEL a model built in: prem)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"

namespace {

using pondera::layered::LayeredBody;
using pondera::layered::TableEntry;

// Keeps the shortest run, the one least disturbed by the rest of the system. Starting from
// infinity lets the first run always replace it; with no repeats the result stays infinity.
template <class F>
double bestOf(int repeats, F run) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The same radii and densities the Python side makes (bench/python_loops.py).
std::vector<double> radiiOf(double bodyRadius, std::size_t n) {
    std::vector<double> radii(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The quotient is formed first, so the last one is exactly 1 and the last radius exactly
        // bodyRadius, never a rounding step beyond it. n must be at least 2, since n - 1 is the
        // divisor.
        radii[i] = bodyRadius * (static_cast<double>(i) / static_cast<double>(n - 1));
    }
    return radii;
}

// Density falls linearly from 13000 at the centre to 3000 at the surface, plus 0 to 99 by body
// number, so that neighbouring bodies differ. With 5 rows, body 7 has the density 10507 at k = 1.
// rows must be at least 2.
std::vector<TableEntry> smallBody(std::size_t body, std::size_t rows) {
    std::vector<TableEntry> entries(rows);
    for (std::size_t k = 0; k < rows; ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(rows - 1);
        entries[k] = {6.371e6 * x, 13000.0 - 10000.0 * x + static_cast<double>(body % 100)};
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: python_loops MODEL N BODIES ROWS REPEATS\n");
        return 2;
    }
    const pondera::layered::Model* model = nullptr;
    std::vector<pondera::layered::Model> models;
    for (const auto& builtin : pondera::layered::builtinModels()) {
        if (builtin.name == argv[1]) {
            models.push_back(std::get<pondera::layered::Model>(pondera::layered::parseJsonModel(builtin.json)));
            // Taken after the push_back, which may move the vector's elements; nothing may be
            // added to `models` later while this pointer is in use.
            model = &models.back();
        }
    }
    if (model == nullptr) {
        std::fprintf(stderr, "python_loops: no model named %s\n", argv[1]);
        return 2;
    }
    const auto n = static_cast<std::size_t>(std::atol(argv[2]));
    const auto bodies = static_cast<std::size_t>(std::atol(argv[3]));
    const auto rows = static_cast<std::size_t>(std::atol(argv[4]));
    const int repeats = std::atoi(argv[5]);

    const LayeredBody body = pondera::layered::bodyOf(*model, pondera::kEditionGravConstant);
    const std::vector<double> radii = radiiOf(model->radius, n);
    std::vector<double> out(n);
    // Collects a value from every timed run and decides the exit status at the end, so the
    // compiler cannot remove the loops as unused.
    double sink = 0.0;
    const double gravity = bestOf(repeats, [&] {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = body.at(radii[i]).acceleration;
        }
        sink += out[n / 2];
    });
    const double pressure = bestOf(repeats, [&] {
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = body.at(radii[i]).pressure;
        }
        sink += out[n / 2];
    });
    // The tables are made ahead of the timing, so the last figure covers only building each body
    // and summarising it.
    std::vector<std::vector<TableEntry>> tables;
    for (std::size_t b = 0; b < bodies; ++b) {
        tables.push_back(smallBody(b, rows));
    }
    const double built = bestOf(repeats, [&] {
        for (const auto& entries : tables) {
            // The rows rise in radius, so the last one gives the body's radius.
            const LayeredBody small(entries, entries.back().radius, pondera::kEditionGravConstant);
            sink += small.summary().mass;
        }
    });
    std::printf("gravity %.9f\npressure %.9f\nbodies %.9f\n", gravity, pressure, built);
    // With REPEATS 0 no run adds to the sink, it stays 0, and the program reports failure.
    return sink == 0.0 ? 1 : 0;
}
