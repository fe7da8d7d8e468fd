#include "dialogue/dialogue12.hpp"

#include "dialogue/body_model_12.hpp"
#include "dialogue/driver.hpp"
#include "dialogue/report.hpp"
#include "dialogue/session_reset.hpp"
#include "physics/edition12.hpp"

namespace pondera {
namespace {

// Edition 1.2 prints each value as soon as it has it: its integrals take long.
struct Report12 {
    double volume = 0.0;
    double mass = 0.0;
    double surfaceAccel = 0.0;
    double energy = 0.0;
    double pressure = 0.0;
};
Report12 report;

struct Dialogue12 {
    using Model = BodyModel12;
    static constexpr std::string_view kProgramName = "pndr12";
    static constexpr std::string_view kTitle = " PONDERA/V1.2: internal and external gravity due to a";
    static constexpr bool kWarnsOfComputingTime = true;

    static State runReport() {
        ConsoleWriter& writer = consoleWriter();
        writer.endRecord();
        putRadiusRecord(bodyModel<Model>.bodyRadius);
        writer.finish();
        report.volume = edition12::computeVolume();
        putVolumeRecord(report.volume);
        writer.finish();
        report.mass = edition12::computeMass();
        putMassRecord(report.mass);
        writer.finish();
        report.surfaceAccel = edition12::computeSurfaceAccel();
        putSurfaceRecord(report.surfaceAccel);
        writer.finish();
        report.energy = edition12::computePotentialEnergy();
        putEnergyRecord(report.energy);
        writer.finish();
        report.pressure = edition12::computeCentralPressure();
        putPressureRecord(report.pressure);
        writer.finish();
        return State::AskQuery;
    }

    static double& queryRadius() { return bodyModel<Model>.fieldRadius; }
    static double surfaceAccel() { return report.surfaceAccel; }
    static double accelerationAt(double r) { return edition12::accelerationAt(r); }
};

}  // namespace

void runDialogue12() { runDialogue<Dialogue12>(); }

void resetDialogue12() {
    report = {};
    resetSession<BodyModel12>();
}

}  // namespace pondera
