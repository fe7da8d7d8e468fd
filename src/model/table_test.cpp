/*
 * Checks the sort on bare arrays first, then the entry calls on a body model. Those later tests
 * share one model and the global cursor, so each sets bodyRadius and calls startTable before
 * entering pairs. Expected entry numbers count from 1.
 */
#include "model/table.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pondera {
namespace {

// A type of its own gives these tests their own bodyModel instance.
struct TestModel : BodyModelCommon {};

TEST(SortEntries, OrdersRadiiAndCarriesTheEntryNumbers) {
    const struct {
        std::vector<double> radii;
        std::vector<double> sorted;
        // In {1, 2, 1, 1} the gap of 2 swaps entries 2 and 4, which puts 4 ahead of 3; the gap of
        // 1 then moves nothing.
        std::vector<std::int16_t> order;
    } cases[] = {
        {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
        {{4, 3, 2, 1}, {1, 2, 3, 4}, {4, 3, 2, 1}},
        // Equal radii: the chains of a pass with a gap above 1 move independently.
        {{5, 1, 1, 0}, {0, 1, 1, 5}, {4, 3, 2, 1}},
        {{1, 2, 1, 1}, {1, 1, 1, 2}, {1, 4, 3, 2}},
        {{1, 2, 1, 2}, {1, 1, 2, 2}, {1, 3, 2, 4}},
        {{0.0, -0.0}, {0.0, -0.0}, {1, 2}},
        {{2, 2, 2, 2, 2, 2, 2, 1, 1, 1}, {1, 1, 1, 2, 2, 2, 2, 2, 2, 2}, {8, 9, 10, 2, 1, 6, 7, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        std::vector<double> radii = c.radii;
        std::vector<std::int16_t> order(radii.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = static_cast<std::int16_t>(i + 1);
        }
        sortEntries(radii.data(), order.data(), static_cast<std::int16_t>(radii.size()));
        EXPECT_EQ(radii, c.sorted);
        // Ties look alike among the radii, and 0.0 equals -0.0, so only the entry numbers reveal a
        // changed tie order.
        EXPECT_EQ(order, c.order);
    }
}

TEST(AcceptEntry, ChecksTheRangesAndFillsTheTable) {
    TestModel& model = bodyModel<TestModel>;
    model.bodyRadius = 100;
    startTable(bodyModel<TestModel>);
    EXPECT_EQ(acceptEntry(bodyModel<TestModel>, 100, 0), EntryResult::Accepted);
    EXPECT_EQ(acceptEntry(bodyModel<TestModel>, 0, 0), EntryResult::Accepted);
    for (auto [r, d] : {std::pair{100.000001, 1.0}, {-1.0, 1.0}, {5.0, -0.5}}) {
        EXPECT_EQ(acceptEntry(bodyModel<TestModel>, r, d), EntryResult::Rejected) << r << ',' << d;
    }
    EXPECT_EQ(model.entryCount, 2);
    // Two entries are in and the rejected pairs used no number, so k matches the entry number up
    // to 19.
    for (int k = 3; k < 20; ++k) {
        EXPECT_EQ(acceptEntry(bodyModel<TestModel>, k, k), EntryResult::Accepted);
    }
    EXPECT_EQ(acceptEntry(bodyModel<TestModel>, 50, 1), EntryResult::Full);
    EXPECT_EQ(model.entryCount, 20);
}

TEST(FinishTable, SortsAndPicksTheDensitiesOfTheOrderedEntries) {
    TestModel& model = bodyModel<TestModel>;
    model.bodyRadius = 10;
    startTable(bodyModel<TestModel>);
    // Finishing an empty table leaves the cursor at 1, so pairs can follow without another
    // startTable.
    EXPECT_FALSE(finishTable(bodyModel<TestModel>));
    acceptEntry(bodyModel<TestModel>, 3, 30);
    acceptEntry(bodyModel<TestModel>, 1, 10);
    acceptEntry(bodyModel<TestModel>, 2, 20);
    ASSERT_TRUE(finishTable(bodyModel<TestModel>));
    EXPECT_EQ(model.sortedDensity[0], 10);
    EXPECT_EQ(model.sortedDensity[1], 20);
    EXPECT_EQ(model.sortedDensity[2], 30);
    EXPECT_EQ(model.enteredDensity[0], 30);  // the typed order is kept
}

}  // namespace
}  // namespace pondera
