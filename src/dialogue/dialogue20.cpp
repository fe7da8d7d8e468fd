#include "dialogue/dialogue20.hpp"

#include "dialogue/body_model_20.hpp"
#include "dialogue/driver.hpp"
#include "dialogue/report.hpp"
#include "dialogue/session_reset.hpp"
#include "physics/edition20.hpp"

namespace pondera {
namespace {

// Edition 2.0 keeps M and A(R) in the record; the driver holds the rest.
struct Report20 {
    double volume = 0.0;
    double energy = 0.0;
    double pressure = 0.0;
};
Report20 report;
// The radius typed at the query prompt: this edition keeps it outside the record.
double heldQueryRadius = 0.0;

struct Dialogue20 {
    using Model = BodyModel20;
    static constexpr std::string_view kProgramName = "pndr20";
    static constexpr std::string_view kTitle = " PONDERA/V2.0: internal and external gravity due to a";
    static constexpr bool kWarnsOfComputingTime = false;

    static State runReport() {
        ConsoleWriter& writer = consoleWriter();
        const Model& model = bodyModel<Model>;
        report.volume = edition20::computeVolume();
        writer.endRecord();
        putRadiusRecord(model.bodyRadius);
        writer.endRecord();
        putVolumeRecord(report.volume);
        writer.finish();
        edition20::computeMass();
        edition20::computeSurfaceAccel();
        putMassRecord(model.bodyMass);
        writer.endRecord();
        putSurfaceRecord(model.surfaceAccel);
        writer.finish();
        report.energy = edition20::computePotentialEnergy();
        putEnergyRecord(report.energy);
        writer.finish();
        report.pressure = edition20::computeCentralPressure();
        putPressureRecord(report.pressure);
        writer.finish();
        return State::AskQuery;
    }

    static double& queryRadius() { return heldQueryRadius; }
    static double surfaceAccel() { return bodyModel<Model>.surfaceAccel; }
    static double accelerationAt(double r) { return edition20::accelerationAt(r); }
};

}  // namespace

void runDialogue20() { runDialogue<Dialogue20>(); }

void resetDialogue20() {
    report = {};
    heldQueryRadius = 0.0;
    resetSession<BodyModel20>();
}

}  // namespace pondera
