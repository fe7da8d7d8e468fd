/*
 * Adds two methods to the Python class Body, each returning a dict: the figure of the rotating
 * body, and its Love numbers. Both first check their Python arguments, then call the figure
 * library, which answers with a variant of a report or a message. A message goes to raiseValue; a
 * report is copied into the dict under the keys the library itself lists. Registration looks Body
 * up in the module, so that class has to be registered first.
 */
#include "python_figure.hpp"

#include <string>

#include <fmt/format.h>

#include "figure/figure_report.hpp"
#include "numpy_arrays.hpp"
#include "python_body.hpp"

namespace pondera::python {
namespace {

template <class Values>
void addQuantities(py::dict& d, std::span<const layered::Quantity<Values>> quantities, const Values& values) {
    for (const auto& quantity : quantities) {
        d[py::str(std::string(quantity.key))] = jsonValue(quantity.of(values));
    }
}

py::dict figureOf(const Body& body, py::object omega, py::object gm, py::object order) {
    figure::FigureRequest request;
    request.omega = toNumber(omega, "omega");
    request.gm = optionalNumber(gm, "gm");
    // In Python bool is a subclass of int, so True would pass the int test alone and be read as
    // order 1. A float such as 2.0 is refused too.
    if (!py::isinstance<py::int_>(order) || py::isinstance<py::bool_>(order)) {
        raiseType("order: must be an int");
    }
    const long n = py::int_(order).cast<long>();
    if (n != 1 && n != 2) {
        raiseValue("order: must be 1 or 2");
    }
    request.order = static_cast<int>(n);
    auto report = figure::figureOf(body.exact(), "", body.gravConstant(), request);
    if (const auto* problem = std::get_if<std::string>(&report)) {
        raiseValue(*problem);
    }
    py::dict d;
    const auto& figure = std::get<figure::FigureReport>(report);
    // The list of quantities depends on the order held in the report, so the keys of the dict can
    // differ between order 1 and order 2.
    addQuantities<figure::FigureReport>(d, figure::figureQuantities(figure.figure.order), figure);
    d["gravitational_constant"] = body.gravConstant();
    return d;
}

py::dict loveOf(const Body& body, py::object degree, py::object kind, py::object ocean) {
    if (!py::isinstance<py::int_>(degree) || py::isinstance<py::bool_>(degree)) {
        raiseType("degree: must be an int");
    }
    const long n = py::int_(degree).cast<long>();
    if (n < 2 || n > figure::kMaxLoveDegree) {
        raiseValue(fmt::format("degree: must be from 2 to {}", figure::kMaxLoveDegree));
    }
    // A kind that is not a str becomes nullopt, just like an unknown name, so both end in the same
    // message below. The ocean argument is read the same way.
    const auto kindOf = py::isinstance<py::str>(kind) ? figure::loveKindNamed(py::str(kind).cast<std::string>())
                                                      : std::nullopt;
    if (!kindOf) {
        raiseValue("kind: must be \"tidal\" or \"load\"");
    }
    const auto oceanOf = py::isinstance<py::str>(ocean) ? figure::oceanNamed(py::str(ocean).cast<std::string>())
                                                        : std::nullopt;
    if (!oceanOf) {
        raiseValue("ocean: must be \"crust\", \"fluid\" or \"as-is\"");
    }
    // This call takes body.madeOf(), where the figure takes body.exact(). The narrowing of n
    // cannot change it, because its range was checked above.
    auto report = figure::loveOf(body.madeOf(), "", body.gravConstant(), static_cast<int>(n), *kindOf, *oceanOf);
    if (const auto* problem = std::get_if<std::string>(&report)) {
        raiseValue(*problem);
    }
    const auto& love = std::get<figure::LoveReport>(report);
    py::dict d;
    d["kind"] = std::string(figure::loveKindName(love.kind));
    d["ocean"] = std::string(figure::oceanName(love.ocean));
    addQuantities<figure::LoveReport>(d, figure::loveQuantities(), love);
    d["degree"] = love.degree;
    d["gravitational_constant"] = body.gravConstant();
    return d;
}

}  // namespace

void registerFigure(py::module_& m) {
    // Borrows the class object already in the module, so the defs below extend that class instead
    // of creating a second one.
    auto body = py::reinterpret_borrow<py::class_<Body>>(m.attr("Body"));
    body.def("figure", &figureOf, py::arg("omega"), py::arg("gm") = py::none(), py::arg("order") = 1,
             R"(figure(omega, gm=None, order=1) -> dict
The hydrostatic figure of the body rotating at omega (rad/s), by Clairaut's equation in Radau's
form: the keys of `pondera figure --format json` (eta_surface, flattening, j2, k2_fluid,
radau_moment_of_inertia_factor, ..., error_estimate). gm: G M in m^3/s^2 (default: the body's G
times its mass). order=2: flattening and j2 to second order in the rotation, and j4, as
`pondera figure --order 2` gives them.)");
    body.def("love_numbers", &loveOf, py::arg("degree") = 2, py::arg("kind") = "tidal", py::arg("ocean") = "crust",
             R"(love_numbers(degree=2, kind="tidal", ocean="crust") -> dict
The static elastic Love numbers h, k, l (kind "tidal") or h', k', l' (kind "load") of degree 2 or
more, with their error estimate: the keys of `pondera love --format json`. The body's model must
give vp and vs in every layer. ocean: what a fluid top layer becomes: "crust" (the solid layer
below it), "fluid" (kept, in equilibrium) or "as-is".)");
}

}  // namespace pondera::python
