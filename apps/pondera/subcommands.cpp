#include "subcommands.hpp"

#include <array>

namespace pondera::app {

// A subcommand is a file of its own defining its run function, and one entry here:
// {"figure", runFigure}.
std::span<const Subcommand> subcommands() {
    static constexpr std::array<Subcommand, 2> kSubcommands{{{"figure", runFigure}, {"love", runLove}}};
    return kSubcommands;
}

}  // namespace pondera::app
