#include "subcommands.hpp"

#include <array>

namespace pondera::app {

// A subcommand is a file of its own defining its run function, and one entry here:
// {"figure", "the hydrostatic figure ...", runFigure}.
std::span<const Subcommand> subcommands() {
    static constexpr Subcommand kFigure{"figure", "the hydrostatic figure of a rotating body: flattening, J2", runFigure};
    static constexpr Subcommand kLove{"love", "the static elastic Love numbers h, k, l of a body", runLove};
#ifdef PONDERA_FIT
    static constexpr Subcommand kFit{"fit", "which interiors fit a radius, mass and moment of inertia", runFit};
    static constexpr std::array kSubcommands{kFigure, kLove, kFit};
#else
    static constexpr std::array kSubcommands{kFigure, kLove};
#endif
    return kSubcommands;
}

}  // namespace pondera::app
