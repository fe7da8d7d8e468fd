/*
 * Turns a source into a prepared body, or into an error with the warnings gathered before it.
 * prepareBody picks the source, and a Preparer then takes a two-column table through fromTable or
 * another model through fromModel. Both paths build the editions' input and the exact body, then
 * meet in finish, which checks the range and adds the units warning. The result gathers in one
 * member that fail and finish move out, so a Preparer serves for one preparation.
 */
#include "layered/preparation.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <variant>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "decimal/conversion.hpp"
#include "layered/plausibility.hpp"
#include "layered/model_lines.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"

namespace pondera::layered {
namespace {

// A descriptor of a file opened here, closed at the end.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { closeFile(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

class Preparer {
public:
    Preparer(std::string source, const PreparationOptions& options) : options_(options) {
        source_ = std::move(source);
    }

    // Warnings already gathered stay in the result beside the error. The result is moved out, so
    // nothing may be added to it afterwards.
    Preparation fail(std::size_t line, std::string text, int systemError = 0) {
        result_.error = Message{source_, line, std::move(text), systemError};
        result_.prepared.reset();
        return std::move(result_);
    }

    Preparation fromReader(LineReader& reader) {
        // The look ahead leaves the lines for the reader that follows. A format given in the
        // options wins over the content.
        const InputFormat format = options_.format.value_or(detectFormat(reader.peek(kLineLimit)));
        // Kept for finish, whose units warning is worded by format.
        format_ = format;
        if (format == InputFormat::table) {
            return fromTable(reader);
        }
        auto model = readModel(reader, format);
        if (const auto* error = std::get_if<TableError>(&model)) {
            // The reader's own error number goes along, so a read that failed or was interrupted
            // can be told from a badly written line.
            return fail(error->line, error->message, reader.error());
        }
        return fromModel(std::get<Model>(std::move(model)), fmt::format("{} model", infoOf(format).name));
    }

    // A model other than a two-column table: its own radius and units; the editions get it as a
    // table of at most their rows (or, if asked, its sampling), or are said to be unavailable.
    Preparation fromModel(Model model, std::string_view what) {
        // A factor of 1 changes nothing, so it passes here even if a front end set it explicitly.
        if (options_.radius || options_.lengthFactor != 1.0 || options_.densityFactor != 1.0) {
            return fail(0, fmt::format("{} for a two-column table; a model gives its own", options_.names.tableOnly));
        }
        EditionInput editions;
        const auto limit = static_cast<std::size_t>(kTableSize);
        auto table = editionTable(model, limit);
        // Tries the exact rows first, then the sampling if asked for. Without that option the
        // second attempt looks at the same failed result again and falls through to the last
        // branch.
        if (auto* rows = std::get_if<std::vector<TableEntry>>(&table)) {
            editions.typed = std::move(*rows);
        } else if (auto sampled = options_.sampleForEditions ? sampledTable(model, limit) : table;
                   auto* sampledRows = std::get_if<std::vector<TableEntry>>(&sampled)) {
            editions.typed = std::move(*sampledRows);
            editions.sampled = true;
        } else {
            // The reason told is why the exact table failed, even when sampling was tried as well.
            editions.unavailable = std::get<std::string>(table);
        }
        std::string name = model.name.empty() ? std::string(what) : model.name;
        // The body and the radius are taken from the model before it is moved into finish.
        LayeredBody body = bodyOf(model, options_.gravConstant);
        const double radius = model.radius;
        return finish(std::move(name), std::move(body), radius, std::move(editions), std::move(model));
    }

private:
    Preparation fromTable(LineReader& reader) {
        auto read = readTable(reader, options_.radius);
        if (const auto* error = std::get_if<TableError>(&read)) {
            return fail(error->line, error->message, reader.error());
        }
        Table table = std::get<Table>(std::move(read));
        double bodyRadius = options_.radius.value_or(0.0);
        // Without a given radius the largest one in the table is the body's, still in the table's
        // own unit; it is converted further down together with the rows.
        if (!options_.radius) {
            for (const TableEntry& row : table.rows) {
                bodyRadius = std::max(bodyRadius, row.radius);
            }
            if (!(bodyRadius > 0.0)) {
                return fail(0, everyRadiusZero(options_.names));
            }
        }
        EditionInput editions;
        // The limit concerns the editions alone: with 21 rows they are told why they get none, and
        // the exact body is still made.
        if (table.rows.size() > static_cast<std::size_t>(kTableSize)) {
            editions.unavailable = tooManyEntries(table.rows.size());
        } else {
            // Copied before orderTable takes the table, because the editions get the rows in the
            // order typed.
            editions.typed = table.rows;
            (void)toSi(editions.typed);  // checked with the ordered rows below
        }
        OrderedTable ordered = orderTable(std::move(table));
        if (ordered.warning) {
            result_.warnings.push_back({source_, ordered.warning->line, ordered.warning->message, 0});
        }
        bodyRadius = inSi(bodyRadius, options_.lengthFactor);
        // 1e306 g/cm^3 becomes 1e309 kg/m^3, which is infinite, and is refused here. The body's
        // radius is tested separately, as it may come from the options and not from a row.
        if (!toSi(ordered.rows) || !std::isfinite(bodyRadius)) {
            return fail(0, std::string(kBeyondRange));
        }
        // Built from the ordered rows before they are moved into the model below.
        LayeredBody body(ordered.rows, bodyRadius, options_.gravConstant,
                         options_.points ? LayeredBody::Keep::points : LayeredBody::Keep::summary);
        return finish("table", std::move(body), bodyRadius, std::move(editions),
                      Model{"", bodyRadius, std::move(ordered.rows), {}, 0.0});
    }

