#pragma once
// The options of `pondera figure` and `pondera love` that say which body: a file or a built-in
// model, its format, a two-column table's units, and G; with the parsing both share.
#include <optional>
#include <string>
#include <variant>

#include <CLI/CLI.hpp>

#include "layered/output.hpp"
#include "layered/preparation.hpp"
#include "layered/stream.hpp"

namespace pondera::app {

struct BodyOptions {
    std::string file = "-";
    std::optional<std::string> builtin;
    std::optional<std::string> format;
    std::string lengthUnit = "m";
    std::string densityUnit = "kg/m3";
    std::optional<std::string> gravity;
    std::string output = "text";
};

// Adds --length-unit (described by `lengthHelp`) and --density-unit.
void addUnitOptions(CLI::App& app, std::string& lengthUnit, std::string& densityUnit,
                    const std::string& lengthHelp);

// Adds MODEL, --model, --input-format, --length-unit, --density-unit, -G and --format.
void addBodyOptions(CLI::App& app, BodyOptions& options);

// A number as the editions read it, or why not: above 0 (`positive`) or 0 or more.
std::string numberProblem(const std::string& text, bool positive);
double numberIn(const std::string& text);

// Parses the command line: nothing to do further (help, version, a usage error) gives the exit
// status.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv, layered::Output& out);

// The body prepared, its warnings and error told on standard error; nothing after an error.
std::optional<layered::PreparedBody> preparedBody(const BodyOptions& options);

layered::Format formatOf(const BodyOptions& options);

}  // namespace pondera::app
