#pragma once
// The two editions on a table given as text: what each computes, through their own number entry,
// table stage and quantities, at full precision; or why it cannot take the table, or which failure
// report it would give.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/report.hpp"
#include "layered/layered_body.hpp"

namespace pondera::layered {

struct EditionFailure {
    std::string message;  // as the report writes it, "REAL math overflow " and the like
    int code;
    std::string stage;    // where: a summary key ("potential_energy"), or "query" for a point
    double queryRadius;   // the point, for a failure at a query
};

struct EditionResult {
    Edition edition;
    std::optional<std::string> unavailable;  // why the edition cannot take this table
    // The report's values in its order (radius, volume, mass, surface gravity, potential energy,
    // central pressure), as far as the edition got.
    std::vector<double> summary;
    // A(r) at each point asked for, as far as the edition got.
    std::vector<double> accelerations;
    std::optional<EditionFailure> failure;  // the report that stopped it
};

// R and the rows as the edition reads them, in the order it is to be given them.
EditionResult runEdition(Edition edition, double radius, std::span<const TableEntry> rows, std::span<const double> points);

}  // namespace pondera::layered
