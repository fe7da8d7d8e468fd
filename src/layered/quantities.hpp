#pragma once
// Every quantity a front end shows, described once: its key (the JSON key, the Python attribute
// and the page's key), its name and unit in the text, its CSV name, and how to get it. The text,
// CSV and JSON output, the Python module and the page are built from these tables; a new group of
// quantities (a rotating body's figure, Love numbers) is one more table of Quantity<ItsResult>.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/edition.hpp"
#include "layered/layered_body.hpp"

namespace pondera::layered {

inline constexpr double kEarthMass = 5.9722e24;  // kg, for the text in earth units

// Which outputs show a quantity; the text and CSV layouts keep their columns.
enum Forms : unsigned { kText = 1, kCsv = 2, kJson = 4, kEveryForm = kText | kCsv | kJson };

template <class Values>
struct Quantity {
    std::string_view key;        // "surface_gravity"
    std::string_view label;      // "g(R)"
    std::string_view unit;       // "m/s^2"; empty for a ratio
    std::string_view csvName;    // "surface_gravity_m_s2"
    std::string_view earthUnit;  // of the text in earth units
    double earthScale;           // SI units per earth unit
    std::string_view doc;        // one line, for the Python docstring
    double (*of)(const Values&);
    // The edition's value beside it, as far as the edition got, as it would be with G =
    // `gravConstant` in place of its own; null where they compute none.
    std::optional<double> (*edition)(const EditionRun&, double gravConstant) = nullptr;
    unsigned forms = kEveryForm;
};

// What a point quantity is taken from: the body's values at the point, and the body for the rest.
struct BodyPoint {
    const LayeredBody& body;
    RadialPoint at;
};

using SummaryQuantity = Quantity<Summary>;
using PointQuantity = Quantity<BodyPoint>;

// The summary in its order: radius, volume, mass, ..., mean density.
std::span<const SummaryQuantity> summaryQuantities();
// What each point gives: r, density, enclosed mass, gravity, pressure.
std::span<const PointQuantity> pointQuantities();

// What LayeredBody::at() must compute for that point quantity (LayeredBody::kDensity, ...).
unsigned pointParts(const PointQuantity& quantity);

// The quantity of that key, or nothing.
const SummaryQuantity* summaryQuantity(std::string_view key);

// The edition's value as it gives it, with its own G; nothing where it computes none.
std::optional<double> editionValue(const SummaryQuantity& quantity, const EditionRun& run);

// (value - exact) / exact; nothing where either is missing or the exact value is 0 or not finite.
std::optional<double> relativeError(std::optional<double> value, std::optional<double> exact);

// A relative error as the text and the page show it: "+1.96%"; empty for none.
std::string percent(std::optional<double> error);

}  // namespace pondera::layered
