// pondera fit: which interiors fit a body's radius, mass and moment of inertia. The options, read
// as typed, and the answer written as text or JSON.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "fit/fit_report.hpp"
#include "body_options.hpp"
#include "layered/preparation.hpp"
#include "subcommands.hpp"

namespace pondera::app {

using layered::complain;

int runFit(int argc, char** argv, layered::Output& out) {
    CLI::App app{"Which interiors fit: the least and greatest density, or mass below a radius, over every density\n"
                 "profile that meets the radius, mass and moment of inertia, proven in exact arithmetic.",
                 "pondera fit"};
    // The quantities are collected as typed, without number checks at this stage; parseFitRequest
    // judges them together, because which ones are needed depends on the others.
    pondera::fit::FitTexts texts;
    std::string format = "text";
    app.add_option("--radius", texts.radius, "the body's radius R in m")->option_text("R")->required();
    // Kept so that --mean-density can exclude it. The parse refuses both together but does not
    // demand either one.
    auto* mass = app.add_option("--mass", texts.mass, "its mass in kg")->option_text("M");
    app.add_option("--mean-density", texts.meanDensity, "or its mean density in kg/m^3")
        ->option_text("RHO")
        ->excludes(mass);
    app.add_option("--moi", texts.moi, "I / (M R^2), or an interval k - sigma ... k + sigma")
        ->option_text("k[:sigma]")
        ->required();
    app.add_option("--shells", texts.shells, "density constant on N equal shells")->option_text("N");
    app.add_option("--layers", texts.layers, "the classical family: core and mantle (2), under a crust given by --fix (3)")
        ->option_text("2|3");
    app.add_flag("--monotone", texts.monotone, "density never increasing outward");
    app.add_option("--rho-min", texts.rhoMin, "least density anywhere, kg/m^3 (default 0)")->option_text("RHO");
    app.add_option("--rho-max", texts.rhoMax, "greatest density anywhere, kg/m^3")->option_text("RHO");
    // May be repeated, one layer each time. With allow_extra_args(false) each --fix takes a single
    // argument and leaves the next one alone.
    app.add_option("--fix", texts.fixed, "a known layer: density RHO from r1 to r2 (m; R: the surface)")
        ->option_text("r1-r2:RHO")
        ->allow_extra_args(false);
    app.add_option("--rho-mantle", texts.rhoMantle, "with --layers: the mantle's density")->option_text("RHO");
    app.add_option("--core-radius", texts.coreRadius, "with --layers: the core's radius in m")->option_text("r");
    // Set apart from the -G text, so the request has a value to fall back on when -G is not typed.
    texts.defaultGravConstant = layered::kDefaultGravConstant;
    app.add_option("-G,--gravitational-constant", texts.gravConstant,
                   fmt::format("for P(0) (default {})", layered::kDefaultGravConstant))
        ->option_text("G");
    // At least one bound is required, and repeating the option asks for several in one run, each
    // taking a single argument as --fix does.
    app.add_option("--bound", texts.bounds, "rho(r), mass_fraction(r), core_radius, core_density, P(0), band")
        ->option_text("Q")
        ->allow_extra_args(false)
        ->required();
    // No csv here, unlike the commands that use addBodyOptions, which is why the format is a plain
    // string and formatOf is not used.
    app.add_option("--format", format, "default text")->option_text("text|json")->check(CLI::IsMember({"text", "json"}));
    if (const std::optional<int> status = parseCommandLine(app, argc, argv, out)) {
        return *status;
    }
    // Gives either the complete request or one message saying why the texts do not make one.
    const auto request = pondera::fit::parseFitRequest(texts);
    if (const auto* why = std::get_if<std::string>(&request)) {
        complain({"fit: ", *why});
        // The same status as a usage error, since what is wrong lies in the options and not in an
        // input file.
        return 2;
    }
    const auto& fit = std::get<pondera::fit::FitRequest>(request);
    // The answer is built as one string before any of it is written, so an exception during the
    // computation leaves no partial output.
    out.write(format == "json" ? pondera::fit::fitJson(fit) : pondera::fit::fitText(fit));
    // Makes a write error surface here, before success is returned.
    out.flush();
    return 0;
}

}  // namespace pondera::app
