// pondera: the exact gravity of a layered body from its density table, with the editions' error.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/model_file.hpp"
#include "layered/output.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"
#include "model/body_model.hpp"
#ifdef PONDERA_FIT
#include "pondera_fit.hpp"
#endif

namespace {

using namespace pondera::layered;

// Counts up to this one have at most 8 digits, which countProblem relies on: it refuses a longer
// text before converting it.
constexpr long kProfileLimit = 10'000'000;
// Serves twice: as the row limit given to editionTable for a model, and as the count above which
// run leaves a two-column table out of the comparison.
constexpr auto kEditionRows = static_cast<std::size_t>(pondera::kTableSize);  // the most rows the editions take
// Bounds the memory a long profile takes. With --compare each running edition is run afresh for
// every block, so a smaller block means more runs over the whole table.
constexpr std::size_t kPointBlock = 4096;  // points computed and written together

// What the input is and its units: a built-in model, a format forced, a table's units.
struct ModelOptions {
    std::optional<std::string> builtin;  // --model NAME or list
    std::optional<InputFormat> format;   // --input-format; by default told from the content
    double lengthFactor = 1.0;           // --length-unit km: 1000
    double densityFactor = 1.0;          // --density-unit g/cm3: 1000
    // Set when a unit differs from its default, so typing --length-unit m counts as not given and
    // is accepted beside a model.
    bool unitsGiven = false;
};

struct Options {
    // Also the sign that no TABLE was named, which runBuiltin tests before it accepts --model.
    std::string table = "-";
    std::optional<double> radius;
    // Used unless codata is set; gravConstantOf makes the choice, so read G through it and not
    // from here.
    double gravConstant = pondera::kEditionGravConstant;
    bool codata = false;
    std::vector<double> at;
    std::optional<long> profile;
    bool compare = false;
    Format format = Format::text;
    Units units = Units::si;
    ModelOptions model;
};

// The command line

// A number as the editions read it, or why not; `positive` asks for one above 0.
std::string numberProblem(const std::string& text, bool positive) {
    // readNumber gives either the number or a message saying why the text is not one; the message
    // is passed on unchanged.
    const auto value = readNumber(text);
    if (const auto* message = std::get_if<std::string>(&value)) {
        return *message;
    }
    // Written as a negation so that a NaN, for which every comparison is false, would be refused
    // as well.
    if (positive && !(std::get<double>(value) > 0.0)) {
        return "must be above 0";
    }
    // Zero passes here, and so does "-0", because -0.0 < 0.0 is false; numberIn then removes the
    // sign.
    if (std::get<double>(value) < 0.0) {
        return "must be 0 or more";
    }
    return {};
}

// Call it on text that numberProblem has accepted: std::get throws when readNumber returned a
// message. Adding 0.0 turns -0.0 into 0.0 and leaves other values as they are, so no minus sign
// reaches the results.
double numberIn(const std::string& text) { return std::get<double>(readNumber(text)) + 0.0; }

// "r[,r...]", each checked by numberProblem.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each round cuts the text up to the next comma and restarts just after it. "1,,2" gives "1",
    // "" and "2": empty fields are kept, so that the number check can judge them.
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
        fields.push_back(text.substr(start, comma - start));
    }
    // The rest after the last comma, or the whole text when there is none, so the result has at
    // least one field.
    fields.push_back(text.substr(start));
    return fields;
}

std::string radiiProblem(const std::string& text) {
    for (const std::string& field : fieldsOf(text)) {
        // Zero is allowed, since the centre of the body is a valid place to ask for. The first bad
        // field decides the message.
        if (std::string problem = numberProblem(field, false); !problem.empty()) {
            return problem;
        }
    }
    // CLI11 takes an empty string from a check as acceptance and any other as the error to show.
    return {};
}

