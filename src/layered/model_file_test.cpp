// The model files: which format a file's first lines tell, what each reader makes of a file, and
// the line and reason of what it refuses.
#include "layered/model_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pondera::layered {
namespace {

// A refusal does not stop the test here: it is recorded as a failure with its line and reason, and
// an empty Model comes back. Check the number of rows or layers, or use at(), before indexing into
// the result.
Model modelIn(std::string_view text, InputFormat format) {
    LineReader in(text);
    auto read = readModel(in, format);
    if (const auto* error = std::get_if<TableError>(&read)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<Model>(std::move(read));
}

// Each text goes straight to detectFormat, so a case shows only which reader would be chosen, not
// whether that reader accepts the file. "radius_km,densty" counts as CSV here although the CSV
// reader refuses such a column. "0;5519" stays a table because it begins like a number, while
// "r;rho" has the same separator but begins with a name.
TEST(ModelFile, FormatIsToldByContent) {
    const struct {
        const char* text;
        InputFormat format;
    } cases[] = {
        {"0 5519\n", InputFormat::table},
        {"# r D\n\n0,5519\n", InputFormat::table},
        {"\xef\xbb\xbf 0 5519\n", InputFormat::table},
        {"hello\n", InputFormat::table},  // not a model: the table reader says why
        {"  {\"layers\": []}", InputFormat::json},
        {"0 5.8 3.2 2.6 1456 600\n", InputFormat::discontinuity},
        {"// comment\nmantle\n24.4 8.1 4.5 3.38\n", InputFormat::discontinuity},
        {"radius_km,vp,density (g/cm3)\n0,11,13\n", InputFormat::csv},
        {"\"Depth (km)\",\"Rho\"\n", InputFormat::csv},
        {"radius_km,densty\n", InputFormat::csv},
        {"r (km)\trho (g/cm3)\n", InputFormat::csv},
        {"r;rho\n", InputFormat::csv},
        {",r,rho\n", InputFormat::csv},
        {"0;5519\n", InputFormat::table},
        {"", InputFormat::table},
    };
    for (const auto& c : cases) {
        // The text is printed on a mismatch, since the cases carry no names of their own.
        EXPECT_EQ(detectFormat(c.text), c.format) << c.text;
    }
}

// Depths count down from the surface, so the reader turns them into radii by subtracting them from
// the deepest one, 6371 km, and reverses the rows. The lines with a boundary's name add no row,
// and qp and qs may be missing from some lines.
TEST(ModelFile, NamedDiscontinuitiesRunOutwardsWithTheirJumps) {
    const Model model = modelIn(
        "# depth vp vs rho qp qs\n"
        "0 5.8 3.2 2.6 1456 600\n"
        "20 5.8 3.2 2.6 // crust\n"
        "mantle\n"
        "20 8.1 4.5 3.38\n"
        "2891 13.7 7.3 5.57\n"
        "outer-core\n"
        "2891 8.06 0 9.9\n"
        "6371 11.3 3.7 13.1\n",
        InputFormat::discontinuity);
    // Depth 2891 km gives radius 6371 - 2891 = 3480 km, or 3480e3 m, and 9.9 g/cm3 gives 9900
    // kg/m3. A depth written twice is a jump: after the reversal the deeper side, 9900, comes
    // before the shallower one, 5570.
    const std::vector<TableEntry> rows = {{0, 13100},       {3480e3, 9900}, {3480e3, 5570},
                                          {6351e3, 3380}, {6351e3, 2600}, {6371e3, 2600}};
    // The loop below indexes model.rows by the expected count, so a different size has to end the
    // test here.
    ASSERT_EQ(model.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Radii must match exactly, because the two sides of a jump are recognised by equal radii.
        // Densities are allowed the few last-place units that scaling from g/cm3 can cost.
        EXPECT_EQ(model.rows[i].radius, rows[i].radius) << i;
        EXPECT_DOUBLE_EQ(model.rows[i].density, rows[i].density) << i;
    }
    EXPECT_EQ(model.radius, 6371e3);
}

// Columns are found by name in whatever order they stand, and ones the model does not need, such
// as density_error, are passed over. Without a unit, a radius is in m and a density in kg/m3.
// Comma, tab and semicolon all separate fields, but inside quotes they belong to the field, as in
// "Density, g/cm3". Rows written from the surface inwards come out reversed, so the pair 1,5 and
// 1,7 becomes 7 below and 5 above.
TEST(ModelFile, CsvColumnsByNameWithTheirUnits) {
    const struct {
        const char* text;
        std::vector<TableEntry> rows;
        double radius;
    } cases[] = {
        {"radius_km,vp,density (g/cm3)\n0,11,13\n6371,5.8,2.6\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"\"depth (km)\",density_kg_m3\n0,2600\n6371,13000\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"depth_km,radius,rho\n6371,0,13000\n0,6371000,2600\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},  // radius wins
        {"radius,density\n# the core\n2,5\n1,5\n1,7\n0,7\n", {{0, 7}, {1, 7}, {1, 5}, {2, 5}}, 2.0},  // written inwards
        {"Radius [km],density_error,Density (g/cm3)\n0,0.1,13\n6371,0.1,2.6\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"r (km),rho (g/cm3)\n0,13\n6371,2.6\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"r_km,rho\n0,13000\n6371,2600\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"r [m]\tDensity (g/cm\xc2\xb3)\n0\t13\n6371000\t2.6\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"depth (km);density (kg/m\xc2\xb3)\n0;2600\n6371;13000\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {",r (km),rho (g/cm3)\n0,0,13\n1,6371,2.6\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},  // pandas' index
        {"\"Radius (km)\",\"Density, g/cm3\",\"a \"\"name\"\"\"\n0,13,1\n6371,2.6,1\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
        {"radius (km);\"vp; km/s\";density (g/cm3)\n0;1;13\n\"6371\" ; 1;2.6 # the surface\n", {{0, 13000}, {6371e3, 2600}}, 6371e3},
    };
    for (const auto& c : cases) {
        const Model model = modelIn(c.text, InputFormat::csv);
        // A wrong count ends the whole test, so the cases after it are not run; the printed text
        // tells which case stopped it.
        ASSERT_EQ(model.rows.size(), c.rows.size()) << c.text;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(model.rows[i].radius, c.rows[i].radius) << c.text << i;
            EXPECT_DOUBLE_EQ(model.rows[i].density, c.rows[i].density) << c.text << i;
        }
        EXPECT_EQ(model.radius, c.radius) << c.text;
    }
}

// -0 is read as +0: no minus sign reaches a value, a warning or the editions' table.
TEST(ModelFile, MinusZeroIsZero) {
    // The sign bit is tested because -0 == +0 holds, so comparing the values would not notice a
    // minus sign that got through.
    const Model csv = modelIn("radius,density\n-0,-0\n1,1\n", InputFormat::csv);
    EXPECT_FALSE(std::signbit(csv.rows.at(0).radius));
    EXPECT_FALSE(std::signbit(csv.rows.at(0).density));
    // The -0 stands at depth 0, the surface, which becomes the last row once the depths are turned
    // into radii; hence back() below.
    const Model nd = modelIn("0 1 1 -0\n1 1 1 1\n", InputFormat::discontinuity);
    EXPECT_FALSE(std::signbit(nd.rows.back().density));
}

// Lengths and densities are each scaled by their own unit when the model is read, so whatever uses
// the Model sees only m and kg/m3.
TEST(ModelFile, JsonLayersInTheirUnits) {
    const Model model = modelIn(
        R"({"name": "two layers", "units": {"length": "km", "density": "g/cm3"},
            "layers": [{"top": 3480, "density": [12, 0, -2]}, {"top": 6371, "density": [4.5]}]})",
        InputFormat::json);
    EXPECT_EQ(model.name, "two layers");
    EXPECT_EQ(model.radius, 6371e3);
    // With no "scale" in the file, the scale is the model's radius.
    EXPECT_EQ(model.scale, 6371e3);
    ASSERT_EQ(model.layers.size(), 2U);
    EXPECT_EQ(model.layers[0].top, 3480e3);
    // Each coefficient is multiplied by 1000 for g/cm3 and by nothing for km, whatever its power.
    // That works because the polynomial is in r / scale, which has no unit.
    EXPECT_EQ(model.layers[0].density, (std::vector<double>{12000, 0, -2000}));
    // The last top may be left out when the radius is given, and the scale may differ from it.
    const Model open = modelIn(R"({"radius": 2, "scale": 4, "layers": [{"top": 1, "density": [3]}, {"density": [1, 1]}]})",
                               InputFormat::json);
    // The second layer has no top, so it takes the given radius, 2. The scale of 4 is kept as
    // written and does not move the surface.
    EXPECT_EQ(open.layers.back().top, 2.0);
    EXPECT_EQ(open.scale, 4.0);
}

