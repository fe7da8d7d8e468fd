#include "layered/quantities.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pondera::layered {
namespace {

// One key names one thing: the JSON key, the Python attribute and the page's key.
TEST(Quantities, KeysAreUnique) {
    std::set<std::string_view> keys;
    for (const SummaryQuantity& quantity : summaryQuantities()) {
        EXPECT_TRUE(keys.insert(quantity.key).second) << quantity.key;
    }
    std::set<std::string_view> pointKeys;
    for (const PointQuantity& quantity : pointQuantities()) {
        EXPECT_TRUE(pointKeys.insert(quantity.key).second) << quantity.key;
    }
}

// The error is signed by the exact value, not its magnitude: the editions' E, less negative than
// the exact one, is above it.
TEST(Quantities, RelativeErrorIsSignedAsPonderaPrintsIt) {
    struct Case {
        std::optional<double> value;
        std::optional<double> exact;
        std::string shown;
    };
    const Case cases[] = {
        {-1.0196, -1.0, "+1.96%"},  // E: less negative than exact
        {0.98, 1.0, "-2%"},
        {1.0, 0.0, ""},
        {std::nullopt, 1.0, ""},
        {1.0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percent(relativeError(c.value, c.exact)), c.shown) << c.shown;
    }
}

// An edition's mean density is M / V of its own report; it computes no moment of inertia.
TEST(Quantities, EditionValuesComeFromItsReport) {
    const std::vector<EditionEntry> entries = {{0, 5000}, {6e6, 5000}};
    const EditionRun run = runEdition(Edition::v20, 6e6, entries, {});
    const std::vector<double> report = reportedValues(run);
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(editionValue(*summaryQuantity("mean_density"), run), report[2] / report[1]);
    EXPECT_EQ(editionValue(*summaryQuantity("central_pressure"), run), report[5]);
    EXPECT_EQ(summaryQuantity("moment_of_inertia_factor")->edition, nullptr);
    EXPECT_EQ(summaryQuantity("no such"), nullptr);
}

}  // namespace
}  // namespace pondera::layered
