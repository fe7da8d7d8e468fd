#include "layered/output.hpp"

#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <nlohmann/json.hpp>

namespace pondera::layered {
namespace {

struct Quantity {
    const char* key;    // the JSON and CSV name
    const char* label;  // the text name
    const char* unit;
    double Summary::*value;
};

constexpr std::array<Quantity, 7> kQuantities = {{
    {"radius", "R", "m", &Summary::radius},
    {"volume", "V", "m^3", &Summary::volume},
    {"mass", "M", "kg", &Summary::mass},
    {"surface_gravity", "g(R)", "m/s^2", &Summary::surfaceGravity},
    {"potential_energy", "E", "J", &Summary::potentialEnergy},
    {"central_pressure", "P(0)", "Pa", &Summary::centralPressure},
    {"moment_of_inertia_factor", "I/(M R^2)", "", &Summary::momentOfInertiaFactor},
}};
constexpr std::size_t kEditionQuantities = 6;  // the editions have no moment of inertia

// Shortest text that reads back as the same double; empty for a value that does not exist.
std::string number(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return "";
    }
    return fmt::format("{}", *value == 0.0 ? 0.0 : *value);  // no "-0"
}

// An edition's value, or nothing where it stopped before computing it.
std::optional<double> computedAt(const std::vector<double>& values, std::size_t index) {
    if (index < values.size()) {
        return values[index];
    }
    return std::nullopt;
}

std::optional<double> relativeError(std::optional<double> value, double exact) {
    if (!value || exact == 0.0 || !std::isfinite(exact)) {
        return std::nullopt;
    }
    return (*value - exact) / exact;
}

std::string editionName(const EditionResult& edition) { return edition.edition == 12 ? "pndr12" : "pndr20"; }
std::string editionKey(const EditionResult& edition) { return edition.edition == 12 ? "edition_12" : "edition_20"; }

// Why an edition shows fewer values than asked for, or nothing when it shows them all.
std::string editionNote(const EditionResult& edition) {
    if (edition.unavailable) {
        return "not computed: " + *edition.unavailable;
    }
    if (edition.failure) {
        const std::string where = edition.failure->stage == "query"
                                      ? fmt::format("at the query of r = {}", number(edition.failure->queryRadius))
                                      : "computing " + edition.failure->stage;
        return fmt::format("stops {} with the report \"? Error: {}\" (Error Code {})", where,
                           edition.failure->message, edition.failure->code);
    }
    return "";
}

}  // namespace

// Text lines are built whole and written without trailing blanks.
class TextLine {
public:
    template <class... Args>
    TextLine& add(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(text_), format, std::forward<Args>(args)...);
        return *this;
    }
    void writeTo(std::ostream& out) {
        text_.erase(text_.find_last_not_of(' ') + 1);
        out << text_ << '\n';
    }

private:
    std::string text_;
};

void writeText(std::ostream& out, const Report& report) {
    const bool compare = !report.editions.empty();
    TextLine header;
    header.add("{:<11}{:>24}", "", "exact");
    for (const EditionResult& edition : report.editions) {
        header.add("{:>24}{:>12}", editionName(edition), "error");
    }
    header.writeTo(out);
    for (std::size_t q = 0; q < kQuantities.size(); ++q) {
        const Quantity& quantity = kQuantities[q];
        const double exact = report.exact.*quantity.value;
        TextLine line;
        line.add("{:<11}{:>24}", quantity.label, std::isfinite(exact) ? number(exact) : "undefined");
        for (const EditionResult& edition : report.editions) {
            const std::optional<double> value = q < kEditionQuantities ? computedAt(edition.summary, q) : std::nullopt;
            const std::optional<double> error = relativeError(value, exact);
            line.add("{:>24}{:>12}", value ? number(value) : "-", error ? fmt::format("{:+.3g}%", *error * 100) : "");
        }
        line.add("  {}", quantity.unit).writeTo(out);
    }
    TextLine().add("G = {} m^3/(kg s^2){}", report.gravConstant,
                   compare ? fmt::format("; the editions use {}", kEditionsGravConstant) : "")
        .writeTo(out);
    for (const EditionResult& edition : report.editions) {
        if (const std::string note = editionNote(edition); !note.empty()) {
            TextLine().add("{}: {}", editionName(edition), note).writeTo(out);
        }
    }
    if (report.points.empty()) {
        return;
    }
    out << '\n';
    TextLine columns;
    columns.add("{:>24}{:>24}{:>24}{:>24}{:>24}", "r m", "density kg/m^3", "m(r) kg", "g(r) m/s^2", "P(r) Pa");
    for (const EditionResult& edition : report.editions) {
        columns.add("{:>24}", editionName(edition) + " g(r)");
    }
    columns.writeTo(out);
    for (std::size_t i = 0; i < report.points.size(); ++i) {
        const RadialPoint& p = report.points[i];
        TextLine line;
        line.add("{:>24}{:>24}{:>24}{:>24}{:>24}", number(p.radius), number(p.density), number(p.enclosedMass),
                 number(p.gravity), number(p.pressure));
        for (const EditionResult& edition : report.editions) {
            const std::optional<double> g = computedAt(edition.gravity, i);
            line.add("{:>24}", g ? number(g) : "-");
        }
        line.writeTo(out);
    }
}