std::string countProblem(const std::string& text) {
    // Digits are compared directly, so signs, blanks and decimal points are refused and the
    // conversions below cannot meet anything else.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fmt::format("'{}' is not a whole number", pondera::layered::quoted(text));
    }
    // The length is tested first, so std::stol sees at most 99999999, which fits even a 32-bit
    // long and cannot throw for range.
    if (text.size() > 8 || std::stol(text) < 1 || std::stol(text) > kProfileLimit) {
        return fmt::format("must be from 1 to {}", kProfileLimit);
    }
    return {};
}

// --model, --input-format, --length-unit, --density-unit as typed.
struct ModelTexts {
    std::optional<std::string> builtin;
    std::optional<std::string> format;
    std::string lengthUnit = "m";
    std::string densityUnit = "kg/m3";
};

std::vector<std::string> builtinNames() {
    // "list" joins the model names so that the membership check lets it through; runBuiltin treats
    // it apart.
    std::vector<std::string> names = {"list"};
    for (const BuiltinModel& model : builtinModels()) {
        names.emplace_back(model.name);
    }
    return names;
}

ModelTexts addModelOptions(CLI::App& app) {
    ModelTexts texts;
    app.add_option("--model", texts.builtin, "a model built in, in place of TABLE; 'list' names them")
        ->option_text("NAME|list")
        ->check(CLI::IsMember(builtinNames()));
    std::string formatHelp = "the input's format (default: told from its content)";
    std::vector<std::string> formatNames;
    for (const InputFormatInfo& info : inputFormats()) {
        // The list of names is still empty on the first round, so the help reads "...: first,
        // second, third" without a separate case for the first format.
        formatHelp += fmt::format("{} {}", formatNames.empty() ? ":" : ",", info.description);
        formatNames.emplace_back(info.name);
    }
    app.add_option("--input-format", texts.format, formatHelp)
        ->option_text(inputFormatNames("|"))
        ->check(CLI::IsMember(formatNames));
    app.add_option("--length-unit", texts.lengthUnit, "of a two-column table's radii and of -R (default m)")
        ->option_text("m|km")
        ->check(CLI::IsMember({"m", "km"}));
    app.add_option("--density-unit", texts.densityUnit, "of a two-column table's densities (default kg/m3)")
        ->option_text("kg/m3|g/cm3")
        ->check(CLI::IsMember({"kg/m3", "g/cm3"}));
    return texts;
}

ModelOptions modelOptionsOf(const ModelTexts& texts) {
    ModelOptions options;
    options.builtin = texts.builtin;
    if (texts.format) {
        // The name has passed the membership check built from the same inputFormats() table.
        options.format = inputFormatNamed(*texts.format);
    }
    // Multipliers to metres and kg/m^3: 1 km is 1000 m and 1 g/cm3 is 1000 kg/m3. The membership
    // checks leave two spellings for each unit, so whatever is not the larger one is the SI unit.
    options.lengthFactor = texts.lengthUnit == "km" ? 1e3 : 1.0;
    options.densityFactor = texts.densityUnit == "g/cm3" ? 1e3 : 1.0;
    options.unitsGiven = texts.lengthUnit != "m" || texts.densityUnit != "kg/m3";
    return options;
}

// A usage error on one line, as every message of pondera: "pondera: ...".
int usageError(const CLI::ParseError& error) {
    std::string message = error.what();
    // CLI11 may spread a message over several lines; joined with blanks it stays one line of
    // standard error.
    std::replace(message.begin(), message.end(), '\n', ' ');
    complain({message, " (see pondera --help)"});
    // Status 2 marks a wrong command line, while failInput gives 1 for input that cannot be used.
    return 2;
}

