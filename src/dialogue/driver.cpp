/*
 * Holds the two parts of the state machine that need no edition type: the banner and the prompt
 * for the outside radius. Both write through the shared console writer, and runAskRadius names the
 * state the driver runs next. It is the only way from here into the table stage, and it opens only
 * for a positive radius.
 */
#include "dialogue/driver.hpp"

#include "console/reader.hpp"
#include "dialogue/bad_parameter.hpp"

namespace pondera {

void writeBanner(std::string_view title, bool warnsOfComputingTime) {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(title);
    writer.endRecord();
    for (const char* line : {
             "               spherical body with variable density",
             " written by the PONDERA developers",
             "",
             " A = gravitational acceleration in meters/second/second",
             " D = density of the body in kg/cubic meter",
             " E = potential energy in Joules",
             " P = pressure in Newtons/square-meter",
             " R = outside radius of the body in meters",
             " r = distance from the center of the body in meters",
             "     (r can be inside (r<R) or outside (r>R) the body)",
         }) {
        writer.putText(line);
        writer.endRecord();
    }
    // Kept out of the loop because its record stays open: finish closes it when there is no note,
    // and the note's first endRecord does otherwise.
    writer.putText(" V = total volume of the body in cubic meters");
    if (warnsOfComputingTime) {
        writer.endRecord();
        // The second end of record leaves an empty line before the note.
        writer.endRecord();
        writer.putText(" NOTE: these calculations may take QUITE a while (about");
        writer.endRecord();
        writer.putText("     1 minute on an AT with a math coprocessor or 20");
        writer.endRecord();
        writer.putText("     minutes on a PC without a math coprocessor)!");
    }
    writer.finish();
}

State runAskRadius(double& bodyRadius) {
    ConsoleWriter& writer = consoleWriter();
    writer.endRecord();
    writer.putText(" (NO to quit) enter R ");
    writer.finishOpen();
    // The number is read straight into the model's field, so a failed or refused entry must not
    // lead on to the table stage.
    if (!consoleReader().readNumbers(bodyRadius)) {
        return State::Stopped;
    }
    // Written as a test for acceptance, so zero, negative numbers and NaN all fall through to the
    // message and a new prompt.
    if (bodyRadius > 0.0) {
        return State::Instructions;
    }
    writeBadParameter();
    return State::AskRadius;
}

}  // namespace pondera
