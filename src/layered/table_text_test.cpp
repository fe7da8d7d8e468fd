#include "layered/table_text.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace pondera::layered {
namespace {

std::variant<Table, TableError> read(std::string_view text, std::optional<double> radius = std::nullopt) {
    LineReader in(text);
    return readTable(in, radius);
}

std::vector<TableEntry> rowsOf(std::string_view text) { return std::get<Table>(read(text)).rows; }

TEST(TableText, ReadsTheDocumentedLineForms) {
    const auto rows = rowsOf("\xef\xbb\xbf# r D\n0 5519\n1,2\n3 , 4\r\n\t5\t6 # a comment\n\n   \n7e3 8.5E-1\n"
                             "1.5D3 +0\n1.5-3 1e-400\n2 3");
    const double expected[][2] = {{0, 5519}, {1, 2}, {3, 4}, {5, 6}, {7e3, 0.85}, {1500, 0}, {1.5e-3, 0}, {2, 3}};
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].radius, expected[i][0]) << i;
        EXPECT_EQ(rows[i].density, expected[i][1]) << i;
    }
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
        {"-1 2\n", 1, "negative radius: -1"},
        {"nan 1\n", 1, "not a number: 'nan'"},
        {"1 inf\n", 1, "not a number: 'inf'"},
        {"1 .\n", 1, "not a number: '.'"},
        {"1 1e\n", 1, "not a number: '1e'"},
        {"1 1.5+3\n", 1, "not a number: '1.5+3'"},
        {"1e400 1\n", 1, "number out of range: '1e400'"},
        {"1 \xef\xbb\xbf" "2\n", 1, "not a number: '\\xef\\xbb\\xbf2'"},
        {std::string("1 \x01\xff\0x", 6) + "\n", 1, "not a number: '\\x01\\xff\\x00x'"},
        {"# nothing\n\n", 0, "empty table: no line holds a radius and a density"},
        {"", 0, "empty table: no line holds a radius and a density"},
        {"0 1\n" + std::string(kLineLimit, '#') + "\n", 2, "line longer than 65536 bytes"},
    };
    for (const auto& c : cases) {
        const auto result = read(c.text);
        ASSERT_TRUE(std::holds_alternative<TableError>(result)) << c.text;
        EXPECT_EQ(std::get<TableError>(result).line, c.line) << c.text;
        EXPECT_EQ(std::get<TableError>(result).message, c.message) << c.text;
    }
}

TEST(TableText, TakesALineJustWithinTheLimit) {
    EXPECT_EQ(rowsOf("0 1 " + std::string(kLineLimit - 5, '#') + "\n").size(), 1U);
}

TEST(TableText, RejectsARadiusOutsideTheBody) {
    const auto result = read("0 1\n7 2\n", 5.0);
    ASSERT_TRUE(std::holds_alternative<TableError>(result));
    EXPECT_EQ(std::get<TableError>(result).line, 2U);
    EXPECT_EQ(std::get<TableError>(result).message, "radius outside 0..R (R = 5): 7");
}

std::vector<double> orderedDensities(std::string_view text, std::optional<TableWarning>* warning = nullptr) {
    const OrderedTable ordered = orderTable(std::get<Table>(read(text)));
    std::vector<double> densities;
    for (std::size_t i = 0; i < ordered.rows.size(); ++i) {
        densities.push_back(ordered.rows[i].density);
        if (i > 0) {
            EXPECT_LE(ordered.rows[i - 1].radius, ordered.rows[i].radius) << text;
        }
    }
    if (warning) {
        *warning = ordered.warning;
    }
    return densities;
}

// The editions' own sort decides equal radii; where that order is not what the rows around a jump
// say, the reader is warned, naming the jump's first line.
TEST(TableText, OrdersEqualRadiiAsTheEditionsDo) {
    const struct {
        std::string text;
        std::vector<double> densities;
        std::size_t warningLine;  // 0: none
    } cases[] = {
        {"5 1\n0 2\n3 3\n3 4\n", {2, 3, 4, 1}, 0},
        {"5 1\n3 2\n3 3\n0 4\n", {4, 3, 2, 1}, 0},
        {"2 10\n1 20\n1 30\n", {20, 30, 10}, 2},
        {"0 1\n1 2\n1 3\n2 4\n", {1, 2, 3, 4}, 0},
        {"0 1\n1 2\n1 2\n2 4\n", {1, 2, 2, 4}, 0},
        {"3 5\n3 6\n", {5, 6}, 0},
        // Radii running both ways: a jump is read from the centre outwards unless both neighbours
        // say inwards (the row before it outside, the row after inside). In the first, the
        // editions' sort takes 4400 as the core's outer side.
        {"0 11000\n6371e3 4400\n3480e3 11000\n3480e3 4400\n", {11000, 4400, 11000, 4400}, 3},
        {"0 1\n5 2\n3 3\n3 4\n4 5\n", {1, 4, 3, 5, 2}, 3},
        {"0 1\n5 2\n3 3\n3 4\n1 5\n", {1, 5, 4, 3, 2}, 0},
    };
    for (const auto& c : cases) {
        std::optional<TableWarning> warning;
        EXPECT_EQ(orderedDensities(c.text, &warning), c.densities) << c.text;
        EXPECT_EQ(warning ? warning->line : 0, c.warningLine) << c.text;
    }
}

