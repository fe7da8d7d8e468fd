/*
 * Runs whole editions through runEdition and checks where they stop and what they keep. The cases
 * cover the refusals before any computing, failures in the report and at a query, the effect of
 * the typed order on the mass, and the wording of each refusal. They go through the public
 * functions only, so the shared body model is refilled by each run that reaches it.
 */
#include "core/edition.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pondera {
namespace {

// One run and its expected end. `stage` is compared only when a failure is expected; elsewhere
// Stage::volume just fills the place.
struct Case {
    const char* name;
    Edition edition;
    double radius;
    std::vector<EditionEntry> entries;
    std::vector<double> queries;
    Refusal refusal;
    int reportedQuantities;
    std::size_t answeredQueries;
    std::optional<FailureKind> failure;
    Stage stage;
};

// Refusals, and failures where they arise: the same stages the programs stop at.
TEST(RunEdition, StopsWhereTheProgramStops) {
    // Its cube would be 1e600, far above the largest double of about 1.8e308, while the radius
    // itself is finite and passes the radius check.
    const double huge = 1e200;
    const Case cases[] = {
        {"ordinary", Edition::v20, 6.371e6, {{0, 5519}}, {3e6, 2e7}, Refusal::none, 5, 2, std::nullopt, Stage::volume},
        {"radius 0", Edition::v12, 0.0, {{0, 5519}}, {}, Refusal::radius, 0, 0, std::nullopt, Stage::volume},
        {"entry beyond R", Edition::v20, 10, {{0, 1}, {11, 1}}, {}, Refusal::entry, 0, 0, std::nullopt, Stage::volume},
        {"negative density", Edition::v12, 10, {{0, -1}}, {}, Refusal::entry, 0, 0, std::nullopt, Stage::volume},
        {"empty", Edition::v20, 10, {}, {}, Refusal::emptyTable, 0, 0, std::nullopt, Stage::volume},
        {"21 entries", Edition::v20, 10, std::vector<EditionEntry>(21, {1, 1}), {}, Refusal::tooManyEntries, 0, 0,
         std::nullopt, Stage::volume},
        // The cube of the radius overflows before anything else.
        {"R = 1e200", Edition::v12, huge, {{0, 1}}, {}, Refusal::none, 0, 0, FailureKind::Overflow, Stage::volume},
        // Zero density: edition 2.0 divides by the zero mass in its energy integrand, edition 1.2 only
        // in the query's ratio, at the first query.
        {"zero density 2.0", Edition::v20, 10, {{0, 0}}, {5}, Refusal::none, 3, 0, FailureKind::InvalidOperation,
         Stage::potentialEnergy},
        {"zero density 1.2", Edition::v12, 10, {{0, 0}}, {5, 6}, Refusal::none, 5, 0, FailureKind::InvalidOperation,
         Stage::query},
    };
    for (const Case& c : cases) {
        const EditionRun run = runEdition(c.edition, c.radius, c.entries, c.queries);
        EXPECT_EQ(run.refusal, c.refusal) << c.name;
        EXPECT_EQ(run.reportedQuantities, c.reportedQuantities) << c.name;
        EXPECT_EQ(run.accelerations.size(), c.answeredQueries) << c.name;
        // An ASSERT, because the lines below dereference the failure and must not run without one.
        ASSERT_EQ(run.failure.has_value(), c.failure.has_value()) << c.name;
        if (c.failure) {
            EXPECT_EQ(run.failure->kind, *c.failure) << c.name;
            EXPECT_EQ(run.failure->stage, c.stage) << c.name;
        }
    }
}

TEST(RunEdition, FailureCarriesItsQueryAndTheReportThatIsPrinted) {
    const double queries[] = {4.0};
    // Zero density leaves a surface acceleration of 0, so all five quantities succeed and the
    // ratio at r = 4 is 0/0, the invalid operation with code 2136.
    const EditionRun run = runEdition(Edition::v12, 10, std::vector<EditionEntry>{{0, 0}}, queries);
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(run.failure->queryRadius, 4.0);
    EXPECT_EQ(run.failure->code(), 2136);
    EXPECT_EQ(run.failure->stage, Stage::query);
    EXPECT_EQ(run.failure->name(), "invalid_operation");
    // The report carries its own CR LF at both ends, so a front end can print it as it is.
    EXPECT_EQ(run.failure->report(), "\r\n? Error: REAL Indefinite (uninitialized or previous error)\r\n  Error Code 2136\r\n");
}

// The entries as typed: the table stage's own ordering of equal radii decides the body. pndr20
// prints M= 6.074D+02 for this table.
TEST(RunEdition, TakesTheEntriesInTheOrderTyped) {
    const std::vector<EditionEntry> typed = {{2, 10}, {1, 20}, {1, 30}};
    const EditionRun run = runEdition(Edition::v20, 2, typed, {});
    EXPECT_NEAR(run.report.mass, 6.074e2, 0.05e2);
    const std::vector<EditionEntry> swapped = {{2, 10}, {1, 30}, {1, 20}};
    // Only the two entries at r = 1 have changed places. A table stage that ordered equal radii by
    // density would give both runs the same mass.
    EXPECT_NE(runEdition(Edition::v20, 2, swapped, {}).report.mass, run.report.mass);
}

// Each refusal in the words every front end shows.
TEST(RunEdition, NamesWhyItComputesNothing) {
    // One entry more than the 20 an edition takes; each is valid alone, so only the count can be
    // the reason.
    const std::vector<EditionEntry> tooMany(21, EditionEntry{1, 1});
    // The first entry is accepted and the second refused, which shows that index 1 is worded as
    // row 2.
    const std::vector<EditionEntry> negative = {{0, 1}, {1, -1}};
    struct Case {
        double radius;
        std::vector<EditionEntry> entries;
        const char* reason;
    };
    const Case cases[] = {
        {10, {{0, 1}}, ""},
        {-1, {{0, 1}}, "it answers bad parameter to R"},
        {10, negative, "row 2: it answers bad parameter"},
        {10, {}, "the table is empty: it asks for R again"},
        {10, tooMany, "the table has 21 rows; it takes at most 20"},
    };
    for (const Case& c : cases) {
        // A computed run must give the empty reason, so the first case guards against wording a
        // refusal where there is none.
        EXPECT_EQ(refusalReason(runEdition(Edition::v20, c.radius, c.entries, {})), c.reason) << c.reason;
    }
}

}  // namespace
}  // namespace pondera
