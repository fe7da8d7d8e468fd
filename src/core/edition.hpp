#pragma once
// Pondera's core as every front end sees it: an edition run on a body radius, a table of up to
// 20 (r, D) pairs and some query radii, with its results as values. The dialogues compute through
// the same quantity operations (physics/edition12.hpp, physics/edition20.hpp) and print these
// values; pondera, the Python module and the page take them as they are.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/edition_report.hpp"
#include "model/body_model.hpp"

namespace pondera {

// What the front ends need of the body model: the most entries an edition takes, and the editions'
// G (kTableSize and kEditionGravConstant, from model/body_model.hpp through this header).

// Why an edition does not compute at all: its dialogue answers "bad parameter" to the radius or to
// the entry at `refusedEntry` (as it would to a value no typed number gives: not finite), the
// table is empty (the dialogue asks for R again), or it has more entries than the edition takes.
enum class Refusal { none, radius, entry, emptyTable, tooManyEntries };

struct EditionRun {
    Edition edition = Edition::v12;
    std::size_t entryCount = 0;  // the entries it was given
    Refusal refusal = Refusal::none;
    std::size_t refusedEntry = 0;
    EditionReport report;
    int reportedQuantities = 0;         // how many of volume .. centralPressure were computed
    std::vector<double> accelerations;  // A(q) for each query, as far as the edition got
    std::optional<EditionFailure> failure;
};

// The edition's dialogue with the radius, the entries in the order typed and then each query: the
// same validation, the same ordering of the table, the same bits. The run stops at the first
// failure, as the program does. The two editions share one body model, so runs are serialised.
EditionRun runEdition(Edition edition, double radius, std::span<const EditionEntry> entries,
                      std::span<const double> queries);

// Why the edition computes nothing, as every front end words it ("row 3: it answers bad
// parameter"); empty for a run it computed.
std::string refusalReason(const EditionRun& run);
// "the table has 21 rows; it takes at most 20"
std::string tooManyEntries(std::size_t count);

// The program's name for an edition: "pndr12", "pndr20".
std::string_view editionProgram(Edition edition);

// The report's values in its order, the radius first, as far as the edition got.
std::vector<double> reportedValues(const EditionRun& run);

// The values as the edition would give them with G = `gravConstant` in place of its own
// (kEditionGravConstant): those proportional to G (surface gravity, potential energy, central
// pressure; every A(q)) scaled by gravConstant / kEditionGravConstant. Every front end that
// offers another G for the editions asks here.
std::vector<double> reportedValues(const EditionRun& run, double gravConstant);
std::vector<double> accelerations(const EditionRun& run, double gravConstant);

}  // namespace pondera
