#pragma once
// pondera.edition12 and edition20: what an edition computes for a table, its failure report if it
// stops, and its answers to queries, as Python values.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // in every file of the module alike: optional and vector conversions

#include "table_input.hpp"

namespace pondera::python {

namespace py = pybind11;

struct Failure {
    std::string kind;
    int code;
    std::string stage;
    std::optional<double> queryRadius;
    std::string message;
    std::string report;
};

class EditionValues {
public:
    EditionValues(int edition, CheckedTable table, std::optional<double> gravConstant);

    int edition() const;
    double gravConstant() const;
    py::object value(std::size_t index) const;
    py::object meanDensity() const;
    const std::optional<Failure>& failure() const;

    // The edition's A(q), as its query answers it after the report; EditionError where it stops.
    py::object gravity(py::object queries) const;
    std::string repr() const;

private:
    std::string editionName() const;

    int edition_;
    CheckedTable table_;
    std::optional<double> gravConstant_;
    std::vector<double> report_;
    std::optional<Failure> failure_;
};

// Failure, EditionError, EditionValues, edition12 and edition20, in the module.
void registerEditions(py::module_& m);

}  // namespace pondera::python
