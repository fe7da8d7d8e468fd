/*
 * Converts Python arguments to doubles and reports bad ones as ValueError or TypeError with the
 * argument's name in front. Arrays that are already contiguous doubles pass straight through;
 * everything else goes through numpy's asarray and a check of its element kind. The numpy objects
 * this needs sit in one shared record, which makeArrayHandles must fill before any conversion. The
 * rest serves the same callers: units, warnings, index texts and the check for signals.
 */
#include "numpy_arrays.hpp"

#include <bit>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "layered/table_text.hpp"

namespace pondera::python {
namespace {

// Kept for the life of the process: released at exit they would outlive the interpreter.
struct Handles {
    py::handle integer;
    py::handle floating;
    py::handle asarray;
};
Handles handles;

// release() gives up ownership without lowering the reference count, which is what keeps the
// object alive for good.
py::handle numpyAttr(const char* name) { return py::object(py::module_::import("numpy").attr(name)).release(); }

// What an array of a dtype kind that is not real numbers holds, for the message.
std::string holding(const py::array& array) {
    switch (array.dtype().kind()) {
        case 'b': return "an array of bool";
        case 'c': return "an array of complex numbers";
        case 'U':
        case 'S': return "an array of strings";
        default: return fmt::format("an array of {}", std::string(py::str(array.dtype())));
    }
}

// An array of aligned, contiguous doubles in the machine's byte order, told from its header alone
// (the check through numpy's type equivalence costs a tenth of building a small body).
bool isContiguousDoubles(py::handle value) {
    namespace detail = py::detail;
    const auto& api = detail::npy_api::get();
    // Must come first: the proxies below read the object's memory as an array header, which is
    // valid only for an array.
    if (!api.PyArray_Check_(value.ptr())) {
        return false;
    }
    const auto* array = detail::array_proxy(value.ptr());
    const auto* descr = detail::array_descriptor_proxy(array->descr);
    constexpr int wanted = detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_ | detail::npy_api::NPY_ARRAY_ALIGNED_;
    constexpr char native = std::endian::native == std::endian::little ? '<' : '>';
    // The type number is the same for both byte orders, so the order is tested too. A '>' array on
    // a little-endian machine fails here and takes the converting path.
    return descr->type_num == detail::npy_api::NPY_DOUBLE_ && (descr->byteorder == '=' || descr->byteorder == native) &&
           (array->flags & wanted) == wanted;
}

}  // namespace

void raiseValue(const std::string& message) { throw py::value_error(message); }
void raiseType(const std::string& message) { throw py::type_error(message); }

void makeArrayHandles() {
    handles.integer = numpyAttr("integer");
    handles.floating = numpyAttr("floating");
    handles.asarray = numpyAttr("asarray");
}

std::string typeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

bool isPlainNumber(py::handle value) {
    // Python's bool is a subclass of int, so without this test True would pass as the number 1.
    if (PyBool_Check(value.ptr())) {
        return false;
    }
    // Also catches numpy's float64, a subclass of float; other numpy scalars such as float32 or
    // int64 reach the slower isinstance tests.
    if (PyFloat_Check(value.ptr()) || PyLong_Check(value.ptr())) {
        return true;
    }
    return py::isinstance(value, handles.integer) || py::isinstance(value, handles.floating);
}

Doubles toDoubles(py::handle value, const char* name) {
    const auto wrongType = [&](const std::string& what) -> Doubles {
        raiseType(fmt::format("{}: must be a number or an array of numbers, not {}", name, what));
    };
    if (isContiguousDoubles(value)) {  // no conversion at all
        // The result is the caller's own array, not a copy, so it shares its memory.
        return py::reinterpret_borrow<Doubles>(value);
    }
    // Refused before asarray, which would turn a string into an array and make the message speak
    // of an array the user never passed.
    if (PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) || PyByteArray_Check(value.ptr()) ||
        value.is_none()) {
        return wrongType(typeName(value));
    }
    py::array array;
    try {
        array = handles.asarray(value);
    } catch (py::error_already_set&) {
        return wrongType(typeName(value));  // ragged nesting and objects numpy cannot hold
    }
    const char kind = array.dtype().kind();
    // numpy falls back to objects for integers too big for 64 bits, such as 10**30, but also for
    // mixed content. Each item is checked first, because astype would also accept things that are
    // not numbers, such as the string "1.5". [1, None] is reported as a sequence holding NoneType.
    if (kind == 'O') {
        for (py::handle item : py::reinterpret_borrow<py::iterable>(array.attr("flat"))) {
            if (!isPlainNumber(item)) {
                return wrongType(array.ndim() == 0 ? typeName(item) : "a sequence holding " + typeName(item));
            }
        }
        try {
            array = array.attr("astype")("float64");
        } catch (py::error_already_set& error) {
            // An integer like 10**400 fits no double and becomes a ValueError; other errors go on
            // to Python as they are.
            if (!error.matches(PyExc_OverflowError)) {
                throw;
            }
            raiseValue(fmt::format("{}: number out of range", name));
        }
    } else if (kind != 'f' && kind != 'i' && kind != 'u') {
        return wrongType(holding(array));
    }
    return Doubles(array);  // a copy where the array is not contiguous doubles; MemoryError if it cannot be made
}

