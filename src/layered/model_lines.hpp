#pragma once
// What the line-based model readers share: the lines of a file without comments, their words, a
// number of a field, and rows turned into a model running from the centre outward.
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "decimal/conversion.hpp"
#include "layered/layered_model.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {

inline constexpr double kKilo = 1000.0;  // km in m, g/cm^3 in kg/m^3

// A value in km or g/cm^3 (factor kKilo) or already in SI (factor 1) in SI, as exact as its decimal.
inline double inSi(double value, double factor) { return factor == kKilo ? thousandTimes(value) : value; }

inline constexpr std::string_view kBeyondRange = "a value beyond the range of a double in m or kg/m^3";

std::string_view trimmed(std::string_view text);

// The line without its comment: '#' or '//' to the end.
std::string_view withoutComment(std::string_view line);

// Fields separated by blanks, none empty.
std::vector<std::string_view> words(std::string_view text);

bool isNumber(std::string_view text);

// Whether a text begins as a number does: [sign] [.] digit.
bool startsLikeNumber(std::string_view text);

// Each line trimmed and (with `comments`) without its comment, blank lines skipped.
std::optional<TableError> forEachTextLine(LineReader& in, bool comments, const LineTaker& take);

// The number of a field of line `line`; with !signedOk, a negative one is refused.
std::variant<double, TableError> numberAt(std::string_view field, std::size_t line, bool signedOk);

// The rows as a model, from the centre outward; rows that hold depths below a surface at radius
// `surface` are turned into radii first. The radius is the surface's, or else the largest row's.
// `velocities`, if any, row for row, are kept in the rows' order.
std::variant<Model, TableError> modelOfRows(std::vector<TableEntry> rows, const std::vector<std::size_t>& lines,
                                            std::optional<double> surface,
                                            std::vector<RowVelocities> velocities = {});

}  // namespace pondera::layered
