#include "numeric/density.hpp"

#include "numeric/checked.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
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

// The profile's own definition: the straight upward search for the first interval holding r.
double linearSearchDensity(double r) {
    const TestModel& model = bodyModel<TestModel>;
    const int n = model.entryCount;
    const auto& radius = model.tableRadius;
    const auto& d = model.sortedDensity;
    if (n <= 1 || r <= radius[0]) {
        return d[0];
    }
    if (r >= radius[n - 1]) {
        return d[n - 1];
    }
    int i = 1;
    while (!(radius[i - 1] <= r && r <= radius[i])) {
        ++i;
    }
    return d[i - 1] + ((d[i] - d[i - 1]) * (r - radius[i - 1])) / (radius[i] - radius[i - 1]);
}

TEST(DensityAt, FindsTheIntervalOfTheStraightSearchOnEveryOrderedTable) {
    std::mt19937_64 random(20261223);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int table = 0; table < 20000; ++table) {
        // Random tables, half of them tie-heavy: radii drawn from a handful of values.
        const int n = 1 + below(20);
        const bool ties = table % 2 == 0;
        std::vector<std::pair<double, double>> entries;
        for (int k = 0; k < n; ++k) {
            const double r = ties ? 10.0 * below(4) : std::uniform_real_distribution<double>(0, 100)(random);
            entries.push_back({r, static_cast<double>(below(10000))});
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        setTable(entries);
        for (int probe = 0; probe < 30; ++probe) {
            // Table radii themselves, and points around and between them.
            const double r = probe < n ? entries[static_cast<std::size_t>(probe)].first
                                       : std::uniform_real_distribution<double>(-5, 105)(random);
            const double expected = linearSearchDensity(r);
            // The fast path's double and the checked path's CheckedReal compare alike at a table radius.
            const double got = density(r);
            const double checked = densityAt<TestModel>(CheckedReal(r)).value();
            ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "r = " << r << ": " << got << " vs " << expected;
            ASSERT_EQ(std::memcmp(&expected, &checked, sizeof got), 0) << "checked, r = " << r << ": " << checked;
        }
    }
}

TEST(DensityAt, WithOneEntryIgnoresItsRadius) {
    setTable({{100, 7}});
    EXPECT_EQ(density(0), 7);
    EXPECT_EQ(density(1e300), 7);
}

// The fast path may meet a NaN radius (from an overflow that its rerun will report): the profile
// then reads only the table's own entries. Under the address sanitizer a read before it fails.
TEST(DensityFromTable, ReadsNothingOutsideTheTableForANaN) {
    const std::vector<double> radius = {0, 5, 10};
    const std::vector<double> density = {1, 2, 3};
    EXPECT_TRUE(std::isnan(densityFromTable(radius.data(), density.data(), 3, std::nan(""))));
}

}  // namespace
}  // namespace pondera
