/*
 * Writes the report on one body as text, CSV or JSON, with the editions' values and errors beside
 * the exact ones when a comparison is asked for. writeReport prepares the editions and the radii,
 * then builds a ReportWriter, whose constructor already writes the summary. Points follow block by
 * block through point(), and finish() ends the output. That order is binding: the JSON object
 * opened by the constructor is closed only in finish(), which also reads the editions again to
 * report stops met on the way.
 */
#include "layered/output.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/compile.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "layered/quantities.hpp"

namespace pondera::layered {
namespace {

// The edition's value of a quantity, as far as it got, with its own G; nothing from an edition
// that computes none.
std::optional<double> editionValue(const SummaryQuantity& quantity, const EditionTrack& edition) {
    return edition.unavailable() ? std::nullopt : editionValue(quantity, edition.run());
}

// The method's own error: the edition's value as it would be at the exact body's G, against it.
std::optional<double> methodError(const SummaryQuantity& quantity, const EditionTrack& edition, double gravConstant,
                                  double exact) {
    // quantity.edition is empty for a quantity the editions do not compute, so it has to be tested
    // before it is called.
    if (!quantity.edition || edition.unavailable()) {
        return std::nullopt;
    }
    return relativeError(quantity.edition(edition.run(), gravConstant), exact);
}

// `forms` is a set of bits, so one quantity can appear in several of text, CSV and JSON.
template <class Values>
bool shownIn(const Quantity<Values>& quantity, Forms form) {
    return (quantity.forms & form) != 0;
}

// Shortest text that reads back as the same double, no "-0"; empty for a value that does not exist.
std::string number(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return "";
    }
    return fmt::format("{}", *value == 0.0 ? 0.0 : *value);
}

// The most bytes a number takes: a sign, 17 digits, a point and "e-308", or ".0" after 16 digits.
constexpr std::size_t kLongestNumber = 32;

// number(), written straight into the output buffer: the same digits, the format compiled once.
void putNumber(Output& out, std::optional<double> value) {
    // Without a finite value nothing is written, which leaves an empty field between the commas
    // that point() puts around it.
    if (value && std::isfinite(*value)) {
        out.writeInPlace(kLongestNumber, [&](char* start) {
            return fmt::format_to(start, FMT_COMPILE("{}"), *value == 0.0 ? 0.0 : *value);
        });
    }
}

std::string editionName(const EditionTrack& edition) { return std::string(editionProgram(edition.edition())); }
std::string editionKey(const EditionTrack& edition) {
    return edition.edition() == Edition::v12 ? "edition_12" : "edition_20";
}

// jsonEdition writes the radius of the query only when this holds, and finish() uses it to pick
// the notes still due in text.
bool stoppedAtQuery(const EditionTrack& edition) {
    return edition.run().failure && edition.run().failure->stage == Stage::query;
}

// A CSV field: as it is, or quoted with its quotes doubled where it holds a comma or a quote.
std::string csvField(const std::string& text) {
    // A line break calls for quotes too. The notes on a stop contain quotes themselves, so a field
    // like: stops "here" comes out as "stops ""here""".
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
    // For a line of blanks alone, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased and just the line break remains.
    line.erase(line.find_last_not_of(' ') + 1);
    line += '\n';
    out.write(line);
}

// Text widths: a line of the summary or of the points fits 100 columns.
constexpr int kLabelWidth = 13;
// With two editions the columns take 13 + 23 + 2 * (14 + 11) = 86, followed by two blanks and the
// unit.
constexpr int kExactWidth = 23;
constexpr int kEditionWidth = 14;
constexpr int kErrorWidth = 11;
constexpr int kPointWidth = 14;

std::string shortNumber(double value) { return fmt::format("{:.7g}", value == 0.0 ? 0.0 : value); }


// The members of a JSON object as nlohmann's dump(2) lays them out.
class JsonObject {
public:
    // The opening brace goes out at once, but no destructor writes the closing one: close() has to
    // be called. jsonSummary relies on this, as its top object stays open until finish() ends it.
    // `depth` is the level of the closing brace; members stand one level deeper.
    JsonObject(Output& out, int depth) : out_(out), depth_(depth) { out_.write("{"); }

    // The comma is written ahead of each later member, so none trails the last. The name goes out
    // without escaping and must hold no quote or backslash.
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
    // An object without members closes on the same line, as {}.
    void close() {
        if (!first_) {
            out_.write("\n");
            indent(depth_);
        }
        out_.write("}");
    }
    // Pads an empty text to two blanks a level, so depth 2 gives four.
    void indent(int depth) { out_.print("{:{}}", "", 2 * depth); }

