// `pondera figure`: the hydrostatic figure of a body rotating at --omega, to first or second order.
#include <string>

#include <fmt/format.h>

#include "body_options.hpp"
#include "figure/figure_report.hpp"
#include "subcommands.hpp"

namespace pondera::app {

// Upper limit of --profile, enforced by the range check during the parse.
constexpr long kFigureProfileLimit = 100'000;

int runFigure(int argc, char** argv, layered::Output& out) {
    CLI::App app{"The hydrostatic figure of a body rotating at omega, to first order: Clairaut's equation in\n"
                 "Radau's form on the body's exact density and mass. J2 and I are normalised by M R^2.\n"
                 "With --order 2, f and J2 to second order in the rotation, and J4.",
                 "pondera figure"};
    BodyOptions body;
    addBodyOptions(app, body);
    // Kept as text, so that numberIn converts it by the same rules as the check. Zero is accepted,
    // a body at rest, whereas --gm must be above 0.
    std::string omega;
    std::optional<std::string> gm;
    // Stays 0 when --profile is not given, since the range check refuses a typed 0; the request
    // then asks for no profile points.
    long profile = 0;
    int order = 1;
    app.add_option("--omega", omega, "the rate of rotation, rad/s (Earth's: 7.292115e-5)")
        ->option_text("W")
        ->required()
        ->check([](const std::string& text) { return numberProblem(text, false); });
    app.add_option("--gm", gm, "G M in m^3/s^2 (default: G times the body's mass)")
        ->option_text("GM")
        ->check([](const std::string& text) { return numberProblem(text, true); });
    app.add_option("--profile", profile, "also eps(r) and eta(r) at N+1 evenly spaced radii from 0 to R")
        ->option_text("N")
        ->check(CLI::Range(1L, kFigureProfileLimit));
    app.add_option("--order", order, "1 (the default) or 2: f and J2 to second order, and J4")
        ->option_text("N")
        ->check(CLI::Range(1, 2));
    // A status here means help, version or a usage error, and nothing is left to compute.
    if (const auto status = parseCommandLine(app, argc, argv, out)) {
        return *status;
    }
    const auto prepared = preparedBody(body);
    // preparedBody has already told the reason on standard error, so just the status is set.
    if (!prepared) {
        return 1;
    }
    figure::FigureRequest request;
    request.omega = numberIn(omega);
    // Left unset without --gm, which leaves the product of G and the body's mass to be used.
    if (gm) {
        request.gm = numberIn(*gm);
    }
    // The value is 0 or from 1 to the limit, so the cast to an unsigned type cannot wrap.
    request.profilePoints = static_cast<std::size_t>(profile);
    request.order = order;
    const auto report = figure::figureOf(*prepared, request);
    if (const auto* problem = std::get_if<std::string>(&report)) {
        layered::complain({*problem});
        return 1;
    }
    figure::writeFigure(out, formatOf(body), std::get<figure::FigureReport>(report));
    return 0;
}

}  // namespace pondera::app
