#pragma once
// One edition run on a checked table, as values: the only file that knows how the core is asked.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "table_input.hpp"

namespace pondera::python {

struct EditionFailure {
    std::string kind;     // "invalid_operation", "divide_by_zero" or "overflow"
    int code;             // 2136, 2100, 2101
    std::string stage;    // "volume" ... "central_pressure", or "query"
    double queryRadius;   // the query's radius, for a failure at a query
    std::string message;  // "REAL math overflow " and the like
    std::string report;   // the exact bytes the program prints
};

struct EditionOutcome {
    std::optional<std::string> refusal;  // why the edition does not take the table
    // The report's values in its order (radius, volume, mass, surface gravity, potential energy,
    // central pressure), as far as the edition got.
    std::vector<double> report;
    std::vector<double> accelerations;  // A(q) for each query, as far as it got
    std::optional<EditionFailure> failure;
};

// `edition` is 12 or 20; the rows in the order given, as they are typed. Thread-safe: the editions
// share one record, and the core serialises the runs.
EditionOutcome runEdition(int edition, const CheckedTable& table, std::span<const double> queries);

}  // namespace pondera::python