// A table column: one dimension.
Doubles toColumn(py::handle value, const char* name) {
    Doubles column = toDoubles(value, name);
    if (column.ndim() != 1) {
        raiseValue(fmt::format("{}: must be one-dimensional, not of {} dimensions", name, column.ndim()));
    }
    return column;
}

double toNumber(py::handle value, const char* name) {
    if (!isPlainNumber(value)) {
        raiseType(fmt::format("{}: must be a number, not {}", name, typeName(value)));
    }
    const double number = PyFloat_AsDouble(value.ptr());  // an int through its exact rounding
    // -1.0 is both the error signal and a valid result, so only a pending exception tells them
    // apart.
    if (number == -1.0 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) {
            throw py::error_already_set();
        }
        // The pending OverflowError is cleared because a ValueError takes its place.
        PyErr_Clear();
        raiseValue(fmt::format("{}: number out of range", name));
    }
    return number;
}

std::optional<double> optionalNumber(py::handle value, const char* name) {
    return value.is_none() ? std::nullopt : std::optional<double>(toNumber(value, name));
}


namespace {

// Gives the factor to SI units. 1e3 serves both arguments, as 1 km is 1000 m and 1 g/cm3 is 1000
// kg/m3.
double unitFactor(py::handle value, const char* name, const char* si, const char* other) {
    if (!PyUnicode_Check(value.ptr())) {
        raiseType(fmt::format("{}: must be a str, not {}", name, typeName(value)));
    }
    if (PyUnicode_CompareWithASCIIString(value.ptr(), si) == 0) {
        return 1.0;
    }
    if (PyUnicode_CompareWithASCIIString(value.ptr(), other) == 0) {
        return 1e3;
    }
    const std::string unit = py::str(value);
    raiseValue(fmt::format("{}: must be '{}' or '{}', not '{}'", name, si, other, layered::quoted(unit)));
}

}  // namespace

Units unitsOf(py::handle length, py::handle density) {
    Units units{unitFactor(length, "length_unit", "m", "km"), unitFactor(density, "density_unit", "kg/m3", "g/cm3")};
    // Worked out from the factors, so naming 'm' and 'kg/m3' explicitly counts the same as leaving
    // SI in place.
    units.given = units.length != 1.0 || units.density != 1.0;
    return units;
}

void warn(const std::string& message) {
    if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 2) != 0) {
        throw py::error_already_set();  // warnings turned into errors
    }
}

// NaN and the infinities fail the first test; -0.0 passes, since it compares equal to 0.
bool isRadius(double r) { return std::isfinite(r) && r >= 0.0; }

std::string badRadius(const char* name, double r) {
    return fmt::format("{}: must be numbers, 0 or more, not {}", name, shown(r));
}

std::string indexText(std::size_t flat, const Doubles& array) {
    std::vector<std::size_t> index(static_cast<std::size_t>(array.ndim()));
    // Peels off the last dimension first, as the elements lie in C order. For shape (2, 3) and
    // flat 5: 5 % 3 = 2 with 1 left over, then 1 % 2 = 1, giving "[1, 2]".
    for (std::size_t d = index.size(); d-- > 0;) {
        const auto extent = static_cast<std::size_t>(array.shape(static_cast<py::ssize_t>(d)));
        index[d] = flat % extent;
        flat /= extent;
    }
    return fmt::format("[{}]", fmt::join(index, ", "));
}

bool interrupted() {
    // The caller runs without the interpreter lock, and PyErr_CheckSignals may run a Python
    // handler, so the lock is taken for the length of the call.
    py::gil_scoped_acquire locked;
    return PyErr_CheckSignals() != 0;
}

py::object jsonValue(double x) {
    if (!std::isfinite(x)) {
        return py::none();
    }
    // -0.0 == 0.0 holds, so a negative zero is replaced by the plain 0.0.
    return py::float_(x == 0.0 ? 0.0 : x);
}

}  // namespace pondera::python
