// `pondera [TABLE] [options]`: the options of a body's report; the library prepares the body and
// writes the report.
#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "decimal/conversion.hpp"
#include "layered/model_file.hpp"
#include "layered/output.hpp"
#include "layered/preparation.hpp"
#include "layered/stream.hpp"
#include "layered/table_text.hpp"
#include "portable/descriptor_io.hpp"
#include "body_options.hpp"
#include "subcommands.hpp"

namespace pondera::app {
namespace {

using namespace pondera::layered;

// The upper bound for N in --profile; countProblem enforces it before the text becomes a number.
constexpr long kProfileLimit = 10'000'000;

// What the input is and its units: a built-in model, a format forced, a table's units.
struct ModelOptions {
    std::optional<std::string> builtin;  // --model NAME or list
    std::optional<InputFormat> format;   // --input-format; by default told from the content
    double lengthFactor = 1.0;           // --length-unit km: 1000
    double densityFactor = 1.0;          // --density-unit g/cm3: 1000
};

struct Options {
    // "-" also stands for "no TABLE given": run compares against it to refuse a table beside
    // --model, so the two places must agree.
    std::string table = "-";
    std::optional<double> radius;
    // Holds the -G value or the default. The two flags below leave it alone; run weighs all three
    // when it fills the preparation.
    double gravConstant = kDefaultGravConstant;
    bool codata = false;
    bool editionG = false;
    ReportRequest report;
    ModelOptions model;
};

// The command line

// "r[,r...]", blanks around each allowed ("3480e3, 1221.5e3"), each checked by numberProblem.
std::vector<std::string> fieldsOf(const std::string& text) {
    // Splits at commas and trims each piece. The result has at least one field, since the text
    // after the last comma is added even when empty: "5," gives "5" and "", and "" gives one empty
    // field. Empty fields are kept so that the number check sees them.
    std::vector<std::string> fields;
    std::size_t start = 0;
    const auto add = [&](std::string field) {
        const std::size_t first = field.find_first_not_of(" \t");
        const std::size_t last = field.find_last_not_of(" \t");
        // A field of blanks has no first character to start from, and substr at npos would throw,
        // so it becomes empty. For " 1221.5e3", first is 1 and last is 8, which keeps 8
        // characters.
        fields.push_back(first == std::string::npos ? std::string() : field.substr(first, last - first + 1));
    };
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
        add(text.substr(start, comma - start));
    }
    add(text.substr(start));
    return fields;
}

// A validator for CLI11, where an empty string means accepted. It stops at the first bad field,
// and splits with the same fieldsOf that parseOptions uses later, so the fields converted are the
// fields checked.
std::string radiiProblem(const std::string& text) {
    for (const std::string& field : fieldsOf(text)) {
        if (std::string problem = numberProblem(field, false); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

std::string countProblem(const std::string& text) {
    // all_of is true for an empty range, so empty text needs its own test. A sign, blank or
    // decimal point is refused here too, which leaves stol below nothing but digits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return fmt::format("'{}' is not a whole number", pondera::layered::quoted(text));
    }
    // The length test comes first and keeps stol from overflowing: eight digits reach at most
    // 99999999, which fits a 32-bit long. The limit 10000000 itself has eight digits; 10000001
    // passes the length test and fails the last one.
    if (text.size() > 8 || std::stol(text) < 1 || std::stol(text) > kProfileLimit) {
        return fmt::format("must be from 1 to {}", kProfileLimit);
    }
    return {};
}

// The formats, as the help names them: "a two-column table, CSV with a header, ...".
std::string formatList() {
    std::string list;
    for (const InputFormatInfo& info : inputFormats()) {
        list += fmt::format("{}{}", list.empty() ? "" : ", ", info.description);
    }
    return list;
}

// A raw string, so the \n in the printf line reach the help as typed, for the shell's printf to
// turn into line ends. The radius 3480 appears twice to make the density jump from 10 to 4.5.
constexpr std::string_view kExample = R"(Example: a two-layer Earth in km and g/cm^3, compared with the editions
  printf '0 13\n3480 10\n3480 4.5\n6371 3.3\n' > earth.txt
  pondera earth.txt --length-unit km --density-unit g/cm3 --compare --at 1221.5,3480
Built-in models: pondera --model list; pondera --model prem)";

// The help's list of subcommands, a line each.
std::string subcommandList() {
    std::string list = "\nSubcommands (pondera NAME --help for each; a table file of one of these names: ./NAME):";
    // Read from the same registry that main dispatches on, so a new entry there shows up in the
    // help without a change here.
    for (const Subcommand& subcommand : subcommands()) {
        list += fmt::format("\n  {:<8}{}", subcommand.name, subcommand.summary);
    }
    return list;
}

// --model, --input-format, --length-unit, --density-unit as typed.
struct ModelTexts {
    std::optional<std::string> builtin;
    std::optional<std::string> format;
    std::string lengthUnit = "m";
    std::string densityUnit = "kg/m3";
};

std::vector<std::string> builtinNames() {
    // "list" is not a model, but the option's membership check must accept it; run handles the
    // word before it prepares a body.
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
        // The first description follows a colon and later ones a comma. formatNames is filled in
        // the same pass, so the names accepted match the formats described.
        formatHelp += fmt::format("{} {}", formatNames.empty() ? ":" : ",", info.description);
        formatNames.emplace_back(info.name);
    }
    app.add_option("--input-format", texts.format, formatHelp)
        ->option_text(inputFormatNames("|"))
        ->check(CLI::IsMember(formatNames));
    addUnitOptions(app, texts.lengthUnit, texts.densityUnit, "of a two-column table's radii and of -R (default m)");
    return texts;
}

// Turns the checked texts into values, so it belongs after the parse. The factors bring input to
// SI: with km, 3480 stands for 3.48e6 m, and with g/cm3, 13 stands for 13000 kg/m^3. An absent
// format stays empty, which leaves the choice to the content.
ModelOptions modelOptionsOf(const ModelTexts& texts) {
    ModelOptions options;
    options.builtin = texts.builtin;
    if (texts.format) {
        options.format = inputFormatNamed(*texts.format);
    }
    options.lengthFactor = texts.lengthUnit == "km" ? 1e3 : 1.0;
    options.densityFactor = texts.densityUnit == "g/cm3" ? 1e3 : 1.0;
    return options;
}

// The options, or the exit status when the command line leaves nothing to compute (help, version,
// a usage error). Help and version go through `out`, whose failure is reported like any other.
std::variant<Options, int> parseOptions(int argc, char** argv, Output& out) {
    CLI::App app{"Exact gravity of a spherical body whose density is linear in r between table radii,\n"
                 "with the error of the pndr12 and pndr20 editions beside it.",
                 "pondera"};
    Options options;
    // These options are bound as text and converted after the parse, once the validators have
    // accepted them.
    std::optional<std::string> radius;
    std::optional<std::string> gravity;
    std::vector<std::string> at;
    std::optional<std::string> profile;
    std::string format = "text";
    std::string units = "si";
    app.add_option("TABLE", options.table,
                   fmt::format("the body: {}; '-' or none: standard input. A table is lines \"r D\" (radius in m, "
                               "density in kg/m^3; blanks, tabs or one comma between; '#' starts a comment); "
                               "repeated radii make a jump, ordered as the editions order them",
                               formatList()))
        ->option_text("FILE");
    const auto positiveNumber = [](const std::string& text) { return numberProblem(text, true); };
    app.add_option("-R,--radius", radius, "outside radius in the length unit (default: the largest table radius)")
        ->option_text("R")
        ->check(positiveNumber);
    app.add_option("-G,--gravitational-constant", gravity,
                       fmt::format("G of the exact answers, in m^3/(kg s^2); default {:.5e}, CODATA 2018's. The "
                                   "editions keep their own, {}",
                                   kDefaultGravConstant, kEditionGravConstant))
            ->option_text("G")
            ->check(positiveNumber);
    app.add_flag("--codata", options.codata, fmt::format("G = {:.5e} (CODATA 2018), the default", kCodataGravConstant));
    app.add_flag("--edition-g", options.editionG,
                 fmt::format("G = {}, the editions' own, for the exact answers too", kEditionGravConstant));
    // A vector option in CLI11 would otherwise take the words that follow as well, so `--at 3480
    // earth.txt` would swallow the table. With extra arguments off it takes one word, and a
    // repeated --at adds to the list.
    app.add_option("--at", at, "also g(r) and P(r) at these radii: in km with --length-unit km or --units earth, else m")
        ->option_text("r[,r...]")
        ->allow_extra_args(false)
        ->check(radiiProblem);
    app.add_option("--profile", profile, "r, density, m(r), g(r), P(r) at N+1 evenly spaced radii from 0 to R")
        ->option_text("N")
        ->check(countProblem);
    app.add_flag("--compare", options.report.compare, "each edition's value beside the exact one, with the error");
    app.add_option("--format", format, "default text")
        ->option_text("text|csv|json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    app.add_option("--units", units, "of the text output: si (default) or earth (km, g/cm^3, GPa, Earth masses)")
        ->option_text("si|earth")
        ->check(CLI::IsMember({"si", "earth"}));
    ModelTexts modelTexts = addModelOptions(app);
    app.footer(std::string(kExample) + subcommandList());
    app.set_version_flag("--version", std::string("pondera ") + PONDERA_VERSION);
    if (const std::optional<int> status = parseCommandLine(app, argc, argv, out)) {
        return *status;
    }
    // Counts how many of the three were given, whatever their values: --codata with --edition-g
    // makes 2 and is refused with status 2, even though --codata names the default.
    if ((gravity ? 1 : 0) + (options.codata ? 1 : 0) + (options.editionG ? 1 : 0) > 1) {
        complain({"-G, --codata and --edition-g each give G: give one of them (see pondera --help)"});
        return 2;
    }
    // Kept in the length unit as typed; run passes lengthFactor along with it. The --at radii
    // differ: they are scaled below.
    if (radius) {
        options.radius = numberIn(*radius);
    }
    if (gravity) {
        options.gravConstant = numberIn(*gravity);
    }
    // --units earth switches --at to km but leaves the table and -R in the length unit. With
    // --units earth alone, --at 3480 means 3.48e6 m, while the Earth's radius is still given as -R
    // 6371e3.
    const bool atInKm = modelTexts.lengthUnit == "km" || units == "earth";
    for (const std::string& text : at) {
        for (const std::string& field : fieldsOf(text)) {
            options.report.at.push_back(atInKm ? thousandTimes(numberIn(field)) : numberIn(field));
        }
    }
    if (profile) {
        options.report.profile = std::stol(*profile);
    }
    // The membership checks have limited both texts, so the last branch of each choice stands for
    // the default alone.
    options.report.format = format == "json" ? Format::json : format == "csv" ? Format::csv : Format::text;
    options.report.units = units == "earth" ? Units::earth : Units::si;
    options.model = modelOptionsOf(modelTexts);
    return options;
}

// The body prepared and its report: every message on standard error, "pondera: " first.
int run(const Options& options, Output& out) {
    if (options.model.builtin && options.table != "-") {
        complain({"--model takes the place of TABLE: give one of them (see pondera --help)"});
        return 2;
    }
    // An empty optional compares unequal to the text, so no separate test is needed. The conflict
    // test above runs first, so `--model list earth.txt` is refused rather than listed.
    if (options.model.builtin == "list") {
        for (const BuiltinModel& builtin : builtinModels()) {
            out.print("{:<8}{}\n", builtin.name, builtin.description);
        }
        out.flush();
        return 0;
    }
    PreparationOptions preparation;
    preparation.format = options.model.format;
    // Tells the preparation whether values at single radii will be asked for, by --at or by
    // --profile.
    preparation.points = !options.report.at.empty() || options.report.profile.has_value();
    preparation.radius = options.radius;
    preparation.lengthFactor = options.model.lengthFactor;
    preparation.densityFactor = options.model.densityFactor;
    // The order of these tests does not matter for options from parseOptions, which refuses more
    // than one source of G.
    preparation.gravConstant = options.editionG ? kEditionGravConstant
                               : options.codata ? kCodataGravConstant
                                                : options.gravConstant;
    const Source source = options.model.builtin ? Source{Source::Kind::builtin, *options.model.builtin, ""}
                                                : Source{Source::Kind::file, options.table, ""};
    // Without this line a bare `pondera` at a terminal would wait in silence for input. It is a
    // hint, not an error: the run goes on to read the table. A built-in model reads none, so it is
    // left out.
    if (!options.model.builtin && options.table == "-" && isTerminal(0)) {
        complain({"usage: pondera [TABLE] [options] (see pondera --help); reading a table from the terminal: "
                  "lines \"r D\", ended by Ctrl-D"});
    }
    const Preparation prepared = prepareBody(source, preparation);
    // Warnings are printed before the error is tested, so they appear even when the preparation
    // failed.
    for (const Message& warning : prepared.warnings) {
        complain({warning.full()});
    }
    // Returning here keeps the dereference of prepared.prepared below to runs without an error.
    // Status 1 marks a body that could not be prepared; 2 is kept for a wrong command line.
    if (prepared.error) {
        complain({prepared.error->full()});
        return 1;
    }
    writeReport(out, options.report, *prepared.prepared);
    return 0;
}

}  // namespace

int runReport(int argc, char** argv, Output& out) {
    const auto parsed = parseOptions(argc, argv, out);
    // get_if gives null when the variant holds Options, so the std::get below cannot throw.
    if (const int* status = std::get_if<int>(&parsed)) {
        return *status;
    }
    return run(std::get<Options>(parsed), out);
}

}  // namespace pondera::app