// All three readers convert km/s to m/s. Row velocities run parallel to the rows and must be
// reversed together with them, while JSON velocities are coefficients held in each layer.
TEST(ModelFile, VelocitiesAreKeptInMetresPerSecond) {
    const Model nd = modelIn("0 5.8 3.2 2.6\n20 5.8 3.2 2.6\n20 8.1 4.5 3.38\n6371 11.3 3.7 13.1\n",
                             InputFormat::discontinuity);
    ASSERT_EQ(nd.rowVelocities.size(), nd.rows.size());
    EXPECT_EQ(nd.rows.front().radius, 0.0);  // the centre first, its velocities with it
    // The last line of the file, at depth 6371, is now the centre: its 11.3 km/s is 11300 m/s. If
    // only the rows were reversed, the surface's 5800 would stand here.
    EXPECT_EQ(nd.rowVelocities.front().vp, 11300.0);
    EXPECT_EQ(nd.rowVelocities.back().vs, 3200.0);
    // Each velocity column has its own unit: vp is multiplied by 1000, while vs, already in m/s,
    // stays 3700 and 3200.
    const Model csv = modelIn("radius_km,vp (km/s),vs_m/s,density\n0,11.3,3700,13100\n6371,5.8,3200,2600\n",
                              InputFormat::csv);
    ASSERT_EQ(csv.rowVelocities.size(), 2u);
    EXPECT_EQ(csv.rowVelocities[0].vp, 11300.0);
    EXPECT_EQ(csv.rowVelocities[1].vs, 3200.0);
    // A file with vp but no vs is still read as a model; it merely has no row velocities.
    EXPECT_TRUE(modelIn("radius,density,vp\n0,13100,11300\n10,13100,11300\n", InputFormat::csv).rowVelocities.empty());
    const Model json = modelIn(R"({"units": {"length": "km", "velocity": "km/s"},
        "layers": [{"top": 1000, "density": [5000], "vp": [8, -1], "vs": [4.5]}, {"top": 2000, "density": [3000]}]})",
                               InputFormat::json);
    ASSERT_EQ(json.layers.size(), 2u);
    // Velocity coefficients are scaled like those of density, each by the same factor: [8, -1] in
    // km/s is [8000, -1000] in m/s.
    EXPECT_EQ(json.layers[0].vp, (std::vector<double>{8000.0, -1000.0}));
    EXPECT_EQ(json.layers[0].vs, (std::vector<double>{4500.0}));
    // Velocities are optional layer by layer: the second layer gives none and is accepted beside
    // one that does.
    EXPECT_TRUE(json.layers[1].vp.empty());
}