// The options, or the exit status when the command line leaves nothing to compute (help, version,
// a usage error). Help and version go through `out`, whose failure is reported like any other.
std::variant<Options, int> parseOptions(int argc, char** argv, Output& out) {
    CLI::App app{"Exact gravity of a spherical body whose density is linear in r between table radii,\n"
                 "with the error of the pndr12 and pndr20 editions beside it.",
                 "pondera"};
    Options options;
    // Numbers are taken as text and converted after the parse, so that readNumber decides what a
    // number is and not CLI11's own conversion.
    std::optional<std::string> radius;
    std::optional<std::string> gravity;
    std::vector<std::string> at;
    std::optional<std::string> profile;
    std::string format = "text";
    std::string units = "si";
    app.add_option("TABLE", options.table,
                   "lines \"r D\" (radius in m, density in kg/m^3; blanks, tabs or one comma between; '#' starts "
                   "a comment); '-' or none: standard input. Repeated radii make a jump, ordered as the editions "
                   "order them")
        ->option_text("FILE");
    const auto positiveNumber = [](const std::string& text) { return numberProblem(text, true); };
    app.add_option("-R,--radius", radius, "outside radius in m (default: the largest table radius)")
        ->option_text("R")
        ->check(positiveNumber);
    auto* gravityOption = app.add_option("-G,--gravitational-constant", gravity, "default 6.6372e-11, the editions' value")
                              ->option_text("G")
                              ->check(positiveNumber);
    // Since the flag and -G exclude each other, giving both is a usage error and neither silently
    // wins.
    app.add_flag("--codata", options.codata, "G = 6.67430e-11")->excludes(gravityOption);
    // Without allow_extra_args(false) a vector option would go on taking arguments, and in "--at
    // 1000 body.txt" the file name would be read as a radius. More radii come by commas or by
    // repeating --at.
    app.add_option("--at", at, "also g(r) and P(r) at these radii")
        ->option_text("r[,r...]")
        ->allow_extra_args(false)
        ->check(radiiProblem);
    app.add_option("--profile", profile, "r, density, m(r), g(r), P(r) at N+1 evenly spaced radii from 0 to R")
        ->option_text("N")
        ->check(countProblem);
    app.add_flag("--compare", options.compare, "each edition's value beside the exact one, with the error");
    app.add_option("--format", format, "default text")
        ->option_text("text|csv|json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    app.add_option("--units", units, "of the text output: si (default) or earth (km, g/cm^3, GPa, Earth masses)")
        ->option_text("si|earth")
        ->check(CLI::IsMember({"si", "earth"}));
    ModelTexts modelTexts = addModelOptions(app);
    app.set_version_flag("--version", std::string("pondera ") + PONDERA_VERSION);
    // CLI11 reports help and version by exceptions that derive from ParseError, so their handlers
    // must stand before the general one or --help would end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out.write(app.help());
        // Flushed here because the caller returns at once with the status; a failed write then
        // still reaches main's handler as WriteFailed.
        out.flush();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out.write(std::string(version.what()) + "\n");
        out.flush();
        return 0;
    } catch (const CLI::ParseError& error) {
        return usageError(error);
    }
    if (radius) {
        options.radius = numberIn(*radius);
    }
    if (gravity) {
        options.gravConstant = numberIn(*gravity);
    }
    // Keeps the order typed, repeats included: "--at 5,1 --at 3" gives the points 5, 1, 3.
    for (const std::string& text : at) {
        for (const std::string& field : fieldsOf(text)) {
            options.at.push_back(numberIn(field));
        }
    }
    if (profile) {
        // countProblem has already limited the text to digits from 1 to kProfileLimit, so the
        // conversion cannot fail.
        options.profile = std::stol(*profile);
    }
    options.format = format == "json" ? Format::json : format == "csv" ? Format::csv : Format::text;
    options.units = units == "earth" ? Units::earth : Units::si;
    options.model = modelOptionsOf(modelTexts);
    return options;
}

// The computation

int failInput(const std::string& source, std::size_t line, std::string_view message) {
    if (line == 0) {
        complain({source, ": ", message});
    } else {
        complain({source, ":", std::to_string(line), ": ", message});
    }
    // Returned so that a caller can report and leave in one statement; run ignores it when it
    // prints a mere warning.
    return 1;
}

