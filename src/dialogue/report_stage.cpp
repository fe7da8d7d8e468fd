/*
 * Lays out labelled values on the shared writer; putValue leaves the record open, so a caller can
 * add more to it or must end it.
 */
#include "dialogue/report_stage.hpp"

namespace pondera {

void putValue(std::string_view label, double value, std::string_view unit) {
    ConsoleWriter& writer = consoleWriter();
    writer.putText(label);
    writer.putScientific(value);
    writer.putText(unit);
}

void writeQueryAnswer(double acceleration, double ratio, double radiusRatio) {
    ConsoleWriter& writer = consoleWriter();
    writer.endRecord();
    putValue("   A(r)=", acceleration, " meters/second/second");
    writer.endRecord();
    // The unit position carries the label of the next number, which puts both ratios on one
    // record.
    putValue("   A(r)/A(R)=", ratio, "  r/R=");
    writer.putScientific(radiusRatio);
    writer.finish();
}

}  // namespace pondera
