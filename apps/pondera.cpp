// pondera: the exact gravity of a layered body from its density table, with the editions' error.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "layered/editions.hpp"
#include "layered/layered_body.hpp"
#include "layered/output.hpp"
#include "layered/table_text.hpp"
#include "portable/from_chars.hpp"

namespace {

using namespace pondera::layered;

constexpr long kProfileLimit = 10'000'000;

struct Options {
    std::string table = "-";
    std::optional<std::string> radius;  // as typed, for the editions
    double gravConstant = kEditionsGravConstant;
    bool codata = false;
    std::vector<std::string> atTexts;
    std::optional<long> profile;
    bool compare = false;
    std::string format = "text";
};

int failInput(const std::string& source, std::size_t line, const std::string& message) {
    if (line == 0) {
        fmt::print(stderr, "pondera: {}: {}\n", source, message);
    } else {
        fmt::print(stderr, "pondera: {}:{}: {}\n", source, line, message);
    }
    return 1;
}

// A finite number that is the whole text, or nothing.
std::optional<double> finite(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = pondera::fromChars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> positive(const std::string& text) {
    const std::optional<double> value = finite(text);
    return value && *value > 0.0 ? value : std::nullopt;
}

// "r[,r...]" as radii, each finite and 0 or more; nothing when one is not.
std::optional<std::vector<double>> radiiIn(const std::string& text) {
    std::vector<double> radii;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::optional<double> value = finite(text.substr(start, comma - start));
        if (!value || *value < 0.0) {
            return std::nullopt;
        }
        radii.push_back(*value);
        if (comma == std::string::npos) {
            return radii;
        }
        start = comma + 1;
    }
}

std::vector<double> radiiOf(const Options& options, double bodyRadius) {
    std::vector<double> radii;
    for (const std::string& text : options.atTexts) {
        const std::vector<double> some = *radiiIn(text);  // checked when the options were read
        radii.insert(radii.end(), some.begin(), some.end());
    }
    if (options.profile) {
        const long n = *options.profile;
        for (long i = 0; i <= n; ++i) {
            radii.push_back(i == n ? bodyRadius : bodyRadius * (static_cast<double>(i) / static_cast<double>(n)));
        }
    }
    return radii;
}

int run(const Options& options) {
    const std::string source = options.table == "-" ? "standard input" : options.table;
    std::ifstream file;
    if (options.table != "-") {
        file.open(options.table, std::ios::binary);
        if (!file) {
            return failInput(source, 0, "cannot be opened");
        }
    }
    auto read = readTable(options.table == "-" ? std::cin : file);
    if (const auto* error = std::get_if<TableError>(&read)) {
        return failInput(source, error->line, error->message);
    }
    auto rows = std::get<std::vector<TableRow>>(std::move(read));

    std::string radiusText;
    double bodyRadius = 0.0;
    if (options.radius) {
        radiusText = *options.radius;
        bodyRadius = *positive(radiusText);  // checked when the options were read
    } else {
        const auto outer = std::max_element(rows.begin(), rows.end(), [](const TableRow& a, const TableRow& b) {
            return a.entry.radius < b.entry.radius;
        });
        if (!(outer->entry.radius > 0.0)) {
            return failInput(source, 0, "every radius is 0: give the body's radius with -R");
        }
        radiusText = outer->radiusText;
        bodyRadius = outer->entry.radius;
    }
    auto ordered = orderTable(std::move(rows), bodyRadius);
    if (const auto* error = std::get_if<TableError>(&ordered)) {
        return failInput(source, error->line, error->message);
    }
    rows = std::get<std::vector<TableRow>>(std::move(ordered));

    std::vector<TableEntry> entries;
    for (const TableRow& row : rows) {
        entries.push_back(row.entry);
    }
    const double gravConstant = options.codata ? kCodataGravConstant : options.gravConstant;
    const LayeredBody body(entries, bodyRadius, gravConstant);
    Report report{gravConstant, body.summary(), {}, {}};
    const std::vector<double> radii = radiiOf(options, bodyRadius);
    for (double r : radii) {
        report.points.push_back(body.at(r));
    }
    for (double value : {report.exact.volume, report.exact.mass, report.exact.potentialEnergy,
                         report.exact.centralPressure}) {
        if (!std::isfinite(value)) {
            return failInput(source, 0, "the body's quantities leave the range of a double");
        }
    }
    if (options.compare) {
        for (int edition : {12, 20}) {
            report.editions.push_back(runEdition(edition, radiusText, rows, radii));
        }
    }
    if (options.format == "json") {
        writeJson(std::cout, report);
    } else if (options.format == "csv") {
        writeCsv(std::cout, report);
    } else {
        writeText(std::cout, report);
    }
    std::cout.flush();
    if (!std::cout) {
        std::perror("pondera: write error");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Exact gravity of a spherical body whose density is linear in r between table radii,\n"
                 "with the error of the pndr12 and pndr20 editions beside it.",
                 "pondera"};
    Options options;
    app.add_option("TABLE", options.table,
                   "lines \"r D\" (radius in m, density in kg/m^3; blanks, tabs or one comma between; '#' starts "
                   "a comment); '-' or none: standard input. Repeated radii make a jump, in the order given")
        ->option_text("FILE");
    const auto positiveNumber = [](const std::string& text) {
        return positive(text) ? std::string() : std::string("must be a positive number");
    };
    app.add_option("-R,--radius", options.radius, "outside radius in m (default: the largest table radius)")
        ->option_text("R")
        ->check(positiveNumber);
    auto* gravity = app.add_option("-G,--gravitational-constant", options.gravConstant,
                                   "default 6.6372e-11, the editions' value")
                        ->option_text("G")
                        ->check(positiveNumber);
    app.add_flag("--codata", options.codata, "G = 6.67430e-11")->excludes(gravity);
    app.add_option("--at", options.atTexts, "also g(r) and P(r) at these radii")
        ->option_text("r[,r...]")
        ->allow_extra_args(false)
        ->check([](const std::string& text) {
            return radiiIn(text) ? std::string() : std::string("must be numbers, 0 or more, separated by commas");
        });
    app.add_option("--profile", options.profile, "r, density, m(r), g(r), P(r) at N+1 evenly spaced radii from 0 to R")
        ->option_text("N")
        ->check(CLI::Range(1L, kProfileLimit));
    app.add_flag("--compare", options.compare, "each edition's value beside the exact one, with the error");
    app.add_option("--format", options.format, "default text")
        ->option_text("text|csv|json")
        ->check(CLI::IsMember({"text", "csv", "json"}));
    app.set_version_flag("--version", std::string("pondera ") + PONDERA_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return 2;
    }
    return run(options);
}
