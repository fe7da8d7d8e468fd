/*
 * Reads depth rows into a Model, one text line at a time. A lambda passes over a boundary's name,
 * has rowOf parse the fields, converts them to SI and appends to three vectors kept in step: rows,
 * velocities and lines. The radius is known only after the last row, so modelOfRows gets the
 * depths and that surface value together at the end.
 */
#include "layered/discontinuity_model.hpp"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "layered/model_lines.hpp"

namespace pondera::layered {
namespace {

// One row as written, in its file's units (km, km/s, g/cm^3).
struct DiscontinuityRow {
    double depth;
    double vp;
    double vs;
    double density;
};

// qp and qs are parsed, so a bad one refuses the row, but they are not kept. Depth and density
// come from the later numberAt calls, with the flag false, and not from values.
std::variant<DiscontinuityRow, TableError> rowOf(const std::vector<std::string_view>& fields, std::size_t number) {
    if (fields.size() < 4 || fields.size() > 6) {
        return TableError{number, "expected depth vp vs rho [qp qs], or a boundary's name"};
    }
    double values[6] = {};
    for (std::size_t i = 1; i < fields.size(); ++i) {
        auto value = numberAt(fields[i], number, true);
        if (const auto* problem = std::get_if<TableError>(&value)) {
            return *problem;
        }
        values[i] = std::get<double>(value);
    }
    const auto depth = numberAt(fields[0], number, false);
    const auto density = numberAt(fields[3], number, false);
    for (const auto* value : {&depth, &density}) {
        if (const auto* problem = std::get_if<TableError>(value)) {
            return *problem;
        }
    }
    return DiscontinuityRow{std::get<double>(depth), values[1], values[2], std::get<double>(density)};
}

}  // namespace

std::variant<Model, TableError> readDiscontinuityModel(LineReader& in) {
    std::vector<TableEntry> rows;  // (depth, density) until the radius is known
    std::vector<std::size_t> lines;
    std::vector<RowVelocities> velocities;
    auto error = forEachTextLine(in, true, [&](std::string_view line, std::size_t number) -> std::optional<TableError> {
        const std::vector<std::string_view> fields = words(line);
        // A lone number such as 24.4 is no name: it goes on to rowOf, which refuses it for having
        // fewer than four fields.
        if (fields.size() == 1 && !isNumber(fields[0])) {
            if (startsLikeNumber(fields[0])) {  // a row whose fields are joined by other separators: no name
                return TableError{number, fmt::format("expected depth vp vs rho [qp qs] separated by blanks, or a "
                                                      "boundary's name: '{}'",
                                                      quoted(fields[0]))};
            }
            return std::nullopt;  // the name of the boundary that follows
        }
        const auto read = rowOf(fields, number);
        if (const auto* problem = std::get_if<TableError>(&read)) {
            return *problem;
        }
        const DiscontinuityRow& row = std::get<DiscontinuityRow>(read);
        const double d = thousandTimes(row.depth);
        const double rho = thousandTimes(row.density);
        if (!std::isfinite(d) || !std::isfinite(rho)) {
            return TableError{number, std::string(kBeyondRange)};
        }
        // Equal depths pass, since a boundary is two rows at one depth: the values above it, then
        // those below.
        if (!rows.empty() && d < rows.back().radius) {
            return TableError{number, "the depths must not decrease"};
        }
        // Depths 0, 24.4, 24.4 pass; a third 24.4 equals both rows before it and is refused.
        if (rows.size() >= 2 && d == rows.back().radius && d == rows[rows.size() - 2].radius) {
            return TableError{number, "a depth written more than twice"};
        }
        const RowVelocities velocity{thousandTimes(row.vp), thousandTimes(row.vs)};
        if (!std::isfinite(velocity.vp) || !std::isfinite(velocity.vs)) {
            return TableError{number, "a velocity beyond the range of a double in m/s"};
        }
        rows.push_back({d, rho});
        velocities.push_back(velocity);
        lines.push_back(number);
        return std::nullopt;
    });
    if (error) {
        return *error;
    }
    // Depths cannot decrease, so the last row is the deepest and its depth is the radius: 6371 km
    // gives 6371000 m.
    if (rows.empty() || !(rows.back().radius > 0.0) || !std::isfinite(rows.back().radius)) {
        return TableError{0, "no depth below 0: the model has no radius"};
    }
    // Copied out first, because the call below moves rows away.
    const double surface = rows.back().radius;
    return modelOfRows(std::move(rows), lines, surface, std::move(velocities));
}

}  // namespace pondera::layered