void writeCsv(std::ostream& out, const Report& report) {
    fmt::print(out, "quantity,exact");
    for (const EditionResult& edition : report.editions) {
        fmt::print(out, ",{0},{0}_error", editionKey(edition));
    }
    fmt::print(out, "\n");
    for (std::size_t q = 0; q < kQuantities.size(); ++q) {
        const double exact = report.exact.*kQuantities[q].value;
        fmt::print(out, "{},{}", kQuantities[q].key, number(exact));
        for (const EditionResult& edition : report.editions) {
            const std::optional<double> value = q < kEditionQuantities ? computedAt(edition.summary, q) : std::nullopt;
            fmt::print(out, ",{},{}", number(value), number(relativeError(value, exact)));
        }
        fmt::print(out, "\n");
    }
    fmt::print(out, "gravitational_constant,{}\n", number(report.gravConstant));
    if (!report.points.empty()) {
        fmt::print(out, "\nr,density,enclosed_mass,gravity,pressure");
        for (const EditionResult& edition : report.editions) {
            fmt::print(out, ",{}_gravity", editionKey(edition));
        }
        fmt::print(out, "\n");
        for (std::size_t i = 0; i < report.points.size(); ++i) {
            const RadialPoint& p = report.points[i];
            fmt::print(out, "{},{},{},{},{}", number(p.radius), number(p.density), number(p.enclosedMass),
                       number(p.gravity), number(p.pressure));
            for (const EditionResult& edition : report.editions) {
                fmt::print(out, ",{}", number(computedAt(edition.gravity, i)));
            }
            fmt::print(out, "\n");
        }
    }
    bool notes = false;
    for (const EditionResult& edition : report.editions) {
        if (const std::string note = editionNote(edition); !note.empty()) {
            fmt::print(out, "{}edition,note\n", notes ? "" : "\n");
            notes = true;
            // A note is one field: quotes doubled, inside quotes.
            std::string field;
            for (char c : note) {
                field += c == '"' ? std::string("\"\"") : std::string(1, c);
            }
            fmt::print(out, "{},\"{}\"\n", editionKey(edition), field);
        }
    }
}

void writeJson(std::ostream& out, const Report& report) {
    using json = nlohmann::ordered_json;  // keys in the order written
    const auto value = [](double x) { return std::isfinite(x) ? json(x == 0.0 ? 0.0 : x) : json(nullptr); };
    json document = json::object();
    for (const Quantity& quantity : kQuantities) {
        document[quantity.key] = value(report.exact.*quantity.value);
    }
    document["gravitational_constant"] = report.gravConstant;
    for (const EditionResult& edition : report.editions) {
        json values = json::object();
        for (std::size_t q = 0; q < edition.summary.size() && q < kEditionQuantities; ++q) {
            values[kQuantities[q].key] = value(edition.summary[q]);
        }
        values["gravitational_constant"] = kEditionsGravConstant;
        if (edition.unavailable) {
            values["unavailable"] = *edition.unavailable;
        }
        if (edition.failure) {
            json failure = {{"message", edition.failure->message}, {"code", edition.failure->code},
                            {"stage", edition.failure->stage}};
            if (edition.failure->stage == "query") {
                failure["r"] = edition.failure->queryRadius;
            }
            values["failure"] = std::move(failure);
        }
        document[editionKey(edition)] = values;
    }
    if (!report.points.empty()) {
        json points = json::array();
        for (std::size_t i = 0; i < report.points.size(); ++i) {
            const RadialPoint& p = report.points[i];
            json point = {{"r", value(p.radius)},
                          {"density", value(p.density)},
                          {"enclosed_mass", value(p.enclosedMass)},
                          {"gravity", value(p.gravity)},
                          {"pressure", value(p.pressure)}};
            for (const EditionResult& edition : report.editions) {
                if (const std::optional<double> g = computedAt(edition.gravity, i)) {
                    point[editionKey(edition)] = {{"gravity", value(*g)}};
                }
            }
            points.push_back(std::move(point));
        }
        document["points"] = std::move(points);
    }
    out << document.dump(2) << '\n';
}

}  // namespace pondera::layered