TEST(TableText, LongTablesKeepEqualRadiiAsWrittenAndWarnOfTheFirstJumpWrittenInwards) {
    std::string outwards;
    std::string inwards;
    for (int i = 0; i <= 30; ++i) {
        outwards += fmt::format("{} {}\n", i, 100 - i) + (i == 10 ? "10 50\n" : "");
        inwards += fmt::format("{} {}\n", 30 - i, 100 - i) + (i == 10 ? "20 50\n" : "");
    }
    std::optional<TableWarning> warning;
    const std::vector<double> out = orderedDensities(outwards, &warning);
    EXPECT_EQ(out[10], 90);
    EXPECT_EQ(out[11], 50);
    EXPECT_FALSE(warning);
    const std::vector<double> in = orderedDensities(inwards, &warning);
    EXPECT_EQ(in[20], 90);
    EXPECT_EQ(in[21], 50);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->line, 11U);
    EXPECT_EQ(warning->message, "warning: the rows of radius 20 are written from the surface inwards, but the density "
                                "90 is taken as the inner side, as the editions take it");
}

// The same rows as the editions take them (20) and one row more (21): the editions' sort reverses
// the jump at radius 6, written from the centre outwards, and is warned of; past their 20 rows the
// jump is taken as written, with no warning.
TEST(TableText, TheFirstTableTooLongForTheEditionsTakesAJumpAsWritten) {
    const std::string twenty = "13 87\n9 91\n14 86\n10 90\n3 97\n6 94\n6 50\n18 82\n2 98\n7 93\n1 99\n5 95\n17 83\n"
                               "19 81\n11 89\n4 96\n12 88\n8 92\n16 84\n15 85\n";
    std::optional<TableWarning> warning;
    const std::vector<double> editions = orderedDensities(twenty, &warning);
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->line, 6U);
    EXPECT_EQ(editions[5], 50);
    const std::vector<double> written = orderedDensities(twenty + "20 80\n", &warning);
    EXPECT_FALSE(warning);
    EXPECT_EQ(written[5], 94);
    EXPECT_EQ(written[6], 50);
}

// Lines of two plain decimals are read in one pass, every other form by the full reading: a line
// read both ways, alone and with a comment after it (the full reading's), gives the same row or the same message.
TEST(TableText, EveryLineFormGivesWhatItGivesWithACommentAfterIt) {
    const char* lines[] = {"0 5519",        "1,2",        "3 , 4\r",      "\t5\t6",       " 7e3 8.5E-1 ",
                           "1.5D3 +0",      "1.5-3 1e-400", "-0 -0",       "2 3\r ",        "1,,2",
                           "1 -2",          "1 2,",       "1 2 3",         "6371000.000000000001 1", "1\r2 3",
                           "637.10006371000064 12999.0999", "1e5 2e-5x",  "1 .5",          "1. 5.",  "+1 -0.0"};
    for (const char* line : lines) {
        std::string text = line;
        const bool crlf = text.ends_with('\r');
        const auto plain = read(text + "\n");
        const auto commented = read(text.substr(0, text.size() - (crlf ? 1 : 0)) + "# a comment" + (crlf ? "\r\n" : "\n"));
        ASSERT_EQ(plain.index(), commented.index()) << line;
        if (const auto* table = std::get_if<Table>(&plain)) {
            const TableEntry row = table->rows.at(0);
            const TableEntry other = std::get<Table>(commented).rows.at(0);
            EXPECT_EQ(std::signbit(row.radius), std::signbit(other.radius)) << line;
            EXPECT_EQ(row.radius, other.radius) << line;
            EXPECT_EQ(row.density, other.density) << line;
        } else {
            EXPECT_EQ(std::get<TableError>(plain).message, std::get<TableError>(commented).message) << line;
        }
    }
}

// -0 is read as +0: no minus sign reaches a value, a warning or the editions' table.
TEST(TableText, MinusZeroIsZero) {
    const auto rows = rowsOf("-0 -0\n1 1\n");
    EXPECT_FALSE(std::signbit(rows.at(0).radius));
    EXPECT_FALSE(std::signbit(rows.at(0).density));
}

}  // namespace
}  // namespace pondera::layered
