// pondera's table on arbitrary bytes: read, checked, ordered, the exact body and its points, and
// both editions on it where they take it. Nothing may crash; every summary of a body that stays
// in range must be finite (the moment-of-inertia factor of a body with mass).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/table_text.hpp"

using namespace pondera::layered;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    auto read = readTable(in);
    if (!std::holds_alternative<std::vector<TableRow>>(read)) {
        return 0;
    }
    auto rows = std::get<std::vector<TableRow>>(std::move(read));
    double radius = 0.0;
    std::string radiusText;
    for (const TableRow& row : rows) {
        if (row.entry.radius > radius) {
            radius = row.entry.radius;
            radiusText = row.radiusText;
        }
    }
    if (!(radius > 0.0)) {
        return 0;
    }
    auto ordered = orderTable(std::move(rows), radius);
    if (!std::holds_alternative<std::vector<TableRow>>(ordered)) {
        return 0;
    }
    rows = std::get<std::vector<TableRow>>(std::move(ordered));
    std::vector<TableEntry> entries;
    double densest = 0.0;
    for (const TableRow& row : rows) {
        entries.push_back(row.entry);
        densest = std::fmax(densest, row.entry.density);
    }
    const LayeredBody body(entries, radius, kEditionsGravConstant);
    const Summary summary = body.summary();
    const std::vector<double> points = {0.0, radius * 0.5, radius, radius * 2.0};
    for (double r : points) {
        body.at(r);
    }
    // Far inside the range of a double: the values must be numbers.
    if (radius > 1e-30 && radius < 1e30 && densest < 1e30 && densest > 0.0 &&
        !(std::isfinite(summary.mass) && std::isfinite(summary.potentialEnergy) &&
          std::isfinite(summary.centralPressure) &&
          (summary.mass == 0.0 || std::isfinite(summary.momentOfInertiaFactor)))) {
        std::fprintf(stderr, "a body in range gave a value that is not a number\n");
        std::abort();
    }
    if (rows.size() <= 20) {
        runEdition(12, radiusText, rows, points);
        runEdition(20, radiusText, rows, points);
    }
    return 0;
}
