#include "layered/output.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace pondera::layered {
namespace {

constexpr double kEarthMass = 5.9722e24;  // kg, for --units earth

struct Quantity {
    const char* key;      // the JSON name
    const char* csvName;  // the CSV name, with its unit
    const char* label;    // the text name
    const char* unit;
    const char* earthUnit;
    double earthScale;  // SI units per earth unit
};

constexpr std::array<Quantity, 8> kQuantities = {{
    {"radius", "radius_m", "R", "m", "km", 1e3},
    {"volume", "volume_m3", "V", "m^3", "km^3", 1e9},
    {"mass", "mass_kg", "M", "kg", "Earth masses", kEarthMass},
    {"surface_gravity", "surface_gravity_m_s2", "g(R)", "m/s^2", "m/s^2", 1.0},
    {"potential_energy", "potential_energy_J", "E", "J", "J", 1.0},
    {"central_pressure", "central_pressure_Pa", "P(0)", "Pa", "GPa", 1e9},
    {"moment_of_inertia_factor", "moment_of_inertia_factor_1", "I/(M R^2)", "", "", 1.0},
    {"mean_density", "mean_density_kg_m3", "mean density", "kg/m^3", "g/cm^3", 1e3},
}};
constexpr std::size_t kEditionQuantities = 6;  // an edition's report: radius to central pressure
constexpr std::size_t kMassIndex = 2;
constexpr std::size_t kVolumeIndex = 1;
constexpr std::size_t kMeanDensityIndex = 7;

constexpr std::array<Quantity, 5> kPointColumns = {{
    {"r", "r_m", "r", "m", "km", 1e3},
    {"density", "density_kg_m3", "D", "kg/m^3", "g/cm^3", 1e3},
    {"enclosed_mass", "enclosed_mass_kg", "m(r)", "kg", "M_earth", kEarthMass},
    {"gravity", "gravity_m_s2", "g(r)", "m/s^2", "m/s^2", 1.0},
    {"pressure", "pressure_Pa", "P(r)", "Pa", "GPa", 1e9},
}};

using Values = std::array<std::optional<double>, kQuantities.size()>;

// An edition computes no mean density: M / V of its own values.
double meanDensity(double mass, double volume) { return mass / volume; }

Values exactValues(const Summary& s) {
    return {s.radius,       s.volume,          s.mass,
            s.surfaceAccel, s.potentialEnergy, s.centralPressure,
            s.momentOfInertiaFactor, s.meanDensity};
}

// An edition's values as far as it computed them; it has no moment of inertia.
Values editionValues(const EditionResult& edition) {
    Values values{};
    for (std::size_t q = 0; q < kEditionQuantities && q < edition.summary.size(); ++q) {
        values[q] = edition.summary[q];
    }
    if (values[kMassIndex] && values[kVolumeIndex]) {
        values[kMeanDensityIndex] = meanDensity(*values[kMassIndex], *values[kVolumeIndex]);
    }
    return values;
}

std::array<double, kPointColumns.size()> pointValues(const RadialPoint& p) {
    return {p.radius, p.density, p.enclosedMass, p.acceleration, p.pressure};
}

std::optional<double> relativeError(std::optional<double> value, std::optional<double> exact) {
    if (!value || !exact || *exact == 0.0 || !std::isfinite(*exact)) {
        return std::nullopt;
    }
    return (*value - *exact) / *exact;
}

// Shortest text that reads back as the same double, no "-0"; empty for a value that does not exist.
std::string number(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return "";
    }
    return fmt::format("{}", *value == 0.0 ? 0.0 : *value);
}

// number(), written straight into the output.
void putNumber(Output& out, std::optional<double> value) {
    if (value && std::isfinite(*value)) {
        out.print("{}", *value == 0.0 ? 0.0 : *value);
    }
}

