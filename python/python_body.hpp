#pragma once
// pondera.Body: the exact layered body as Python sees it, made from a table, a file, a model built
// in or polynomial layers, with the table the editions are given for it.
#include <string>
#include <variant>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // in every file of the module alike: optional and vector conversions

#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"
#include "table_input.hpp"

namespace pondera::python {

namespace py = pybind11;

// The table the editions are given for a body, or why they are given none.
using EditionTable = std::variant<std::vector<layered::TableEntry>, std::string>;

class Body {
public:
    // `description` is what the body is made of, in SI: its rows in pondera's order, or its layers.
    Body(layered::LayeredBody body, double gravConstant, EditionTable editionTable, layered::Model description);

    static Body ofModel(layered::Model model, double gravConstant);
    static Body ofRows(OrderedRows table, double gravConstant, EditionTable editions);
    static Body fromTable(py::object r, py::object density, py::object radius, py::object lengthUnit,
                          py::object densityUnit, py::object gravConstant);
    static Body fromFile(py::object path, py::object radius, py::object lengthUnit, py::object densityUnit,
                         py::object gravConstant);
    static Body model(py::object name, py::object lengthUnit, py::object densityUnit, py::object gravConstant);
    static Body fromLayers(py::object tops, py::object coefficients, py::object scale, py::object lengthUnit,
                           py::object densityUnit, py::object gravConstant);
    static Body fromDescription(py::dict description);

    const layered::LayeredBody& exact() const { return body_; }
    const layered::Summary& summary() const { return summary_; }
    double gravConstant() const { return gravConstant_; }
    double meanDensity() const { return summary_.meanDensity; }

    py::tuple editionTable() const;
    py::dict summaryDict() const;
    std::string repr() const;
    py::dict description() const;
    // What the body is made of (for the velocities of its layers, where it has them).
    const layered::Model& madeOf() const { return description_; }
    py::tuple reduce() const;  // pickled as its description

private:
    layered::LayeredBody body_;
    layered::Summary summary_;
    double gravConstant_;
    EditionTable editionTable_;
    layered::Model description_;
};

// Body, its constructors, quantities and point functions, in the module.
void registerBody(py::module_& m);

}  // namespace pondera::python
