#pragma once
// pondera.fit and pondera.two_layer: which interiors fit a body's radius, mass and moment of
// inertia, as the dictionaries of pondera fit's JSON, key for key.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // in every file of the module alike: optional and vector conversions

namespace pondera::python {

void registerFit(pybind11::module_& m);

}  // namespace pondera::python
