#pragma once
// Python values as doubles for the C++ code: numbers and numpy arrays of any shape in, floats and
// arrays of the same shape out, with the messages and exceptions Python users expect.
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>  // in every file of the module alike: optional and vector conversions

#include "table_input.hpp"

namespace pondera::python {

namespace py = pybind11;

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

[[noreturn]] void raiseValue(const std::string& message);
[[noreturn]] void raiseType(const std::string& message);

template <class T, class Problem>
T valueOr(std::variant<T, Problem> result) {
    if (auto* problem = std::get_if<Problem>(&result)) {
        if constexpr (std::is_same_v<Problem, std::string>) {
            raiseValue(*problem);
        } else {
            raiseValue(problem->text());
        }
    }
    return std::get<T>(std::move(result));
}

// What the conversions need of numpy, made once at import: a function-local static made on first
// use would hold its guard across Python code that lets another thread run, and deadlock with it.
void makeArrayHandles();

std::string typeName(py::handle value);

// A Python or numpy real number, not a bool.
bool isPlainNumber(py::handle value);

// Any array-like of real numbers as contiguous doubles of the same shape; TypeError for strings,
// booleans, complex numbers, None and the like, ValueError for an integer beyond the doubles.
Doubles toDoubles(py::handle value, const char* name);

// A table column: one dimension.
Doubles toColumn(py::handle value, const char* name);

inline std::span<const double> spanOf(const Doubles& array) {
    return {array.data(), static_cast<std::size_t>(array.size())};
}

double toNumber(py::handle value, const char* name);
std::optional<double> optionalNumber(py::handle value, const char* name);

// length_unit= and density_unit= ('m' or 'km', 'kg/m3' or 'g/cm3'), as pondera's --length-unit and
// --density-unit.
Units unitsOf(py::handle length, py::handle density);

// What pondera says on standard error and goes on: a UserWarning.
void warn(const std::string& message);

bool isRadius(double r);
std::string badRadius(const char* name, double r);

// The index of flat element `flat` in an array of `shape`: "[3]" or "[1, 2]".
std::string indexText(std::size_t flat, const Doubles& array);

// A value as `pondera --format json` writes it: nothing for one that does not exist, no -0.
py::object jsonValue(double x);

// Work in C++ shorter than a few tens of microseconds keeps the interpreter lock: releasing it
// hands it to a waiting thread and costs more than the work (many threads then run slower than
// one). Longer work runs without it, so that threads compute at once.
constexpr std::size_t kUnlockedRows = 200;    // a body's table or layers
constexpr std::size_t kUnlockedPoints = 200;  // an array's radii

template <class F>
auto unlocked(std::size_t size, F build) {
    if (size < kUnlockedRows) {
        return build();
    }
    py::gil_scoped_release released;
    return build();
}

// Whether a signal handler (KeyboardInterrupt) raised, for work running without the interpreter
// lock: it takes the lock to ask, and leaves the exception set.
bool interrupted();

// Points computed between two looks for a signal: a few milliseconds.
constexpr std::size_t kPointsBetweenSignals = 1 << 16;

// f(r) for a float or an array of radii, each finite and 0 or more, NaN giving NaN; a large array
// computed without the interpreter lock, and stopped by a signal. A float in gives a float out, an
// array one of the same shape.
template <class F>
py::object pointwise(py::handle radii, const char* name, F f) {
    if (isPlainNumber(radii) && !py::isinstance<py::array>(radii)) {
        const double r = toNumber(radii, name);
        if (!isRadius(r) && !std::isnan(r)) {
            raiseValue(badRadius(name, r));
        }
        return py::float_(std::isnan(r) ? r : f(r));
    }
    const Doubles in = toDoubles(radii, name);
    Doubles out(std::vector<py::ssize_t>(in.shape(), in.shape() + in.ndim()));
    const auto n = static_cast<std::size_t>(in.size());
    const double* from = in.data();
    double* to = out.mutable_data();
    std::size_t bad = n;
    bool stopped = false;
    const auto compute = [&](bool lookForSignals) {
        for (std::size_t i = 0; i < n; ++i) {
            if (std::isnan(from[i])) {
                to[i] = from[i];
                continue;
            }
            if (!isRadius(from[i])) {
                bad = i;
                break;
            }
            to[i] = f(from[i]);
            if (lookForSignals && (i + 1) % kPointsBetweenSignals == 0 && interrupted()) {
                stopped = true;
                break;
            }
        }
    };
    if (n < kUnlockedPoints) {
        compute(false);
    } else {
        py::gil_scoped_release unlocked;
        compute(true);
    }
    if (stopped) {
        throw py::error_already_set();
    }
    if (bad < n) {
        raiseValue(badRadius((name + indexText(bad, in)).c_str(), from[bad]));
    }
    return out;
}

}  // namespace pondera::python
