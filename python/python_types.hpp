#pragma once
// The module's classes are made by its functions only: Body(...) and Body.__new__(Body) would give an
// object whose C++ part was never built.
#include <pybind11/pybind11.h>

namespace pondera::python {

// `type(...)` and `type.__new__(type)` raise TypeError "pondera.NAME cannot be made directly: HOW".
void refuseDirectConstruction(pybind11::handle type, const char* how);

}  // namespace pondera::python