// The points asked for, in order: the --at radii, then the profile's; made as they are needed.
class PointRadii {
public:
    // Holds a reference to the --at radii, so the options must outlive this object. A profile
    // count of -1 means none was asked for.
    PointRadii(const Options& options, double bodyRadius)
        : at_(options.at), profile_(options.profile.value_or(-1)), bodyRadius_(bodyRadius) {}
    // Tells whether there will be points without using up a block; report needs the answer before
    // it creates the writer.
    bool any() const { return !at_.empty() || profile_ >= 0; }
    // The next block of at most kPointBlock radii; empty at the end.
    std::vector<double> nextBlock() {
        std::vector<double> block;
        // next_ and step_ keep their place between calls. A block may hold the last --at radii and
        // the first of the profile: two --at radii and --profile 4 make one block of 2 + 5 = 7.
        for (; block.size() < kPointBlock && next_ < at_.size(); ++next_) {
            block.push_back(at_[next_]);
        }
        for (; block.size() < kPointBlock && profile_ >= 0 && step_ <= profile_; ++step_) {
            // With --profile 4 the radii are 0, 0.25, 0.5 and 0.75 times the body's radius, then
            // the radius itself. The fraction is formed first, so the product cannot exceed the
            // radius by more than rounding, nor overflow on the way.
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

// An edition through the points, block by block, as far as it goes.
struct EditionRun {
    EditionResult result;
    bool running;  // false once it is unavailable or has failed
};

// What the editions are given: the rows as typed, or why they get none.
struct EditionInput {
    // Rows in SI units but in the order typed, which the editions depend on for jumps; left empty
    // when unavailable is set.
    std::vector<TableEntry> typed;
    std::optional<std::string> unavailable;
};

EditionRun editionSummary(pondera::Edition edition, double radius, const EditionInput& input) {
    if (input.unavailable) {
        // No run is made: the result carries just the edition and the reason, and running is
        // false, so editionBlock leaves its points empty too.
        return {{edition, *input.unavailable, {}, {}, std::nullopt}, false};
    }
    // Run with no points, which gives the quantities of the whole body; points come later through
    // editionBlock.
    EditionResult result = runEdition(edition, radius, input.typed, {});
    // Read before the result is moved into the return value.
    const bool running = !result.unavailable && !result.failure;
    return {std::move(result), running};
}

// The edition's acceleration at a block of points: a value for each, up to where it stops.
std::vector<std::optional<double>> editionBlock(EditionRun& run, double radius, const std::vector<TableEntry>& typed,
                                                const std::vector<double>& block) {
    // Starts with no value at each point, so the points after a stop, or of an edition that is not
    // running, stay empty without further work.
    std::vector<std::optional<double>> accelerations(block.size());
    if (!run.running) {
        return accelerations;
    }
    // The edition starts again from the whole table for each block, since nothing of a run is kept
    // between calls. The copy below needs it to answer with no more values than there are points.
    const EditionResult answer = runEdition(run.result.edition, radius, typed, block);
    std::copy(answer.accelerations.begin(), answer.accelerations.end(), accelerations.begin());
    if (answer.failure) {
        // Just the failure is carried over; the body's quantities stay those of the first run.
        // Clearing running spares the later blocks another failing run.
        run.result.failure = answer.failure;
        run.running = false;
    }
    return accelerations;
}

double gravConstantOf(const Options& options) {
    return options.codata ? kCodataGravConstant : options.gravConstant;
}

// The report of a body: the summary, then the points in blocks, each edition beside them.
int report(const Options& options, Output& out, const std::string& source, const LayeredBody& body, double bodyRadius,
           const EditionInput& editionInput) {
    ReportStart start{gravConstantOf(options), body.summary(), {}, false};
    // Checked before the writer is created, so a body whose mass or energy overflows yields an
    // error message and not the beginning of a report.
    for (double value : {start.exact.volume, start.exact.mass, start.exact.potentialEnergy, start.exact.centralPressure}) {
        if (!std::isfinite(value)) {
            return failInput(source, 0, "the body's quantities leave the range of a double");
        }
    }
    // Stays empty without --compare, and the loops over editions below then do nothing.
    std::vector<EditionRun> editions;
    if (options.compare) {
        for (const pondera::Edition edition : {pondera::Edition::v12, pondera::Edition::v20}) {
            editions.push_back(editionSummary(edition, bodyRadius, editionInput));
            // A copy of the result as it stands before any point; the state after the points goes
            // to finish.
            start.editions.push_back(editions.back().result);
        }
    }
    PointRadii radii(options, bodyRadius);
    // Must be set before the writer is built from start.
    start.points = radii.any();
    ReportWriter writer(out, options.format, options.units, start);
    for (std::vector<double> block = radii.nextBlock(); !block.empty(); block = radii.nextBlock()) {
        std::vector<std::vector<std::optional<double>>> accelerations;
        for (EditionRun& edition : editions) {
            // Indexed by edition and then by point, because an edition computes a whole block in
            // one run; the loop below turns this round to give the writer one point with its
            // values from each edition.
            accelerations.push_back(editionBlock(edition, bodyRadius, editionInput.typed, block));
        }
        std::vector<std::optional<double>> atPoint(editions.size());
        for (std::size_t i = 0; i < block.size(); ++i) {
            for (std::size_t e = 0; e < editions.size(); ++e) {
                atPoint[e] = accelerations[e][i];
            }
            writer.point(body.at(block[i]), atPoint);
        }
    }
    // Gathered again because an edition can fail in the middle of the points, after its summary
    // was handed over.
    std::vector<EditionResult> finished;
    for (const EditionRun& edition : editions) {
        finished.push_back(edition.result);
    }
    writer.finish(finished);
    return 0;
}

// A model other than a two-column table: its own radius and units; the editions get it as a
// table of at most their rows, or are said to be unavailable.
int reportModel(const Options& options, Output& out, const std::string& source, const Model& model) {
    // A model carries its own radius and SI scale, so these options are refused openly and not
    // ignored.
    if (options.radius || options.model.unitsGiven) {
        return failInput(source, 0, "-R, --length-unit and --density-unit are for a two-column table; a model gives its own");
    }
    EditionInput editionInput;
    // Gives either rows within the limit or the reason there are none. That reason affects the
    // editions alone; the exact report goes ahead.
    auto table = editionTable(model, kEditionRows);
    if (auto* rows = std::get_if<std::vector<TableEntry>>(&table)) {
        editionInput.typed = std::move(*rows);
    } else {
        editionInput.unavailable = std::get<std::string>(table);
    }
    return report(options, out, source, bodyOf(model, gravConstantOf(options)), model.radius, editionInput);
}

// --model NAME, or --model list: each name and what it is.
int runBuiltin(const Options& options, Output& out) {
    // The default "-" counts as no TABLE, so this catches a file named beside --model.
    if (options.table != "-") {
        complain({"--model takes the place of TABLE: give one of them (see pondera --help)"});
        return 2;
    }
    for (const BuiltinModel& builtin : builtinModels()) {
        // For "list" the loop runs through each model and prints a line; for a name it returns at
        // the match. The name was checked against the same table, so the end of the loop is
        // reached after a listing.
        if (*options.model.builtin == "list") {
            out.print("{:<8}{}\n", builtin.name, builtin.description);
        } else if (builtin.name == *options.model.builtin) {
            // The built-in text is expected to parse: otherwise std::get throws, and main reports
            // it as an error with status 1.
            auto model = parseJsonModel(builtin.json);
            return reportModel(options, out, std::string(builtin.name), std::get<Model>(model));
        }
    }
    out.flush();
    return 0;
}

// A two-column table's radii and densities in SI from the units given; false when one leaves the
// range of a double.
bool toSi(std::vector<TableEntry>& rows, const ModelOptions& units) {
    // Converts in place and stops at the first value out of range, such as 1e306 km, which
    // overflows to infinity in metres. After false the rows are partly converted and must not be
    // used.
    for (TableEntry& row : rows) {
        row.radius *= units.lengthFactor;
        row.density *= units.densityFactor;
        if (!std::isfinite(row.radius) || !std::isfinite(row.density)) {
            return false;
        }
    }
    return true;
}

int run(const Options& options, Output& out) {
    // Decided before any input is opened, so with --model standard input is not touched.
    if (options.model.builtin) {
        return runBuiltin(options, out);
    }
    const bool standardInput = options.table == "-";
    const std::string source = standardInput ? "standard input" : options.table;
    const int fd = standardInput ? 0 : openToRead(options.table);
    if (fd < 0) {
        // errno is read straight after the failed open, before another call can change it.
        return failInput(source, 0, fmt::format("cannot be opened: {}", systemReason(errno)));
    }
    LineReader reader(fd);
    // value_or evaluates its argument in any case, so the input is peeked at even when
    // --input-format is given. The same reader then goes on to the full read, which counts on the
    // peek leaving the bytes in place.
    const InputFormat format = options.model.format.value_or(detectFormat(reader.peek(kLineLimit)));
    if (format != InputFormat::table) {
        auto model = readModel(reader, format);
        if (const auto* error = std::get_if<TableError>(&model)) {
            return failInput(source, error->line, error->message);
        }
        return reportModel(options, out, source, std::get<Model>(model));
    }
    // The -R value is handed over as typed, in the table's own length unit; conversion to metres
    // waits until the rows have been read and ordered.
    auto read = readTable(reader, options.radius);
    if (const auto* error = std::get_if<TableError>(&read)) {
        return failInput(source, error->line, error->message);
    }
    Table table = std::get<Table>(std::move(read));
    double bodyRadius = 0.0;
    if (options.radius) {
        bodyRadius = *options.radius;
    } else {
        for (const TableEntry& row : table.rows) {
            bodyRadius = std::max(bodyRadius, row.radius);
        }
        // Without -R the largest radius in the table is the body's; an empty result or zeros alone
        // would leave a body of no size.
        if (!(bodyRadius > 0.0)) {
            return failInput(source, 0, "every radius is 0: give the body's radius with -R");
        }
    }
    // Counted now because the table is moved from below.
    const std::size_t rowCount = table.rows.size();
    EditionInput editionInput;
    if (rowCount > kEditionRows) {
        editionInput.unavailable = fmt::format("the table has {} rows; it takes at most {}", rowCount, kEditionRows);
    } else if (options.compare) {
        // Copied before orderTable rearranges the rows, as the editions must see the order typed.
        // The copy is made just for --compare.
        editionInput.typed = table.rows;
        (void)toSi(editionInput.typed, options.model);  // checked with the ordered rows below
    }
    OrderedTable ordered = orderTable(std::move(table));
    if (ordered.warning) {
        // A warning only: the status is dropped and the computation continues with the ordered
        // rows.
        failInput(source, ordered.warning->line, ordered.warning->message);
    }

    // Applies to -R as well as to a radius taken from the table: -R 6371 with --length-unit km
    // becomes 6371000 m.
    bodyRadius *= options.model.lengthFactor;
    if (!toSi(ordered.rows, options.model) || !std::isfinite(bodyRadius)) {
        return failInput(source, 0, "a value beyond the range of a double in m or kg/m^3");
    }
    return report(options, out, source, LayeredBody(ordered.rows, bodyRadius, gravConstantOf(options)), bodyRadius,
                  editionInput);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before anything is read or written, so that the whole of both streams is treated
    // alike.
    useBinaryStandardStreams();
    // Declared outside the try block, so it outlives a failure thrown while writing.
    Output out(1);
    try {
#ifdef PONDERA_FIT
        if (argc > 1 && std::string_view(argv[1]) == "fit") {
            // Shifts the arguments by one, so "fit" stands where the program's name would and the
            // options follow it.
            return runFitCommand(argc - 1, argv + 1, out);
        }
#endif
        const auto parsed = parseOptions(argc, argv, out);
        if (const int* status = std::get_if<int>(&parsed)) {
            return *status;
        }
        return run(std::get<Options>(parsed), out);
    } catch (const WriteFailed& failure) {
        complain({"write error: ", systemReason(failure.error)});
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stand before the general
        // one to give this message.
        complain({"out of memory"});
    } catch (const std::exception& error) {
        complain({error.what()});
    }
    // Reached after a caught exception; the normal paths return their own status above.
    return 1;
}
