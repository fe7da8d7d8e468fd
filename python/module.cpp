// The extension of the Python package pondera: the exact layered body and both editions, values in
// and out, numpy arrays of any shape for the point functions. Each concept registers itself from
// its own file.
#include <string>

#include <pybind11/pybind11.h>

#include "core/edition.hpp"
#include "layered/model_file.hpp"
#include "layered/preparation.hpp"
#include "numpy_arrays.hpp"
#include "python_body.hpp"
#include "python_edition.hpp"
#include "python_figure.hpp"
#ifdef PONDERA_FIT
#include "python_fit.hpp"
#endif

namespace py = pybind11;

PYBIND11_MODULE(_pondera, m) {
    using namespace pondera::python;
    namespace layered = pondera::layered;
    // Each docstring starts with its Python signature, which inspect and editors read.
    py::options options;
    options.disable_function_signatures();
    m.doc() = "The extension of the package pondera: see pondera.__doc__.";
    m.attr("__version__") = PONDERA_VERSION;
    makeArrayHandles();
    m.attr("G") = layered::kDefaultGravConstant;
    m.attr("EDITION_G") = pondera::kEditionGravConstant;
    m.attr("CODATA_G") = layered::kCodataGravConstant;
    py::dict models;
    for (const layered::BuiltinModel& builtin : layered::builtinModels()) {
        models[py::str(std::string(builtin.name))] = std::string(builtin.description);
    }
    m.attr("MODELS") = models;
    registerEditions(m);
    registerBody(m);
    registerFigure(m);
#ifdef PONDERA_FIT
    registerFit(m);
#endif
}
