#pragma once
// pondera.Body: the exact layered body as Python sees it, made from a table, a file, a model built
// in or polynomial layers, with the table the editions are given for it.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // in every file of the module alike: optional and vector conversions

#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"

namespace pondera::python {

namespace py = pybind11;

// The table the editions are given for a body, or why they are given none.
using EditionTable = std::variant<std::vector<layered::TableEntry>, std::string>;

class Body {
public:
    Body(layered::LayeredBody body, double gravConstant, EditionTable editionTable);

    static Body ofModel(const layered::Model& model, double gravConstant);
    static Body fromTable(py::object r, py::object density, py::object radius, py::object gravConstant);
    static Body fromFile(py::object path, py::object radius, py::object gravConstant);
    static Body model(py::object name, py::object gravConstant);
    static Body fromLayers(py::object tops, py::object coefficients, py::object scale, py::object gravConstant);

    const layered::LayeredBody& exact() const { return body_; }
    const layered::Summary& summary() const { return summary_; }
    double gravConstant() const { return gravConstant_; }
    double meanDensity() const { return summary_.meanDensity; }

    // The model file or built-in model the body was made from (for its velocities), if any.
    const std::optional<layered::Model>& sourceModel() const { return sourceModel_; }
    void keepSourceModel(layered::Model model) { sourceModel_ = std::move(model); }

    py::tuple editionTable() const;
    py::dict summaryDict() const;
    std::string repr() const;

private:
    layered::LayeredBody body_;
    layered::Summary summary_;
    double gravConstant_;
    EditionTable editionTable_;
    std::optional<layered::Model> sourceModel_;
};

// Body, its constructors, quantities and point functions, in the module.
void registerBody(py::module_& m);

}  // namespace pondera::python
