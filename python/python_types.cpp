#include "python_types.hpp"

#include <string>

namespace pondera::python {

namespace py = pybind11;

void refuseDirectConstruction(py::handle type, const char* how) {
    const std::string message =
        "pondera." + std::string(py::str(type.attr("__name__"))) + " cannot be made directly: " + how;
    // The module makes its objects through tp_alloc, never through __new__: replacing it leaves
    // them as they are.
    type.attr("__new__") = py::staticmethod(py::cpp_function(
        [message](py::args, py::kwargs) -> py::object { throw py::type_error(message); }, py::name("__new__")));
}

}  // namespace pondera::python
