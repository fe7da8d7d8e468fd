// The elastic model a file makes: PREM's velocities and its ocean made crust, rows made linear
// layers, and what a model without velocities is told.
#include "figure/elastic_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "figure/figure_testing.hpp"

namespace pondera::figure {
namespace {

// Checks that the top layer takes on the density and both velocities of the solid layer below it,
// while the fluid choice leaves its 1020 alone. Asking for a fluid ocean after the change gives a
// message, since the top is solid by then.
TEST(ElasticModel, PremsOceanBecomesItsCrust) {
    const ElasticModel prem = premModel();
    ASSERT_EQ(prem.layers.size(), 12u);
    EXPECT_TRUE(isFluid(prem.layers.back()));
    EXPECT_TRUE(isFluid(prem.layers[1]));  // the outer core
    const ElasticModel crust = premWithout(Ocean::crust);
    EXPECT_EQ(crust.layers.back().density, (std::vector<double>{2600.0}));
    EXPECT_EQ(crust.layers.back().vp, (std::vector<double>{5800.0}));
    EXPECT_EQ(crust.layers.back().vs, (std::vector<double>{3200.0}));
    EXPECT_EQ(premWithout(Ocean::fluid).layers.back().density, (std::vector<double>{1020.0}));
    EXPECT_TRUE(std::holds_alternative<std::string>(withOcean(crust, Ocean::fluid)));
}

TEST(ElasticModel, RowsBecomeLinearLayers) {
    layered::Model model;
    model.radius = 2000.0;
    // The pair at 1000 is a jump and makes no layer. That leaves 0 to 1000, 1000 to 1500, and a
    // constant layer from the last row up to the radius of 2000: three in all.
    model.rows = {{0.0, 5000.0}, {1000.0, 4000.0}, {1000.0, 3000.0}, {1500.0, 2000.0}};
    model.rowVelocities = {{8000.0, 4000.0}, {7000.0, 3000.0}, {1500.0, 0.0}, {1400.0, 0.0}};
    const auto elastic = std::get<ElasticModel>(elasticModelOf(model));
    ASSERT_EQ(elastic.layers.size(), 3u);
    EXPECT_EQ(elastic.layers[0].top, 1000.0);
    // x = 0.25 is r = 500, halfway between the rows with vp 8000 and 7000.
    EXPECT_NEAR(layered::polynomialAt(elastic.layers[0].vp, 0.25), 7500.0, 1e-9);
    EXPECT_TRUE(isFluid(elastic.layers[1]));
    EXPECT_EQ(elastic.layers[2].density, (std::vector<double>{2000.0}));
    EXPECT_EQ(jumpsOf(model), (std::vector<double>{0.0, 1000.0, 1500.0}));
}

TEST(ElasticModel, WithoutVelocitiesSaysWhatIsMissing) {
    layered::Model model = premFile();
    // Index 3 is layer 4 in the message.
    model.layers[3].vs.clear();
    EXPECT_EQ(std::get<std::string>(elasticModelOf(model)),
              "the model gives no vp or vs for layer 4: the Love numbers need both in every layer");
    // The missing vp alone is enough to count every layer as missing, which brings the general
    // message in place of the list.
    for (auto& layer : model.layers) {
        layer.vp.clear();
    }
    EXPECT_EQ(std::get<std::string>(elasticModelOf(model)),
              "the model gives no vp and vs: the Love numbers need both in every layer");
    layered::Model rows;
    rows.radius = 10.0;
    // Two rows against no velocities: the counts differ, so the rows are refused.
    rows.rows = {{0.0, 1.0}, {10.0, 1.0}};
    EXPECT_TRUE(std::holds_alternative<std::string>(elasticModelOf(rows)));
}

}  // namespace
}  // namespace pondera::figure
