#pragma once
// The report and query stage: the texts both editions write, and the query state they share.
#include <string_view>

#include "console/reader.hpp"
#include "console/writer.hpp"
#include "model/body_model.hpp"
#include "dialogue/bad_parameter.hpp"
#include "dialogue/state.hpp"
#include "console/failure_report.hpp"
#include "core/edition_report.hpp"

namespace pondera {

// Appends " R=" value " meters" and the like to the current record.
void putValue(std::string_view label, double value, std::string_view unit);

inline void putRadiusRecord(double value) { putValue(" R=", value, " meters"); }
inline void putVolumeRecord(double value) { putValue(" V=", value, " cubic meters"); }
inline void putMassRecord(double value) { putValue(" M=", value, " kg"); }
inline void putSurfaceRecord(double value) { putValue(" A=", value, " meters/second/second (at the surface)"); }
inline void putEnergyRecord(double value) { putValue(" E=", value, " Joules (gravitational potential)"); }
inline void putPressureRecord(double value) { putValue(" P=", value, " Newtons/square-meter (at the center)"); }

void writeQueryAnswer(double acceleration, double ratio, double radiusRatio);

// The query state. The edition names where the typed radius is kept, the divisor of the ratio,
// and its acceleration.
template <class Edition>
State runAskQuery() {
    ConsoleWriter& writer = consoleWriter();
    writer.endRecord();
    writer.putText(" (NO to quit or change D or R) enter r ");
    writer.finishOpen();
    double& radius = Edition::queryRadius();
    if (!consoleReader().readNumbers(radius)) {
        return State::Instructions;
    }
    if (radius < 0.0) {
        writeBadParameter();
        return State::AskQuery;
    }
    const QueryAnswer answer = answerQuery(Edition::accelerationAt(radius), radius, Edition::surfaceAccel(),
                                           bodyModel<typename Edition::Model>.bodyRadius);
    if (answer.failure) {
        reportFailure(*answer.failure);
    }
    writeQueryAnswer(answer.acceleration, answer.ratio, answer.radiusRatio);
    return State::AskQuery;
}

}  // namespace pondera
