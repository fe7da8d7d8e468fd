#pragma once
// Body.figure and Body.love_numbers: the figure and the Love numbers as dicts keyed as pondera's
// JSON is.
#include <pybind11/pybind11.h>

namespace pondera::python {

void registerFigure(pybind11::module_& m);

}  // namespace pondera::python
