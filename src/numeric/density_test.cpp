#include "numeric/density.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pondera {
namespace {

struct TestModel : BodyModelCommon {};

void setTable(const std::vector<std::pair<double, double>>& entries) {
    TestModel& model = bodyModel<TestModel>;
    model.entryCount = static_cast<std::int16_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        model.tableRadius[i] = entries[i].first;
        model.sortedDensity[i] = entries[i].second;
    }
}

double density(double r) { return densityAt<TestModel>(r); }

TEST(DensityAt, InterpolatesLinearlyAndHoldsTheEnds) {
    const struct {
        std::vector<std::pair<double, double>> table;
        std::vector<std::pair<double, double>> radiusAndDensity;
    } cases[] = {
        {{{0, 5519}}, {{-1e9, 5519}, {0, 5519}, {3e6, 5519}, {1e30, 5519}}},
        {{{10, 1}, {20, 2}}, {{5, 1}, {10, 1}, {15, 1.5}, {20, 2}, {25, 2}, {-3, 1}}},
        {{{0, 1}, {5, 2}, {5, 3}, {10, 4}}, {{5, 2}, {2.5, 1.5}, {7.5, 3.5}}},
        {{{0, 1}, {5, 2}, {5, 3}}, {{5, 3}}},
        {{{0, 1}, {0, 2}, {5, 3}}, {{0, 1}, {2.5, 2.5}}},
        {{{0, 10}, {1, 20}, {3, 40}, {7, 0}}, {{1, 20}, {3, 40}, {5, 20}}},
    };
    for (const auto& c : cases) {
        setTable(c.table);
        for (const auto& [r, expected] : c.radiusAndDensity) {
            EXPECT_DOUBLE_EQ(density(r), expected) << "r = " << r;
        }
    }
}

TEST(DensityAt, WithOneEntryIgnoresItsRadius) {
    setTable({{100, 7}});
    EXPECT_EQ(density(0), 7);
    EXPECT_EQ(density(1e300), 7);
}

}  // namespace
}  // namespace pondera
