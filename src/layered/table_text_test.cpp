#include "layered/table_text.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace pondera::layered {
namespace {

std::variant<std::vector<TableRow>, TableError> read(const std::string& text) {
    std::istringstream in(text);
    return readTable(in);
}

TEST(TableText, ReadsTheDocumentedLineForms) {
    const auto result = read("# r D\n0 5519\n1,2\n3 , 4\r\n\t5\t6 # a comment\n\n   \n7e3 8.5E-1\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<TableRow>>(result));
    const auto& rows = std::get<std::vector<TableRow>>(result);
    ASSERT_EQ(rows.size(), 5U);
    const double expected[][2] = {{0, 5519}, {1, 2}, {3, 4}, {5, 6}, {7e3, 0.85}};
    const std::size_t lines[] = {2, 3, 4, 5, 8};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].entry.radius, expected[i][0]);
        EXPECT_EQ(rows[i].entry.density, expected[i][1]);
        EXPECT_EQ(rows[i].line, lines[i]);
    }
    EXPECT_EQ(rows[4].radiusText, "7e3");
}

TEST(TableText, NamesTheLineAndWhatIsWrong) {
    const struct {
        std::string text;
        std::size_t line;
        std::string message;
    } cases[] = {
        {"0 1\nx 1\n", 2, "not a number: 'x'"},
        {"1\n", 1, "expected two numbers, the radius and the density"},
        {"1,,2\n", 1, "expected two numbers, the radius and the density"},
        {"1 2 3\n", 1, "expected two numbers, the radius and the density"},
        {"1 -2\n", 1, "negative density: '-2'"},
        {"nan 1\n", 1, "not a number: 'nan'"},
        {"1 inf\n", 1, "not a number: 'inf'"},
        {"1e400 1\n", 1, "number out of range: '1e400'"},
        {std::string("1 \x01\xff\0x", 6) + "\n", 1, "not a number: '\\x01\\xff\\x00x'"},
        {"# nothing\n\n", 0, "empty table: no line holds a radius and a density"},
        {"", 0, "empty table: no line holds a radius and a density"},
    };
    for (const auto& c : cases) {
        const auto result = read(c.text);
        ASSERT_TRUE(std::holds_alternative<TableError>(result)) << c.text;
        EXPECT_EQ(std::get<TableError>(result).line, c.line) << c.text;
        EXPECT_EQ(std::get<TableError>(result).message, c.message) << c.text;
    }
}

std::vector<double> orderedRadii(const std::string& text, double radius, std::vector<double>* densities = nullptr) {
    auto ordered = orderTable(std::get<std::vector<TableRow>>(read(text)), radius);
    std::vector<double> radii;
    for (const TableRow& row : std::get<std::vector<TableRow>>(ordered)) {
        radii.push_back(row.entry.radius);
        if (densities) {
            densities->push_back(row.entry.density);
        }
    }
    return radii;
}

TEST(TableText, OrdersByRadiusKeepingJumpsAsWritten) {
    std::vector<double> densities;
    EXPECT_EQ(orderedRadii("5 1\n0 2\n3 3\n3 4\n", 5, &densities), (std::vector<double>{0, 3, 3, 5}));
    EXPECT_EQ(densities, (std::vector<double>{2, 3, 4, 1}));
    // Written from the surface inwards: turned round, so the first row at a jump stays outside.
    densities.clear();
    EXPECT_EQ(orderedRadii("5 1\n3 2\n3 3\n0 4\n", 5, &densities), (std::vector<double>{0, 3, 3, 5}));
    EXPECT_EQ(densities, (std::vector<double>{4, 3, 2, 1}));
}

TEST(TableText, RejectsARadiusOutsideTheBody) {
    const auto rows = std::get<std::vector<TableRow>>(read("0 1\n7 2\n"));
    const auto result = orderTable(rows, 5);
    ASSERT_TRUE(std::holds_alternative<TableError>(result));
    EXPECT_EQ(std::get<TableError>(result).line, 2U);
    EXPECT_EQ(std::get<TableError>(result).message, "radius outside 0..R (R = 5): '7'");
    EXPECT_TRUE(std::holds_alternative<TableError>(orderTable(std::get<std::vector<TableRow>>(read("-1 1\n")), 5)));
}

}  // namespace
}  // namespace pondera::layered
