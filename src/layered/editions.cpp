#include "layered/editions.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "console/conversion.hpp"
#include "console/io.hpp"
#include "console/writer.hpp"
#include "dialogue/body_model_12.hpp"
#include "dialogue/body_model_20.hpp"
#include "dialogue/table.hpp"
#include "numeric/checked.hpp"
#include "physics/edition12.hpp"
#include "physics/edition20.hpp"

namespace pondera::layered {
namespace {

constexpr std::size_t kEditionTableLimit = kTableSize;

// A failure report ends an edition's run; here it ends only the computation, and its text is kept.
struct ReportWritten {};
std::string reportText;

int keepReport(const char* data, std::size_t size) {
    reportText.append(data, size);
    return 0;
}
std::size_t noInput(char*, std::size_t, int&) { return 0; }
void noComplaint(std::string_view) {}
[[noreturn]] void stopComputing(int) { throw ReportWritten{}; }

// "\r\n? Error: MESSAGE\r\n  Error Code NNNN\r\n" as written by the failure report.
EditionFailure parseReport(std::string_view text) {
    constexpr std::string_view kMessage = "? Error: ";
    constexpr std::string_view kCode = "Error Code";
    EditionFailure failure{std::string(text), 0, {}, 0.0};
    const std::size_t start = text.find(kMessage);
    const std::size_t code = text.find(kCode);
    if (start == std::string_view::npos || code == std::string_view::npos) {
        return failure;  // not a report of the known form: kept whole
    }
    const std::size_t end = text.find("\r\n", start);
    failure.message = std::string(text.substr(start + kMessage.size(), end - start - kMessage.size()));
    std::string_view digits = text.substr(code + kCode.size());
    digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
    std::from_chars(digits.data(), digits.data() + digits.size(), failure.code);
    return failure;
}

struct Operations {
    double (*volume)();
    double (*mass)();
    double (*surface)();
    double (*energy)();
    double (*pressure)();
    double (*accelerationAt)(double);
};

template <class Model>
std::optional<std::string> enterTable(double radius, std::span<const TableEntry> rows) {
    Model& model = bodyModel<Model>;
    model = Model{};
    model.bodyRadius = radius;
    startTable<Model>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (acceptEntry<Model>(rows[i].radius, rows[i].density) == EntryResult::Rejected) {
            return fmt::format("row {}: it answers bad parameter", i + 1);
        }
    }
    finishTable<Model>();
    return std::nullopt;
}

// What the edition computes, in the order its report and queries do; `stage` tells how far it got.
struct Progress {
    const char* stage = "radius";
    double queryRadius = 0.0;
};

void compute(const Operations& ops, double radius, std::span<const double> points, EditionResult& result,
             Progress& progress) {
    result.summary.push_back(radius);
    const auto next = [&](const char* stage, double (*operation)()) {
        progress.stage = stage;
        result.summary.push_back(operation());
    };
    next("volume", ops.volume);
    next("mass", ops.mass);
    next("surface_gravity", ops.surface);
    next("potential_energy", ops.energy);
    next("central_pressure", ops.pressure);
    const double surface = result.summary[3];
    progress.stage = "query";
    for (double r : points) {
        progress.queryRadius = r;
        const double acceleration = ops.accelerationAt(r);
        guardedDivide(acceleration, surface);  // the query answer's ratios, which can fail too
        guardedDivide(r, radius);
        result.gravity.push_back(acceleration);
    }
}

}  // namespace

EditionResult runEdition(int edition, double bodyRadius, std::span<const TableEntry> rows,
                         std::span<const double> points) {
    EditionResult result{edition, std::nullopt, {}, {}, std::nullopt};
    const std::optional<double> radius = bodyRadius;
    if (rows.size() > kEditionTableLimit) {
        result.unavailable = fmt::format("the table has {} rows; it takes at most {}", rows.size(), kEditionTableLimit);
        return result;
    }
    result.unavailable = edition == 12 ? enterTable<BodyModel12>(*radius, rows) : enterTable<BodyModel20>(*radius, rows);
    if (result.unavailable) {
        return result;
    }
    const Operations ops = edition == 12
                               ? Operations{edition12::computeVolume, edition12::computeMass, edition12::computeSurfaceAccel,
                                            edition12::computePotentialEnergy, edition12::computeCentralPressure,
                                            edition12::accelerationAt}
                               : Operations{edition20::computeVolume, edition20::computeMass, edition20::computeSurfaceAccel,
                                            edition20::computePotentialEnergy, edition20::computeCentralPressure,
                                            edition20::accelerationAt};
    const ConsoleIo saved = consoleIo();
    consoleIo() = ConsoleIo{keepReport, noInput, noComplaint, stopComputing, 0};
    consoleWriter() = ConsoleWriter{};
    reportText.clear();
    Progress progress;
    try {
        compute(ops, *radius, points, result, progress);
    } catch (const ReportWritten&) {
        result.failure = parseReport(reportText);
        result.failure->stage = progress.stage;
        result.failure->queryRadius = progress.queryRadius;
    }
    consoleIo() = saved;
    return result;
}

}  // namespace pondera::layered
