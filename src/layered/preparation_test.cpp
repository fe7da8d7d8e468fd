#include "layered/preparation.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace pondera::layered {
namespace {

// A model the editions cannot take exactly: unavailable to them, or, if asked, their sampling of it.
TEST(Preparation, ThePageAsksForAModelSampledForTheEditions) {
    const Source prem{Source::Kind::builtin, "prem", ""};
    PreparationOptions options;
    const Preparation plain = prepareBody(prem, options);
    ASSERT_TRUE(plain.prepared);
    EXPECT_EQ(plain.prepared->editions.unavailable,
              "the model has layers of degree 2 or more; the editions take a table");
    EXPECT_FALSE(plain.prepared->editions.sampled);

    options.sampleForEditions = true;
    const Preparation sampled = prepareBody(prem, options);
    ASSERT_TRUE(sampled.prepared);
    const EditionInput& editions = sampled.prepared->editions;
    EXPECT_FALSE(editions.unavailable);
    EXPECT_TRUE(editions.sampled);
    const auto expected = std::get<std::vector<TableEntry>>(sampledTable(*builtinModel("prem"), 20));
    ASSERT_EQ(editions.typed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(editions.typed[i].radius, expected[i].radius) << i;
        EXPECT_EQ(editions.typed[i].density, expected[i].density) << i;
    }
    EXPECT_EQ(sampled.prepared->summary.mass, plain.prepared->summary.mass);  // the exact body is the model's
}

}  // namespace
}  // namespace pondera::layered
