/*
 * Computes and prints the report in groups: radius with volume, mass with surface acceleration,
 * then energy and pressure singly. Mass and surface acceleration are read back from the body
 * model, while the other results go to report20. The query state takes its divisor from the model
 * too, so it depends on runReport having gone through first.
 */
#include "dialogue/dialogue20.hpp"

#include "model/body_model_20.hpp"
#include "dialogue/driver.hpp"
#include "dialogue/report_stage.hpp"
#include "physics/edition20.hpp"

namespace pondera {
namespace {

Report20& report = report20;

struct Dialogue20 {
    using Model = BodyModel20;
    static constexpr std::string_view kProgramName = "pndr20";
    static constexpr std::string_view kTitle = " PONDERA/V2.0: internal and external gravity due to a";
    static constexpr bool kWarnsOfComputingTime = false;

    static State runReport() {
        ConsoleWriter& writer = consoleWriter();
        // A reference, so the records below see the values the model holds after the computations;
        // a copy taken here would show the earlier ones.
        const Model& model = bodyModel<Model>;
        // Computed before anything is written, so the R and V records go out together under one
        // finish.
        report.volume = valueOrReport(edition20::computeVolume());
        writer.endRecord();
        putRadiusRecord(model.bodyRadius);
        writer.endRecord();
        putVolumeRecord(report.volume);
        writer.finish();
        // The results of these two calls are not used directly: M and A(R) are printed from the
        // model, so both calls have to come before those records.
        valueOrReport(edition20::computeMass());
        valueOrReport(edition20::computeSurfaceAccel());
        putMassRecord(model.bodyMass);
        writer.endRecord();
        putSurfaceRecord(model.surfaceAccel);
        writer.finish();
        report.potentialEnergy = valueOrReport(edition20::computePotentialEnergy());
        putEnergyRecord(report.potentialEnergy);
        writer.finish();
        report.centralPressure = valueOrReport(edition20::computeCentralPressure());
        putPressureRecord(report.centralPressure);
        writer.finish();
        return State::AskQuery;
    }

    static double& queryRadius() { return report20.queryRadius; }
    static double surfaceAccel() { return bodyModel<Model>.surfaceAccel; }
    static Outcome accelerationAt(double r) { return edition20::accelerationAt(r); }
};

}  // namespace

void runDialogue20() { runDialogue<Dialogue20>(); }

}  // namespace pondera
