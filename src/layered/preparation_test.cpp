#include "layered/preparation.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <variant>
#include <vector>

namespace pondera::layered {
namespace {

Preparation ofText(const std::string& text, PreparationOptions options = {}) {
    return prepareBody({Source::Kind::text, text, ""}, options);
}

std::string errorOf(const Preparation& preparation) {
    return preparation.error ? preparation.error->full() : "no error";
}

// Each message once, as every front end gives it, the options named as the front end names them.
TEST(Preparation, Messages) {
    PreparationOptions radius;
    radius.radius = 10.0;
    PreparationOptions grams;
    grams.densityFactor = 1e3;
    PreparationOptions python;
    python.names = {"radius=", "radius= is"};
    struct Case {
        std::string text;
        PreparationOptions options;
        std::string message;
    };
    const Case cases[] = {
        {"0 1\n0 2\n", {}, "every radius is 0: give the body's radius with -R"},
        {"0 1\n0 2\n", python, "every radius is 0: give the body's radius with radius="},
        {"radius,density\n0,1\n1,1\n", radius,
         "-R, --length-unit and --density-unit are for a two-column table; a model gives its own"},
        {"radius,density\n0,1\n1,1\n", grams,
         "-R, --length-unit and --density-unit are for a two-column table; a model gives its own"},
        // in g/cm^3 the first density is 1e309 kg/m^3
        {"0 1e306\n1 1\n", grams, "a value beyond the range of a double in m or kg/m^3"},
        {"0 1\n2 x\n", {}, "line 2: not a number: 'x'"},
        {"", {}, "empty table: no line holds a radius and a density"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(ofText(c.text, c.options)), c.message) << c.text;
    }
    const Preparation unknown = prepareBody({Source::Kind::builtin, "nowhere", ""}, {});
    EXPECT_EQ(errorOf(unknown).rfind("no model named 'nowhere': the models are prem", 0), 0u) << errorOf(unknown);
}

TEST(Preparation, FileNamesItsMessagesAndItsSystemError) {
    const Preparation missing = prepareBody({Source::Kind::file, "/nonexistent/table", ""}, {});
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->systemError, ENOENT);
    EXPECT_EQ(missing.error->full().rfind("/nonexistent/table: cannot be opened: ", 0), 0u);
    const Preparation named = prepareBody({Source::Kind::file, "/nonexistent/table", "table.txt"}, {});
    EXPECT_EQ(named.error->source, "table.txt");
}

// A model without a name is called by its format; a table is "table".
TEST(Preparation, NamesTheBody) {
    EXPECT_EQ(ofText("0 1\n1 1\n").prepared->name, "table");
    EXPECT_EQ(ofText("radius,density\n0,1\n1,1\n").prepared->name, "csv model");
    EXPECT_EQ(prepareBody({Source::Kind::builtin, "prem", ""}, {}).prepared->name, "PREM, isotropic, with its 3 km ocean");
}

// The editions are given the rows as typed, in SI units, or are told why not.
TEST(Preparation, EditionInput) {
    PreparationOptions km;
    km.lengthFactor = 1e3;
    const Preparation typed = ofText("2 10\n0 20\n", km);
    ASSERT_TRUE(typed.prepared);
    ASSERT_EQ(typed.prepared->editions.typed.size(), 2u);
    EXPECT_EQ(typed.prepared->editions.typed[0].radius, 2e3);
    EXPECT_EQ(typed.prepared->radius, 2e3);
    std::string rows;
    for (int i = 0; i <= 20; ++i) {
        rows += std::to_string(i) + " 1\n";
    }
    const Preparation many = ofText(rows);
    EXPECT_EQ(many.prepared->editions.unavailable, "the table has 21 rows; it takes at most 20");
}

// A table in km and g/cm^3 gets the double nearest each decimal in m and kg/m^3, where a product
// by 1000 is an ulp off: 2090.2 km became 2090199.9999999998 m, 6.4761 g/cm^3 6476.099999999999.
TEST(Preparation, ATableInThousandsGetsTheDecimalsTyped) {
    PreparationOptions thousands;
    thousands.lengthFactor = 1e3;
    thousands.densityFactor = 1e3;
    for (const bool withRadius : {false, true}) {
        PreparationOptions options = thousands;
        if (withRadius) {
            options.radius = 2090.2;
        }
        const Preparation p = ofText("0 6.4761\n2090.2 5.5\n", options);
        ASSERT_TRUE(p.prepared) << errorOf(p);
        EXPECT_EQ(p.prepared->radius, 2090200.0);
        ASSERT_EQ(p.prepared->model.rows.size(), 2u);
        EXPECT_EQ(p.prepared->model.rows[0].density, 6476.1);
        EXPECT_EQ(p.prepared->model.rows[1].radius, 2090200.0);
        EXPECT_EQ(p.prepared->editions.typed[1].radius, 2090200.0);
        EXPECT_EQ(p.prepared->editions.typed[0].density, 6476.1);
    }
}

// A longer table keeps the rows of one radius in the order written: written from the centre
// outwards it is taken as meant, with no warning; from the surface inwards it is warned of.
TEST(Preparation, JumpsOfALongTable) {
    std::string outwards;
    std::string inwards;
    for (int i = 0; i < 20; ++i) {
        // Radii in hundreds of km and densities in thousands of kg/m3: a body no unit warning speaks of.
        outwards += std::to_string(i) + "00000 " + std::to_string(40 - i) + "00\n";
        inwards += std::to_string(20 - i) + "00000 " + std::to_string(i + 1) + "00\n";
        if (i == 9) {
            outwards += "900000 2000\n";
            inwards += "1100000 3000\n";
        }
    }
    const Preparation taken = ofText(outwards);
    ASSERT_TRUE(taken.prepared) << errorOf(taken);
    EXPECT_TRUE(taken.warnings.empty()) << taken.warnings.front().full();
    const Preparation warned = ofText(inwards);
    ASSERT_TRUE(warned.prepared) << errorOf(warned);
    ASSERT_EQ(warned.warnings.size(), 1u);
    EXPECT_NE(warned.warnings.front().full().find("warning: the rows of radius 1100000"), std::string::npos)
        << warned.warnings.front().full();
}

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
