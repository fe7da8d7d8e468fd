/*
 * Adds the options that describe a body to a CLI11 command line, parses it, and turns the typed
 * texts into a prepared body and an output format. A caller runs addBodyOptions, then
 * parseCommandLine, then preparedBody and formatOf; the last two rely on the checks made during
 * the parse. What passes between these steps is the caller's BodyOptions, which CLI11 fills by
 * reference, so it must stay in place until the parse is over. Messages go to standard error,
 * while help and version go through the Output.
 */
#include "body_options.hpp"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "layered/model_file.hpp"
#include "layered/table_text.hpp"

namespace pondera::app {

using namespace pondera::layered;

std::string numberProblem(const std::string& text, bool positive) {
    const auto value = readNumber(text);
    if (const auto* message = std::get_if<std::string>(&value)) {
        return *message;
    }
    // The negated test would refuse a NaN too, where "<= 0" would let it through.
    if (positive && !(std::get<double>(value) > 0.0)) {
        return "must be above 0";
    }
    if (std::get<double>(value) < 0.0) {
        return "must be 0 or more";
    }
    return {};
}

// Needs text that numberProblem accepted, as std::get throws on a message. The added 0.0 turns
// -0.0 into 0.0.
double numberIn(const std::string& text) { return std::get<double>(readNumber(text)) + 0.0; }

void addUnitOptions(CLI::App& app, std::string& lengthUnit, std::string& densityUnit,
                    const std::string& lengthHelp) {
    app.add_option("--length-unit", lengthUnit, lengthHelp)->option_text("m|km")->check(CLI::IsMember({"m", "km"}));
    app.add_option("--density-unit", densityUnit, "of a two-column table's densities (default kg/m3)")
        ->option_text("kg/m3|g/cm3")
        ->check(CLI::IsMember({"kg/m3", "g/cm3"}));
}

void addBodyOptions(CLI::App& app, BodyOptions& options) {
    app.add_option("MODEL", options.file, "a model file or a two-column table; '-' or none: standard input")
        ->option_text("FILE");
    // The names offered come from the model table itself, so a model added there is accepted here
    // without a change.
    std::vector<std::string> builtins;
    for (const BuiltinModel& model : builtinModels()) {
        builtins.emplace_back(model.name);
    }
    app.add_option("--model", options.builtin, "a model built in, in place of MODEL")
        ->option_text("NAME")
        ->check(CLI::IsMember(builtins));
    std::vector<std::string> formats;
    for (const InputFormatInfo& info : inputFormats()) {
        formats.emplace_back(info.name);
    }
    app.add_option("--input-format", options.format, "the input's format (default: told from its content)")
        ->option_text(inputFormatNames("|"))
        ->check(CLI::IsMember(formats));
    addUnitOptions(app, options.lengthUnit, options.densityUnit, "of a two-column table's radii (default m)");
    app.add_option("-G,--gravitational-constant", options.gravity,
                   fmt::format("default {}", kDefaultGravConstant))
        ->option_text("G")
        ->check([](const std::string& text) { return numberProblem(text, true); });
    app.add_option("--format", options.output, "default text")
        ->option_text("text|csv|json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
}

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv, Output& out) {
    // Help and version are exceptions derived from ParseError, so they are caught first; in the
    // general handler they would end with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out.write(app.help());
        out.flush();
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out.write(std::string(version.what()) + "\n");
        out.flush();
        return 0;
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        complain({message, " (see ", app.get_name(), " --help)"});
        return 2;
    }
    return std::nullopt;
}

std::optional<PreparedBody> preparedBody(const BodyOptions& options) {
    // A file of "-" is the default and means none was named, so any other name beside --model is a
    // conflict.
    if (options.builtin && options.file != "-") {
        complain({"--model takes the place of MODEL: give one of them"});
        return std::nullopt;
    }
    PreparationOptions preparation;
    if (options.format) {
        preparation.format = inputFormatNamed(*options.format);
    }
    // Factors to SI: 6371 km becomes 6371000 m, and 5.5 g/cm3 becomes 5500 kg/m3.
    preparation.lengthFactor = options.lengthUnit == "km" ? 1e3 : 1.0;
    preparation.densityFactor = options.densityUnit == "g/cm3" ? 1e3 : 1.0;
    preparation.gravConstant = options.gravity ? numberIn(*options.gravity) : kDefaultGravConstant;
    const Source source = options.builtin ? Source{Source::Kind::builtin, *options.builtin, ""}
                                          : Source{Source::Kind::file, options.file, ""};
    Preparation prepared = prepareBody(source, preparation);
    // Warnings are told before the error is looked at, so they appear even when the preparation
    // fails.
    for (const Message& warning : prepared.warnings) {
        complain({warning.full()});
    }
    if (prepared.error) {
        complain({prepared.error->full()});
        return std::nullopt;
    }
    // A member of a local object is not moved implicitly on return; without std::move the body
    // would be copied.
    return std::move(prepared.prepared);
}

Format formatOf(const BodyOptions& options) {
    // Any value but "json" and "csv" means text, which is also the default.
    return options.output == "json" ? Format::json : options.output == "csv" ? Format::csv : Format::text;
}

}  // namespace pondera::app
