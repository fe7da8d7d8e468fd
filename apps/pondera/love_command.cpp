// `pondera love`: the static elastic Love numbers of a body whose model gives vp and vs.
#include <string>

#include "body_options.hpp"
#include "figure/figure_report.hpp"
#include "subcommands.hpp"

namespace pondera::app {

int runLove(int argc, char** argv, layered::Output& out) {
    CLI::App app{"The static elastic Love numbers h, k, l (tidal) or h', k', l' (load) of degree n of a spherical,\n"
                 "non-rotating, elastic, isotropic body: its model must give vp and vs in every layer.",
                 "pondera love"};
    BodyOptions body;
    addBodyOptions(app, body);
    // Used when --degree is not given; the range check keeps a typed degree between 2 and
    // kMaxLoveDegree.
    int degree = 2;
    bool tidal = false;
    bool load = false;
    std::string ocean = "crust";
    app.add_option("--degree", degree, "the degree n (default 2)")
        ->option_text("n")
        ->check(CLI::Range(2, figure::kMaxLoveDegree));
    // The variable is not read later: tidal is what results without --load. The flag lets the
    // choice be spelled out, and its handle lets --load exclude it, so giving both is a usage
    // error.
    auto* tidalFlag = app.add_flag("--tidal", tidal, "the tidal numbers h, k, l (the default)");
    app.add_flag("--load", load, "the load numbers h', k', l'")->excludes(tidalFlag);
    app.add_option("--ocean", ocean,
                   "a fluid top layer: crust (the solid layer below it takes its place; the default), fluid (kept, "
                   "in equilibrium), as-is")
        ->option_text("crust|fluid|as-is")
        ->check(CLI::IsMember({"crust", "fluid", "as-is"}));
    if (const auto status = parseCommandLine(app, argc, argv, out)) {
        return *status;
    }
    const auto prepared = preparedBody(body);
    // The message has been printed by preparedBody; status 1 tells an unusable body from a wrong
    // command line, which gives 2.
    if (!prepared) {
        return 1;
    }
    // oceanNamed is dereferenced without a test, which relies on the membership check above: a
    // name added there must be known to oceanNamed as well.
    const auto report = figure::loveOf(*prepared, degree, load ? figure::LoveKind::load : figure::LoveKind::tidal,
                                       *figure::oceanNamed(ocean));
    // A text in place of the report is the reason there are no numbers, and nothing has been
    // written to the output by then.
    if (const auto* problem = std::get_if<std::string>(&report)) {
        layered::complain({*problem});
        return 1;
    }
    figure::writeLove(out, formatOf(body), std::get<figure::LoveReport>(report));
    return 0;
}

}  // namespace pondera::app