std::string editionName(const EditionResult& edition) { return edition.edition == Edition::v12 ? "pndr12" : "pndr20"; }
std::string editionKey(const EditionResult& edition) { return edition.edition == Edition::v12 ? "edition_12" : "edition_20"; }

bool stoppedAtQuery(const EditionResult& edition) { return edition.failure && edition.failure->stage == "query"; }

// Why an edition shows fewer values than asked for, or nothing when it shows them all.
std::string editionNote(const EditionResult& edition) {
    if (edition.unavailable) {
        return fmt::format("not computed: {}", *edition.unavailable);
    }
    if (edition.failure) {
        const std::string where = stoppedAtQuery(edition)
                                      ? fmt::format("at the query of r = {}", number(edition.failure->queryRadius))
                                      : fmt::format("computing {}", edition.failure->stage);
        return fmt::format("stops {} with the report \"? Error: {}\" (Error Code {})", where,
                           edition.failure->message, edition.failure->code);
    }
    return "";
}

// A CSV field: as it is, or quoted with its quotes doubled where it holds a comma or a quote.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) {
        return text;
    }
    std::string field = "\"";
    for (char c : text) {
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return field + "\"";
}

// Text lines without trailing blanks.
void endLine(Output& out, std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    out.write(line);
}

// Text widths: a line of the summary or of the points fits 100 columns.
constexpr int kLabelWidth = 13;
constexpr int kExactWidth = 23;
constexpr int kEditionWidth = 14;
constexpr int kErrorWidth = 11;
constexpr int kPointWidth = 14;

std::string shortNumber(double value) { return fmt::format("{:.7g}", value == 0.0 ? 0.0 : value); }

std::string percent(std::optional<double> error) { return error ? fmt::format("{:+.3g}%", *error * 100) : ""; }

// The members of a JSON object as nlohmann's dump(2) lays them out.
class JsonObject {
public:
    JsonObject(Output& out, int depth) : out_(out), depth_(depth) { out_.write("{"); }

    void key(std::string_view name) {
        out_.write(first_ ? "\n" : ",\n");
        first_ = false;
        indent(depth_ + 1);
        out_.print("\"{}\": ", name);
    }
    void number(std::string_view name, std::optional<double> value) {
        key(name);
        writeNumber(out_, value);
    }
    void text(std::string_view name, const std::string& value) {
        key(name);
        // Bytes that are not UTF-8 (a name from a file) become U+FFFD rather than stop the output.
        out_.write(nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    void integer(std::string_view name, long value) {
        key(name);
        out_.print("{}", value);
    }
    void close() {
        if (!first_) {
            out_.write("\n");
            indent(depth_);
        }
        out_.write("}");
    }
    void indent(int depth) { out_.print("{:{}}", "", 2 * depth); }

    // The JSON library's own number form (6371000.0, 1.0832069168457535e+21); null for no value.
    static void writeNumber(Output& out, std::optional<double> value) {
        if (!value || !std::isfinite(*value)) {
            out.write("null");
            return;
        }
        std::array<char, 64> digits{};
        const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), *value + 0.0);
        out.write(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }

private:
    Output& out_;
    int depth_;
    bool first_ = true;
};

void jsonEdition(Output& out, const EditionResult& edition) {
    JsonObject object(out, 1);
    const Values values = editionValues(edition);
    for (std::size_t q = 0; q < kQuantities.size(); ++q) {
        if (values[q]) {
            object.number(kQuantities[q].key, values[q]);
        }
    }
    object.number("gravitational_constant", kEditionGravConstant);
    if (edition.unavailable) {
        object.text("unavailable", *edition.unavailable);
    }
    if (edition.failure) {
        object.key("failure");
        JsonObject failure(out, 2);
        failure.text("message", edition.failure->message);
        failure.integer("code", edition.failure->code);
        failure.text("stage", edition.failure->stage);
        if (stoppedAtQuery(edition)) {
            failure.number("r", edition.failure->queryRadius);
        }
        failure.close();
    }
    object.close();
}

}  // namespace