TEST(ModelFile, RefusalsNameTheLineAndTheReason) {
    const struct {
        // A string_view rather than a C string, because one case holds a NUL byte. Its given
        // length, 42, keeps that byte, the 41st, inside the text, where a C string would end just
        // before it.
        std::string_view text;
        InputFormat format;
        // 0 where the reason belongs to no single line, such as a model without a radius or a JSON
        // layer refused for its values. JSON syntax errors and duplicate keys do have a line, and
        // their column opens the message.
        std::size_t line;
        // Compared whole, so rewording a reader's message means changing it here too.
        const char* message;
    } cases[] = {
        {"0 5.8 3.2 2.6\n10 5.8\n", InputFormat::discontinuity, 2, "expected depth vp vs rho [qp qs], or a boundary's name"},
        {"10 5.8 3.2 2.6\n0 5.8 3.2 2.6\n", InputFormat::discontinuity, 2, "the depths must not decrease"},
        {"0 5.8 3.2 2.6\n5 1 1 1\n5 1 1 2\n5 1 1 3\n", InputFormat::discontinuity, 4, "a depth written more than twice"},
        {"0 5.8 3.2 -2.6\n", InputFormat::discontinuity, 1, "negative value: '-2.6'"},
        {"0 5.8 3.2 x\n", InputFormat::discontinuity, 1, "not a number: 'x'"},
        {"0 5.8 3.2 1e306\n", InputFormat::discontinuity, 1, "a value beyond the range of a double in m or kg/m^3"},
        {"depth_km,density\n1e306,1\n", InputFormat::csv, 2, "a value beyond the range of a double in m or kg/m^3"},
        {R"({"units": {"length": "km"}, "layers": [{"top": 1e306, "density": [1]}]})", InputFormat::json, 0,
         "layer 1: top: a value beyond the range of a double in m or kg/m^3"},
        {"# nothing\n", InputFormat::discontinuity, 0, "no depth below 0: the model has no radius"},
        {"radius_km,vp,densty\n", InputFormat::csv, 1,
         "unknown column 'densty': the header needs a radius (r, radius) or depth column and a density (rho, "
         "density) column, each with its unit, if any, in parentheses, in brackets or after '_': m, km; kg/m3, g/cm3"},
        {"radius\n", InputFormat::csv, 1,
         "the header needs a radius (r, radius) or depth column and a density (rho, density) column, each with its "
         "unit, if any, in parentheses, in brackets or after '_': m, km; kg/m3, g/cm3"},
        {"radius_miles,density\n", InputFormat::csv, 1,
         "unknown unit in column 'radius_miles': lengths are in m or km, densities in kg/m3 or g/cm3"},
        {"\"radius,density\n", InputFormat::csv, 1, "a quoted field does not end on its line"},
        {"\"radius\" m,density\n", InputFormat::csv, 1, "text after a quoted field: 'm,density'"},
        {"0 5.8 3.2 2.6\n2891,13.7,7.3,5.57\n", InputFormat::discontinuity, 2,
         "expected depth vp vs rho [qp qs] separated by blanks, or a boundary's name: '2891,13.7,7.3,5.57'"},
        {"0 5.8 3.2 2.6\n-.5;1;1;1\n", InputFormat::discontinuity, 2,
         "expected depth vp vs rho [qp qs] separated by blanks, or a boundary's name: '-.5;1;1;1'"},
        {"radius,density\n0,1\n", InputFormat::csv, 0, "every radius is 0: the model has no radius"},
        {"radius,density\n0,1\n2,1\n1,1\n", InputFormat::csv, 4,
         "the radii turn back: a model runs from the centre out or from the surface in"},
        {"radius,density\n0\n", InputFormat::csv, 2, "fewer fields than the header"},
        {"{", InputFormat::json, 1,
         "column 2: not valid JSON: syntax error while parsing object key - unexpected end of input; expected string "
         "literal"},
        {"{\"layers\": [{\"top\": 1,\n  \"density\": [1x]}]}", InputFormat::json, 2,
         "column 16: not valid JSON: syntax error while parsing array - invalid literal; last read: '1x'; expected ']'"},
        {"{\"layers\": [{\"top\": 1, \"density\": [1]}]}\n\n  x", InputFormat::json, 3,
         "column 3: not valid JSON: syntax error while parsing value - invalid literal; last read: "
         "'1]}]}<U+000A><U+000A>  x'; expected end of input"},
        {"{\"name\": \"a\\\"b\", \"layers\": [{\"top\": 1, \"density\": [1]}],\n \"name\": \"c\"}", InputFormat::json, 2,
         "column 2: duplicate key \"name\""},
        {"{\"layers\": [{\"top\": 1, \"density\": [1], \"top\": 2}]}", InputFormat::json, 1,
         "column 40: duplicate key \"top\""},
        {std::string_view("{\"layers\": [{\"top\": 1, \"density\": [1]}]}\0 {", 42), InputFormat::json, 1,
         "column 41: not valid JSON: text after the model"},
        {R"({"layers": [{"top": 1e308, "density": [1]}]})", InputFormat::json, 0,
         "layer 1: its top, 1e+308 m, is out of range: at most 2.8088955232223683e+306 m"},
        {R"({"radius": -1, "layers": [{"top": 1, "density": [1]}]})", InputFormat::json, 0, "radius must be above 0"},
        {R"({"name": "[[[[[[[[[[[[[[[[[[[[", "layers": [{"top": 1, "density": [-1]}]})", InputFormat::json, 0,
         "layer 1: the density is -1 at r = 0 m"},  // brackets in a string are no nesting
        {R"({"name": "a // b # c", "layers": [{"top": 1, "density": [-1]}]})", InputFormat::json, 0,
         "layer 1: the density is -1 at r = 0 m"},  // no comments in JSON: the model is read whole
        {"[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]", InputFormat::json, 0, "not a model: nested deeper than any model"},
        {R"({"layers": [{"top": 1, "density": [1]}], "layer": 1})", InputFormat::json, 0, "unknown key in the model: 'layer'"},
        {R"({"layers": []})", InputFormat::json, 0, "layers must be an array of one layer or more"},
        {R"({"layers": [{"top": 2, "density": [1]}, {"top": 1, "density": [1]}]})", InputFormat::json, 0,
         "layer 2: its top must lie above the one below"},
        {R"({"layers": [{"top": 1, "density": [1, -2]}]})", InputFormat::json, 0,
         "layer 1: the density is -1 at r = 1 m"},
        {R"({"radius": 3, "layers": [{"top": 1, "density": [1]}]})", InputFormat::json, 0,
         "radius 3 m is not the last layer's top, 1 m"},
        {R"({"units": {"length": "mi"}, "layers": [{"top": 1, "density": [1]}]})", InputFormat::json, 0,
         "units.length must be \"m\" or \"km\""},
        {R"({"layers": [{"top": 1, "density": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}]})", InputFormat::json, 0,
         "layer 1: density must be an array of 1 to 17 coefficients"},
    };
    for (const auto& c : cases) {
        LineReader in(c.text);
        // Called directly rather than through modelIn, which would count the expected refusal as a
        // failure.
        const auto read = readModel(in, c.format);
        ASSERT_TRUE(std::holds_alternative<TableError>(read)) << c.text;
        EXPECT_EQ(std::get<TableError>(read).line, c.line) << c.text;
        EXPECT_EQ(std::get<TableError>(read).message, c.message) << c.text;
    }
}

// A JSON model is limited by its size, not by the line limit of tables: json.dumps writes one line.
TEST(ModelFile, JsonModelOnOneLongLine) {
    // The name alone is twice kLineLimit, so a JSON reader that went through the line limit would
    // refuse this model or cut it short.
    const std::string text = R"({"name": ")" + std::string(2 * kLineLimit, 'x') + R"(", "layers": [{"top": 1, "density": [2]}]})";
    EXPECT_EQ(modelIn(text, InputFormat::json).layers.at(0).density, std::vector<double>{2.0});
}

// A layer of degree 0 or 1 is fixed by its values at its bottom and top, so two layers make four
// rows with the jump at r = 1 kept. From degree 2 on, two rows no longer describe the layer, and a
// reason is returned instead.
TEST(ModelFile, TheEditionsGetATableOrAReason) {
    Model linear;
    linear.radius = 2.0;
    linear.scale = 2.0;
    linear.layers = {{1.0, {5.0}}, {2.0, {3.0, -1.0}}};
    const auto table = editionTable(linear, 20);
    ASSERT_TRUE(std::holds_alternative<std::vector<TableEntry>>(table));
    const auto& rows = std::get<std::vector<TableEntry>>(table);
    ASSERT_EQ(rows.size(), 4U);
    // The second layer is 3 - r / 2 with a scale of 2: at its bottom, r = 1, that is 2.5, and at
    // its top, r = 2, it is 2.
    EXPECT_EQ(rows[2].density, 2.5);
    EXPECT_EQ(rows[3].density, 2.0);
    // The second argument is the most rows allowed; this model needs four, so a limit of 3 yields
    // a reason and no shortened table.
    EXPECT_TRUE(std::holds_alternative<std::string>(editionTable(linear, 3)));
    linear.layers[0].density = {5.0, 0.0, 1.0};
    EXPECT_EQ(std::get<std::string>(editionTable(linear, 20)),
              "the model has layers of degree 2 or more; the editions take a table");
}

// PREM sampled at each layer's bottom and top: 20 rows, its jumps kept, the centre and the
// surface as the model gives them.
TEST(ModelFile, PremSampledForTheEditions) {
    // PREM has to stay the first built-in model, as it is taken by position. std::get throws if
    // its JSON is refused.
    const Model prem = std::get<Model>(parseJsonModel(builtinModels()[0].json));
    const auto sampled = sampledTable(prem, 20);
    ASSERT_TRUE(std::holds_alternative<std::vector<TableEntry>>(sampled));
    const auto& rows = std::get<std::vector<TableEntry>>(sampled);
    ASSERT_EQ(rows.size(), 20U);
    EXPECT_EQ(rows.front().radius, 0.0);
    EXPECT_DOUBLE_EQ(rows.front().density, 13088.5);
    EXPECT_EQ(rows[2].radius, 1221.5e3);  // the inner-core boundary: 12763.6 below, 12166.3 above
    // Rows 1 and 2 share one radius, the inner side first. The expected densities are rounded to
    // one decimal, hence a tolerance of half of the last digit.
    EXPECT_NEAR(rows[1].density, 12763.6, 0.05);
    EXPECT_NEAR(rows[2].density, 12166.3, 0.05);
    EXPECT_EQ(rows.back().radius, 6371e3);
    EXPECT_DOUBLE_EQ(rows.back().density, 1020.0);
    // One row short of what is needed: the limit is inclusive, since 20 was accepted above, and
    // the reason names both counts.
    EXPECT_EQ(std::get<std::string>(sampledTable(prem, 19)), "the model gives 20 rows; the editions take at most 19");
    Model linear;
    linear.radius = 2.0;
    linear.scale = 2.0;
    linear.layers = {{1.0, {5.0}}, {2.0, {3.0, -1.0}}};
    // For layers of degree 0 and 1 sampling loses nothing, so both functions must give the same
    // number of rows.
    EXPECT_EQ(std::get<std::vector<TableEntry>>(sampledTable(linear, 20)).size(),
              std::get<std::vector<TableEntry>>(editionTable(linear, 20)).size());
    linear.layers.insert(linear.layers.begin(), {0.5, {5.0}});  // split where only the velocities change
    // Three layers at two rows each would make six, but the lower two both have density 5, so no
    // rows are spent on the boundary at 0.5 between them.
    EXPECT_EQ(std::get<std::vector<TableEntry>>(sampledTable(linear, 20)).size(), 4U);
}

// Built-in models are kept as JSON text and go through the same parser as a user's file, so a
// mistake in one shows only when it is parsed, as here.
TEST(ModelFile, BuiltInModelsAreValid) {
    for (const BuiltinModel& builtin : builtinModels()) {
        const auto model = parseJsonModel(builtin.json);
        EXPECT_TRUE(std::holds_alternative<Model>(model)) << builtin.name;
    }
}

}  // namespace
}  // namespace pondera::layered