    // The JSON library's own number form (6371000.0, 1.0832069168457535e+21); null for no value.
    static void writeNumber(Output& out, std::optional<double> value) {
        if (!value || !std::isfinite(*value)) {
            out.write("null");
            return;
        }
        out.writeInPlace(kLongestNumber, [&](char* start) {
            return nlohmann::detail::to_chars(start, start + kLongestNumber, *value + 0.0);
        });
    }

private:
    Output& out_;
    int depth_;
    bool first_ = true;
};

void jsonEdition(Output& out, const EditionTrack& edition) {
    // Depth 1 fits the key that finish() has just written with two blanks before it.
    JsonObject object(out, 1);
    for (const SummaryQuantity& quantity : summaryQuantities()) {
        // A quantity for which the edition has no value is left out here, where JsonObject::number
        // alone would write null.
        if (const std::optional<double> value = editionValue(quantity, edition); value && shownIn(quantity, kJson)) {
            object.number(quantity.key, value);
        }
    }
    object.number("gravitational_constant", kEditionGravConstant);
    if (const auto unavailable = edition.unavailable()) {
        object.text("unavailable", *unavailable);
    }
    if (const auto& stop = edition.run().failure) {
        object.key("failure");
        // Both objects write to the same output, so this one must be closed before `object` gets
        // another member or its own brace.
        JsonObject failure(out, 2);
        failure.text("message", std::string(stop->message()));
        failure.integer("code", stop->code());
        failure.text("stage", std::string(stageName(stop->stage)));
        if (stoppedAtQuery(edition)) {
            failure.number("r", stop->queryRadius);
        }
        failure.close();
    }
    object.close();
}

}  // namespace

// The names stand in the order of the Stage values, which serve as the index: a stage that is
// added or moved needs the same change in this array.
std::string_view stageName(Stage stage) {
    constexpr std::string_view kNames[] = {"volume",           "mass",             "surface_gravity",
                                           "potential_energy", "central_pressure", "query"};
    return kNames[static_cast<int>(stage)];
}

// Gives an empty text when the edition is available and has not failed. The text report then
// prints no line for it, and the CSV summary leaves its note field empty. An edition that is
// unavailable is reported as such before any failure is looked at.
std::string editionNote(const EditionTrack& edition) {
    if (const auto unavailable = edition.unavailable()) {
        return fmt::format("not computed: {}", *unavailable);
    }
    if (const auto& stop = edition.run().failure) {
        const std::string where = stop->stage == Stage::query
                                      ? fmt::format("at the query of r = {}", number(stop->queryRadius))
                                      : fmt::format("computing {}", stageName(stop->stage));
        return fmt::format("stops {} with the report \"? Error: {}\" (Error Code {})", where, stop->message(),
                           stop->code());
    }
    return "";
}

// Construction itself writes everything that precedes the first point, so `start` must be complete
// by then, including whether points will follow.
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
    for (const EditionTrack& edition : start_.editions) {
        header += fmt::format("{:>{}}{:>{}}", editionName(edition), kEditionWidth, "error", kErrorWidth);
    }
    endLine(out_, header);
    for (const SummaryQuantity& quantity : summaryQuantities()) {
        if (!shownIn(quantity, kText)) {
            continue;
        }
        // The same flag picks the scale here and the unit at the end of the line, which keeps the
        // two in step. The errors are taken from the unscaled values.
        const double scale = earth ? quantity.earthScale : 1.0;
        const double exact = quantity.of(start_.exact);
        std::string line = fmt::format("{:<{}}{:>{}}", quantity.label, kLabelWidth,
                                       std::isfinite(exact) ? number(exact / scale) : "undefined", kExactWidth);
        for (const EditionTrack& edition : start_.editions) {
            const std::optional<double> value = editionValue(quantity, edition);
            // A missing value shows as "-" where the edition has such a quantity but did not get
            // to it, and as a blank where it has none.
            line += fmt::format("{:>{}}{:>{}}", value ? shortNumber(*value / scale) : (quantity.edition ? "-" : ""),
                                kEditionWidth, percent(relativeError(value, exact)), kErrorWidth);
        }
        endLine(out_, line + "  " + std::string(earth ? quantity.earthUnit : quantity.unit));
    }
    endLine(out_, fmt::format("G = {} m^3/(kg s^2){}", start_.gravConstant,
                              start_.editions.empty() ? ""
                                                      : fmt::format("; the editions keep their own, {}", kEditionGravConstant)));
    if (!start_.editions.empty()) {
        textErrorStatement();
    }
    for (const EditionTrack& edition : start_.editions) {
        if (const std::string note = editionNote(edition); !note.empty()) {
            endLine(out_, fmt::format("{}: {}", editionName(edition), note));
        }
    }
    if (!start_.points) {
        return;
    }
    std::string columns = "\n";
    for (const PointQuantity& column : pointQuantities()) {
        if (shownIn(column, kText)) {
            columns += fmt::format("{:>{}}", fmt::format("{} {}", column.label, earth ? column.earthUnit : column.unit),
                                   kPointWidth);
        }
    }
    // One column per edition after the body's own: point() writes its numbers in the same order
    // and width, so the two must be changed together.
    for (const EditionTrack& edition : start_.editions) {
        columns += fmt::format("{:>{}}", editionName(edition) + " g(r)", kPointWidth);
    }
    endLine(out_, columns);
}