ReportWriter::ReportWriter(Output& out, Format format, Units units, const ReportStart& start)
    : out_(out), format_(format), units_(units), start_(start) {
    switch (format_) {
    case Format::text:
        textSummary();
        break;
    case Format::csv:
        csvSummary();
        break;
    case Format::json:
        jsonSummary();
        break;
    }
}

void ReportWriter::textSummary() {
    const bool earth = units_ == Units::earth;
    std::string header = fmt::format("{:<{}}{:>{}}", "", kLabelWidth, "exact", kExactWidth);
    for (const EditionResult& edition : start_.editions) {
        header += fmt::format("{:>{}}{:>{}}", editionName(edition), kEditionWidth, "error", kErrorWidth);
    }
    endLine(out_, header);
    const Values exact = exactValues(start_.exact);
    for (std::size_t q = 0; q < kQuantities.size(); ++q) {
        const Quantity& quantity = kQuantities[q];
        const double scale = earth ? quantity.earthScale : 1.0;
        std::string line = fmt::format("{:<{}}{:>{}}", quantity.label, kLabelWidth,
                                       std::isfinite(*exact[q]) ? number(*exact[q] / scale) : "undefined", kExactWidth);
        for (const EditionResult& edition : start_.editions) {
            const std::optional<double> value = editionValues(edition)[q];
            const bool has = q < kEditionQuantities || q == kMeanDensityIndex;
            line += fmt::format("{:>{}}{:>{}}", value ? shortNumber(*value / scale) : (has ? "-" : ""), kEditionWidth,
                                percent(relativeError(value, exact[q])), kErrorWidth);
        }
        endLine(out_, line + "  " + (earth ? quantity.earthUnit : quantity.unit));
    }
    endLine(out_, fmt::format("G = {} m^3/(kg s^2){}", start_.gravConstant,
                              start_.editions.empty() ? "" : fmt::format("; the editions use {}", kEditionGravConstant)));
    for (const EditionResult& edition : start_.editions) {
        if (const std::string note = editionNote(edition); !note.empty()) {
            endLine(out_, fmt::format("{}: {}", editionName(edition), note));
        }
    }
    if (!start_.points) {
        return;
    }
    std::string columns = "\n";
    for (const Quantity& column : kPointColumns) {
        columns += fmt::format("{:>{}}", fmt::format("{} {}", column.label, earth ? column.earthUnit : column.unit),
                               kPointWidth);
    }
    for (const EditionResult& edition : start_.editions) {
        columns += fmt::format("{:>{}}", editionName(edition) + " g(r)", kPointWidth);
    }
    endLine(out_, columns);
}

void ReportWriter::csvSummary() {
    std::string names;
    if (start_.points) {
        for (const Quantity& column : kPointColumns) {
            names += fmt::format("{}{}", names.empty() ? "" : ",", column.csvName);
        }
        for (const EditionResult& edition : start_.editions) {
            names += fmt::format(",{0}_gravity_m_s2,{0}_gravity_relative_error", editionKey(edition));
        }
        out_.write(names + "\n");
        return;
    }
    std::string row;
    const Values exact = exactValues(start_.exact);
    for (std::size_t q = 0; q < kQuantities.size(); ++q) {
        names += fmt::format("{}{}", q == 0 ? "" : ",", kQuantities[q].csvName);
        row += fmt::format("{}{}", q == 0 ? "" : ",", number(exact[q]));
    }
    names += ",gravitational_constant_m3_kg_s2";
    row += fmt::format(",{}", number(start_.gravConstant));
    for (const EditionResult& edition : start_.editions) {
        const Values values = editionValues(edition);
        for (std::size_t q = 0; q < kQuantities.size(); ++q) {
            if (q < kEditionQuantities || q == kMeanDensityIndex) {
                names += fmt::format(",{0}_{1},{0}_{2}_relative_error", editionKey(edition), kQuantities[q].csvName,
                                     kQuantities[q].key);
                row += fmt::format(",{},{}", number(values[q]), number(relativeError(values[q], exact[q])));
            }
        }
        names += fmt::format(",{}_gravitational_constant_m3_kg_s2,{}_note", editionKey(edition), editionKey(edition));
        row += fmt::format(",{},{}", number(kEditionGravConstant), csvField(editionNote(edition)));
    }
    out_.write(names + "\n" + row + "\n");
}

