#include "subcommands.hpp"

#include <array>

namespace pondera::app {

// A subcommand is a file of its own defining its run function, and one entry here:
// {"figure", runFigure}.
std::span<const Subcommand> subcommands() {
#ifdef PONDERA_FIT
    static constexpr std::array kSubcommands{Subcommand{"figure", runFigure}, Subcommand{"love", runLove},
                                             Subcommand{"fit", runFit}};
#else
    static constexpr std::array kSubcommands{Subcommand{"figure", runFigure}, Subcommand{"love", runLove}};
#endif
    return kSubcommands;
}

}  // namespace pondera::app
