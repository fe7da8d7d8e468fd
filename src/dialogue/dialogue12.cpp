/*
 * Computes and prints the report one quantity at a time, finishing each record before the next
 * computation starts, so the user sees progress during the long integrals. The results stay in
 * report12, and the query state later divides by the surface acceleration kept there. The report
 * must therefore have run before a query is answered, which the driver's order of states ensures.
 */
#include "dialogue/dialogue12.hpp"

#include "model/body_model_12.hpp"
#include "dialogue/driver.hpp"
#include "dialogue/report_stage.hpp"
#include "physics/edition12.hpp"

namespace pondera {
namespace {

// An alias, not a copy: what runReport stores is what resetting or reading report12 elsewhere
// sees.
EditionReport& report = report12;

struct Dialogue12 {
    using Model = BodyModel12;
    static constexpr std::string_view kProgramName = "pndr12";
    static constexpr std::string_view kTitle = " PONDERA/V1.2: internal and external gravity due to a";
    static constexpr bool kWarnsOfComputingTime = true;

    static State runReport() {
        ConsoleWriter& writer = consoleWriter();
        writer.endRecord();
        // The radius goes out before the first computation, so something is on the screen while
        // the volume is worked out.
        putRadiusRecord(bodyModel<Model>.bodyRadius);
        writer.finish();
        report.volume = valueOrReport(edition12::computeVolume());
        putVolumeRecord(report.volume);
        writer.finish();
        report.mass = valueOrReport(edition12::computeMass());
        putMassRecord(report.mass);
        writer.finish();
        report.surfaceAccel = valueOrReport(edition12::computeSurfaceAccel());
        putSurfaceRecord(report.surfaceAccel);
        writer.finish();
        report.potentialEnergy = valueOrReport(edition12::computePotentialEnergy());
        putEnergyRecord(report.potentialEnergy);
        writer.finish();
        report.centralPressure = valueOrReport(edition12::computeCentralPressure());
        putPressureRecord(report.centralPressure);
        writer.finish();
        return State::AskQuery;
    }

    // Handed out by reference because the query state reads the typed number straight into the
    // body model.
    static double& queryRadius() { return bodyModel<Model>.fieldRadius; }
    static double surfaceAccel() { return report.surfaceAccel; }
    static Outcome accelerationAt(double r) { return edition12::accelerationAt(r); }
};

}  // namespace

void runDialogue12() { runDialogue<Dialogue12>(); }

}  // namespace pondera
