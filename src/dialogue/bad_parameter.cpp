/*
 * Text and finish go together here, so callers only choose the next state.
 */
#include "dialogue/bad_parameter.hpp"

#include "console/writer.hpp"

namespace pondera {

void writeBadParameter() {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(" bad parameter");
    writer.finish();
}

}  // namespace pondera
