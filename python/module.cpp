// The Python module pondera: the exact layered body and both editions, values in and out, numpy
// arrays of any shape for the point functions. Each concept registers itself from its own file.
#include <string>

#include <pybind11/pybind11.h>

#include "layered/model_file.hpp"
#include "model/body_model.hpp"
#include "numpy_arrays.hpp"
#include "python_body.hpp"
#include "python_edition.hpp"
#ifdef PONDERA_FIT
#include "python_fit.hpp"
#endif

namespace py = pybind11;

PYBIND11_MODULE(pondera, m) {
    using namespace pondera::python;
    namespace layered = pondera::layered;
    m.doc() = R"(The exact gravity of a spherical body whose density varies with radius, and what the
two editions of the console calculators (1.2 and 2.0) compute for the same table.

    >>> import pondera
    >>> earth = pondera.Body.from_table([0, 6.371e6], [5519, 5519])
    >>> earth.surface_gravity
    >>> earth.gravity([1e6, 2e6, 1e7])
    >>> pondera.edition20([0], [5519], 6.371e6).mass

SI units throughout: metres, kg/m^3, kg, m/s^2, J, Pa.)";

    makeArrayHandles();
    m.attr("G") = pondera::kEditionGravConstant;
    m.attr("CODATA_G") = layered::kCodataGravConstant;
    py::dict models;
    for (const layered::BuiltinModel& builtin : layered::builtinModels()) {
        models[py::str(std::string(builtin.name))] = std::string(builtin.description);
    }
    m.attr("MODELS") = models;
    registerEditions(m);
    registerBody(m);
#ifdef PONDERA_FIT
    registerFit(m);
#endif
}