// What the error column holds, and, where G is not the editions', the methods' own errors beside.
void ReportWriter::textErrorStatement() {
    // With equal constants, editionValue and methodError work with the same G, so a separate list
    // would repeat the error column.
    if (start_.gravConstant == kEditionGravConstant) {
        endLine(out_, "error: against the exact values above, at the editions' own G: the methods' own error");
        return;
    }
    std::vector<std::string> lines;
    for (const EditionTrack& edition : start_.editions) {
        std::string errors;
        for (const SummaryQuantity& quantity : summaryQuantities()) {
            const double exact = quantity.of(start_.exact);
            const std::optional<double> total = relativeError(editionValue(quantity, edition), exact);
            const std::optional<double> own = methodError(quantity, edition, start_.gravConstant, exact);
            // The two errors are compared as printed, so a difference too small to show in
            // percent() adds no entry to the list.
            if (shownIn(quantity, kText) && own && total && percent(own) != percent(total)) {
                errors += fmt::format("{}{} {}", errors.empty() ? "" : ", ", quantity.label, percent(own));
            }
        }
        if (!errors.empty()) {
            lines.push_back(fmt::format("  {}: {}", editionName(edition), errors));
        }
    }
    // With no edition's value, or none whose own error differs, there is no list to introduce.
    if (lines.empty()) {
        endLine(out_, "error: against the exact values above");
        return;
    }
    endLine(out_, "error: against the exact values above; at the editions' own G the methods' own errors are");
    for (const std::string& line : lines) {
        endLine(out_, line);
    }
}

void ReportWriter::csvSummary() {
    std::string names;
    // When points follow, the CSV is a table of points and gets its header alone here; the
    // summary's values are not written. Otherwise the output is one header line and one row.
    if (start_.points) {
        for (const PointQuantity& column : pointQuantities()) {
            if (shownIn(column, kCsv)) {
                names += fmt::format("{}{}", names.empty() ? "" : ",", column.csvName);
            }
        }
        for (const EditionTrack& edition : start_.editions) {
            names += fmt::format(",{0}_gravity_m_s2,{0}_gravity_relative_error,{0}_gravity_method_relative_error",
                                 editionKey(edition));
        }
        out_.write(names + "\n");
        return;
    }
    std::string row;
    for (const SummaryQuantity& quantity : summaryQuantities()) {
        if (shownIn(quantity, kCsv)) {
            // Chosen before `names` grows, because the name and its value need the same separator.
            // From here on `names` and `row` are built side by side, and each column added to one
            // needs its field in the other at the same place.
            const char* comma = names.empty() ? "" : ",";
            names += fmt::format("{}{}", comma, quantity.csvName);
            row += fmt::format("{}{}", comma, number(quantity.of(start_.exact)));
        }
    }
    names += ",gravitational_constant_m3_kg_s2";
    row += fmt::format(",{}", number(start_.gravConstant));
    for (const EditionTrack& edition : start_.editions) {
        for (const SummaryQuantity& quantity : summaryQuantities()) {
            if (quantity.edition && shownIn(quantity, kCsv)) {
                const std::optional<double> value = editionValue(quantity, edition);
                const double exact = quantity.of(start_.exact);
                // Three columns for each quantity: the edition's value, its error with its own G,
                // and its error at the exact body's G. For the key k in the older-numbered edition
                // the last two are edition_12_k_relative_error and
                // edition_12_k_method_relative_error.
                names += fmt::format(",{0}_{1},{0}_{2}_relative_error,{0}_{2}_method_relative_error",
                                     editionKey(edition), quantity.csvName, quantity.key);
                row += fmt::format(",{},{},{}", number(value), number(relativeError(value, exact)),
                                   number(methodError(quantity, edition, start_.gravConstant, exact)));
            }
        }
        names += fmt::format(",{}_gravitational_constant_m3_kg_s2,{}_note", editionKey(edition), editionKey(edition));
        row += fmt::format(",{},{}", number(kEditionGravConstant), csvField(editionNote(edition)));
    }
    out_.write(names + "\n" + row + "\n");
}