void ReportWriter::jsonSummary() {
    JsonObject top(out_, 0);
    const Values exact = exactValues(start_.exact);
    for (std::size_t q = 0; q < kQuantities.size(); ++q) {
        top.number(kQuantities[q].key, exact[q]);
    }
    top.number("gravitational_constant", start_.gravConstant);
    if (start_.points) {
        top.key("points");
        out_.write("[");
    }
    // The editions and the closing braces follow in finish().
}

void ReportWriter::point(const RadialPoint& exact, std::span<const std::optional<double>> editionGravity) {
    const auto values = pointValues(exact);
    switch (format_) {
    case Format::text: {  // right-aligned numbers: no trailing blanks to take off
        const bool earth = units_ == Units::earth;
        for (std::size_t c = 0; c < values.size(); ++c) {
            const double shown = values[c] / (earth ? kPointColumns[c].earthScale : 1.0);
            out_.print("{:>{}.7g}", shown == 0.0 ? 0.0 : shown, kPointWidth);
        }
        for (const std::optional<double>& g : editionGravity) {
            if (g) {
                out_.print("{:>{}.7g}", *g == 0.0 ? 0.0 : *g, kPointWidth);
            } else {
                out_.print("{:>{}}", "-", kPointWidth);
            }
        }
        out_.write("\n");
        break;
    }
    case Format::csv:
        for (std::size_t c = 0; c < values.size(); ++c) {
            if (c > 0) {
                out_.write(",");
            }
            putNumber(out_, values[c]);
        }
        for (const std::optional<double>& g : editionGravity) {
            out_.write(",");
            putNumber(out_, g);
            out_.write(",");
            putNumber(out_, relativeError(g, exact.acceleration));
        }
        out_.write("\n");
        break;
    case Format::json: {
        out_.write(pointsWritten_ == 0 ? "\n    " : ",\n    ");
        JsonObject object(out_, 2);
        for (std::size_t c = 0; c < values.size(); ++c) {
            object.number(kPointColumns[c].key, values[c]);
        }
        for (std::size_t e = 0; e < editionGravity.size(); ++e) {
            if (editionGravity[e]) {
                object.key(editionKey(start_.editions[e]));
                JsonObject edition(out_, 3);
                edition.number("gravity", editionGravity[e]);
                edition.close();
            }
        }
        object.close();
        break;
    }
    }
    ++pointsWritten_;
}

void ReportWriter::finish(std::span<const EditionResult> editions) {
    switch (format_) {
    case Format::text:
        for (const EditionResult& edition : editions) {
            if (stoppedAtQuery(edition)) {  // the other notes came with the summary
                endLine(out_, fmt::format("{}: {}", editionName(edition), editionNote(edition)));
            }
        }
        break;
    case Format::csv:
        if (start_.points) {  // one table on standard output: the notes go to standard error
            for (const EditionResult& edition : editions) {
                if (const std::string note = editionNote(edition); !note.empty()) {
                    out_.flush();
                    complain({editionName(edition), ": ", note});
                }
            }
        }
        break;
    case Format::json:
        if (start_.points) {
            out_.write(pointsWritten_ == 0 ? "]" : "\n  ]");
        }
        for (const EditionResult& edition : editions) {
            out_.print(",\n  \"{}\": ", editionKey(edition));
            jsonEdition(out_, edition);
        }
        out_.write("\n}\n");
        break;
    }
    out_.flush();
}

}  // namespace pondera::layered