    // A two-column table's radii and densities in SI from the units given; false when one leaves
    // the range of a double. A thousand (km, g/cm^3) gives the double nearest the decimal read in
    // the larger unit, as the radii of --at are taken.
    bool toSi(std::vector<TableEntry>& rows) const {
        if (options_.lengthFactor == 1.0 && options_.densityFactor == 1.0) {
            return true;  // every number read is finite
        }
        // Stops at the first value out of range, leaving the rows partly converted, so after false
        // they must not be used.
        for (TableEntry& row : rows) {
            row.radius = inSi(row.radius, options_.lengthFactor);
            row.density = inSi(row.density, options_.densityFactor);
            if (!std::isfinite(row.radius) || !std::isfinite(row.density)) {
                return false;
            }
        }
        return true;
    }
    static double inSi(double value, double factor) {
        // 1000 is exact in a double, so the comparison catches both km and g/cm^3. For 2090.2 the
        // plain product would be 2090199.9999999998 and not 2090200.
        return factor == 1000.0 ? thousandTimes(value) : value * factor;
    }

    Preparation finish(std::string name, LayeredBody body, double radius, EditionInput editions, Model model) {
        // Taken before the body is moved into the result. The range is checked first, so a body
        // that fails gets no units warning on top of its error.
        const Summary summary = body.summary();
        if (std::optional<std::string> message = outOfRange(summary)) {
            return fail(0, std::move(*message));
        }
        if (std::optional<std::string> warning = unitsWarning(summary, format_)) {
            result_.warnings.push_back({source_, 0, std::move(*warning), 0});
        }
        result_.prepared.emplace(PreparedBody{std::move(name), std::move(body), summary, radius, options_.gravConstant,
                                              std::move(editions), std::move(model)});
        return std::move(result_);
    }

    const PreparationOptions& options_;
    std::string source_;
    InputFormat format_ = InputFormat::json;  // the built-in models' until a source tells its own
    Preparation result_;
};

}  // namespace

std::string everyRadiusZero(const OptionNames& names) {
    return fmt::format("every radius is 0: give the body's radius with {}", names.radius);
}

std::optional<std::string> outOfRange(const Summary& summary) {
    // The moment of inertia factor is left out because it is NaN for a body without mass, which is
    // a valid body.
    for (double value : {summary.volume, summary.mass, summary.potentialEnergy, summary.centralPressure}) {
        if (!std::isfinite(value)) {
            return "the body's quantities leave the range of a double";
        }
    }
    return std::nullopt;
}

std::string Message::full() const {
    if (source.empty()) {
        return line == 0 ? text : fmt::format("line {}: {}", line, text);
    }
    return line == 0 ? fmt::format("{}: {}", source, text) : fmt::format("{}:{}: {}", source, line, text);
}

// The model is parsed afresh on each call, so the caller owns it and may move from it.
std::optional<Model> builtinModel(std::string_view name) {
    for (const BuiltinModel& builtin : builtinModels()) {
        if (builtin.name == name) {
            auto model = parseJsonModel(builtin.json);
            if (auto* parsed = std::get_if<Model>(&model)) {
                return std::move(*parsed);
            }
        }
    }
    return std::nullopt;
}

Preparation prepareBody(const Source& source, const PreparationOptions& options) {
    switch (source.kind) {
    case Source::Kind::builtin: {
        Preparer preparer(source.value, options);
        std::optional<Model> model = builtinModel(source.value);
        if (!model) {
            std::vector<std::string_view> names;
            for (const BuiltinModel& builtin : builtinModels()) {
                names.push_back(builtin.name);
            }
            // A new Preparer with an empty source keeps the unknown name from being put before the
            // message as if it were a file.
            return Preparer("", options)
                .fail(0, fmt::format("no model named '{}': the models are {}", quoted(source.value),
                                     fmt::join(names, ", ")));
        }
        return preparer.fromModel(std::move(*model), source.value);
    }
    case Source::Kind::text: {
        LineReader reader{std::string_view(source.value)};
        return Preparer("", options).fromReader(reader);
    }
    case Source::Kind::file:
        break;
    }
    const bool standardInput = source.value == "-";
    // Messages name standard input in words, otherwise the file's given name, and its path if
    // there is none.
    Preparer preparer(standardInput ? "standard input" : source.name.empty() ? source.value : source.name, options);
    // Declared before the reader, so the descriptor outlives it.
    const OpenFile file(standardInput ? 0 : openToRead(source.value));
    if (file.fd() < 0) {
        // Saved at once, since the calls that word the message may change errno.
        const int error = errno;
        return preparer.fail(0, fmt::format("cannot be opened: {}", systemReason(error)), error);
    }
    LineReader reader(file.fd());
    // Set before fromReader, whose look ahead already reads from the file.
    reader.stopWhen(options.interrupted);
    return preparer.fromReader(reader);
}

}  // namespace pondera::layered