void ReportWriter::jsonSummary() {
    JsonObject top(out_, 0);
    for (const SummaryQuantity& quantity : summaryQuantities()) {
        if (shownIn(quantity, kJson)) {
            top.number(quantity.key, quantity.of(start_.exact));
        }
    }
    top.number("gravitational_constant", start_.gravConstant);
    top.key("units");
    {
        JsonObject units(out_, 1);
        for (const SummaryQuantity& quantity : summaryQuantities()) {
            if (shownIn(quantity, kJson)) {
                // A quantity without a dimension has an empty unit, which is written as "1".
                units.text(quantity.key, quantity.unit.empty() ? "1" : std::string(quantity.unit));
            }
        }
        units.text("gravitational_constant", "m^3/(kg s^2)");
        for (const PointQuantity& column : pointQuantities()) {
            if (shownIn(column, kJson)) {
                units.text(column.key, std::string(column.unit));
            }
        }
        units.close();
    }
    if (start_.points) {
        top.key("points");
        out_.write("[");
    }
    // The editions and the closing braces follow in finish().
}

// Writes one point in the chosen format. `editionGravity` runs parallel to start_.editions, one
// entry for each edition, empty where it gave no value. Calls belong between the constructor and
// finish(), and only where start_.points was set, since otherwise no header or JSON list has been
// opened for them.
void ReportWriter::point(const BodyPoint& exact, std::span<const std::optional<double>> editionGravity) {
    switch (format_) {
    case Format::text: {  // right-aligned numbers: no trailing blanks to take off
        const bool earth = units_ == Units::earth;
        for (const PointQuantity& column : pointQuantities()) {
            if (shownIn(column, kText)) {
                const double shown = column.of(exact) / (earth ? column.earthScale : 1.0);
                out_.print("{:>{}.7g}", shown == 0.0 ? 0.0 : shown, kPointWidth);
            }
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
    case Format::csv: {
        bool first = true;
        for (const PointQuantity& column : pointQuantities()) {
            if (shownIn(column, kCsv)) {
                out_.write(first ? "" : ",");
                first = false;
                putNumber(out_, column.of(exact));
            }
        }
        // An edition's gravity is proportional to its G, so this ratio turns it into what the same
        // method would give with the exact body's constant. If that G were 1 % larger, the ratio
        // would be 1.01; with equal constants it is 1 and both error fields agree.
        const double toExactG = start_.gravConstant / kEditionGravConstant;  // as the core scales an edition's A(r)
        for (const std::optional<double>& g : editionGravity) {
            out_.write(",");
            putNumber(out_, g);
            out_.write(",");
            putNumber(out_, relativeError(g, exact.at.acceleration));
            out_.write(",");
            putNumber(out_, relativeError(g ? std::optional<double>(*g * toExactG) : std::nullopt, exact.at.acceleration));
        }
        out_.write("\n");
        break;
    }
    case Format::json: {
        // The separator comes ahead of each point, so that none trails the last. The count also
        // tells finish() whether the list stayed empty, in which case the bracket closes directly
        // as [].
        out_.write(pointsWritten_ == 0 ? "\n    " : ",\n    ");
        JsonObject object(out_, 2);
        for (const PointQuantity& column : pointQuantities()) {
            if (shownIn(column, kJson)) {
                object.number(column.key, column.of(exact));
            }
        }
        for (std::size_t e = 0; e < editionGravity.size(); ++e) {
            // An edition without a value at this radius gets no member in the point, whereas text
            // shows "-" and CSV keeps its three fields empty.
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

// To be called once, after the last point. For JSON this is where the list of points ends, the
// editions are added as further members of the top object, and that object is closed.
void ReportWriter::finish() {
    const std::span<const EditionTrack> editions = start_.editions;
    switch (format_) {
    case Format::text:
        for (const EditionTrack& edition : editions) {
            if (stoppedAtQuery(edition)) {  // the other notes came with the summary
                endLine(out_, fmt::format("{}: {}", editionName(edition), editionNote(edition)));
            }
        }
        break;
    case Format::csv:
        if (start_.points) {  // one table on standard output: the notes go to standard error
            for (const EditionTrack& edition : editions) {
                if (const std::string note = editionNote(edition); !note.empty()) {
                    // The rows written so far go out first, so that they stand before the note if
                    // both streams end on the same terminal.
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
        for (const EditionTrack& edition : editions) {
            // The comma needs no test for a first member, since jsonSummary has by now written the
            // constant and the units.
            out_.print(",\n  \"{}\": ", editionKey(edition));
            jsonEdition(out_, edition);
        }
        out_.write("\n}\n");
        break;
    }
    out_.flush();
}

namespace {

// However long a profile is, one block of its radii and accelerations is held at a time.
constexpr std::size_t kPointBlock = 4096;  // points computed and written together

// The points asked for, in order: the --at radii, then the profile's; made as they are needed.
class PointRadii {
public:
    // -1 stands for no profile, which keeps it apart from a profile of 0 steps. `at_` refers to
    // the request's own list, so the request must outlive this object.
    PointRadii(const ReportRequest& request, double bodyRadius)
        : at_(request.at), profile_(request.profile.value_or(-1)), bodyRadius_(bodyRadius) {}
    bool any() const { return !at_.empty() || profile_ >= 0; }
    // The next block of at most kPointBlock radii; empty at the end.
    std::vector<double> nextBlock() {
        std::vector<double> block;
        // next_ and step_ keep their place between calls, and the second loop fills what the first
        // leaves free, so one block can hold the last --at radii and the start of the profile.
        for (; block.size() < kPointBlock && next_ < at_.size(); ++next_) {
            block.push_back(at_[next_]);
        }
        for (; block.size() < kPointBlock && profile_ >= 0 && step_ <= profile_; ++step_) {
            // A profile of n steps gives n + 1 radii: for n = 4 they are 0, 1/4, 1/2 and 3/4 of
            // the body's radius, then the radius itself. Taking the last one directly also spares
            // a profile of 0 steps the division 0 / 0; it yields the surface alone.
            block.push_back(step_ == profile_ ? bodyRadius_
                                              : bodyRadius_ * (static_cast<double>(step_) / static_cast<double>(profile_)));
        }
        return block;
    }

private:
    const std::vector<double>& at_;
    long profile_;
    double bodyRadius_;
    std::size_t next_ = 0;
    long step_ = 0;
};

}  // namespace

void writeReport(Output& out, const ReportRequest& request, const PreparedBody& prepared) {
    std::vector<EditionTrack> editions;
    // Without a comparison the list stays empty, and with it go the edition columns, notes and
    // JSON members, as the writer loops over this list for all of them.
    if (request.compare) {
        for (const Edition edition : kEditions) {
            editions.emplace_back(edition, prepared.radius, prepared.editions);
        }
    }
    PointRadii radii(request, prepared.radius);
    // any() decides whether the constructor opens a list of points, so it has to agree with
    // whether nextBlock() will yield a radius.
    const ReportStart start{prepared.gravConstant, prepared.summary, editions, radii.any()};
    ReportWriter writer(out, request.format, request.units, start);
    std::size_t layer = 0;  // a profile's radii ascend: each point starts from the last one's layer
    for (std::vector<double> block = radii.nextBlock(); !block.empty(); block = radii.nextBlock()) {
        std::vector<std::vector<std::optional<double>>> accelerations;
        for (EditionTrack& edition : editions) {
            // Each edition works through the whole block at once, so the result is indexed by
            // edition first and radius second, while point() wants all editions at one radius; the
            // inner loop below regroups them.
            accelerations.push_back(edition.block(block));
        }
        std::vector<std::optional<double>> atPoint(editions.size());
        for (std::size_t i = 0; i < block.size(); ++i) {
            for (std::size_t e = 0; e < editions.size(); ++e) {
                atPoint[e] = accelerations[e][i];
            }
            writer.point({prepared.body, prepared.body.at(block[i], LayeredBody::kEverything, layer)}, atPoint);
        }
    }
    writer.finish();
}

}  // namespace pondera::layered
