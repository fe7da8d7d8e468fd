/*
 * Drives the console reader with scripted input and compares the result, the holders, and in
 * places the bytes consumed or written. Requests go to the one shared reader, whose end of input
 * is sticky, so the cases rely on each ConsoleCapture starting it afresh. Within one capture,
 * successive requests continue in the same input.
 */
#include "console/reader.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/writer.hpp"
#include "testing/console_capture.hpp"

namespace pondera {
namespace {

using testing::ConsoleCapture;

// Compares bytes because == takes -0.0 and 0.0 as equal, and the "-0" case must keep its sign.
bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Reads `holders` values from `input` starting from `initial`; returns the result and the holders.
struct Request {
    bool ok;
    double first;
    double second;
};

// The initial values -1 and -2 mark untouched holders: finding one afterwards means a null value,
// or a failure before that holder was filled. With one holder, second stays at -2.
Request request(int holders, double initialFirst = -1.0, double initialSecond = -2.0) {
    Request r{false, initialFirst, initialSecond};
    r.ok = holders == 1 ? consoleReader().readNumbers(r.first) : consoleReader().readNumbers(r.first, r.second);
    return r;
}

// The expected numbers are the holders' contents after the request, on failure too: "5 NO" fails
// but leaves 5 in the first.
struct EntryCase {
    const char* input;
    int holders;
    bool ok;
    double first;
    double second;
};

TEST(ReadNumbers, SplitsValuesAsDocumented) {
    // A request starts as if a comma had just been read, so the leading comma of ",5519" ends a
    // null value, while in "1\r\n,2" the line end counts as a blank and the comma merges with it.
    // "2*,5" spends both holders on a repeated null and never reaches the 5. The twenty-digit
    // count is held at a limit instead of overflowing. A carriage return without a line feed stays
    // in the value, so "7\r8" is no number.
    const EntryCase cases[] = {
        {"6371000\r\n", 1, true, 6371000, -2},  {"0,5519\r\n", 2, true, 0, 5519},
        {"0 5519\r\n", 2, true, 0, 5519},       {"0 , 5519\r\n", 2, true, 0, 5519},
        {"0,   5519\r\n", 2, true, 0, 5519},    {"0\r\n5519\r\n", 2, true, 0, 5519},
        {"\r\n   \r\n7\r\n", 1, true, 7, -2},    {"5 NO\r\n", 2, false, 5, -2},
        {"NO\r\n", 1, false, -1, -2},           {"no\r\n", 1, false, -1, -2},
        {"1 2 3\r\n", 2, true, 1, 2},           {",5519\r\n", 2, true, -1, 5519},
        {"0,,5519\r\n", 2, true, 0, -2},        {"2*7\r\n", 2, true, 7, 7},
        {"2*\r\n", 2, true, -1, -2},            {"2*,5\r\n", 2, true, -1, -2},
        {"5/\r\n", 2, true, 5, -2},             {"/\r\n", 1, true, -1, -2},
        {"/5\r\n", 2, true, -1, -2},            {"'5'\r\n", 1, false, -1, -2},
        {"1*5 6\r\n", 2, true, 5, 6},           {"*5\r\n", 1, false, -1, -2},
        {"x*5\r\n", 1, false, -1, -2},          {"0*5\r\n", 1, false, -1, -2},
        {"2*3*4\r\n", 1, false, -1, -2},        {"99999999999999999999*1\r\n", 2, true, 1, 1},
        {"3\t4\r\n", 2, true, 3, 4},            {"1,\r\n2\r\n", 2, true, 1, 2},
        {"1\r\n,2\r\n", 2, true, 1, 2},         {"5, ,6\r\n", 2, true, 5, -2},
        // The blanks and comma after 1000 separate; the second comma ends a null value.
        {"1000 , , 7\r\n", 2, true, 1000, -2},
        {"7\n", 1, true, 7, -2},                {"7\r8\r\n", 1, false, -1, -2},
        {"7\r", 1, false, -1, -2},              {"7", 1, true, 7, -2},
        {"", 1, false, -1, -2},                 {"\x1a", 1, false, -1, -2},
        {"7\x1a" "8\r\n", 1, true, 7, -2},      {"5\r\n", 2, false, 5, -2},
        {"5\x1a", 2, false, 5, -2},
        {"-0\r\n", 1, true, -0.0, -2},           {"1E999\r\n", 1, false, -1, -2},
    };
    for (const EntryCase& c : cases) {
        ConsoleCapture capture(c.input);
        const Request r = request(c.holders);
        EXPECT_EQ(r.ok, c.ok) << '[' << c.input << ']';
        EXPECT_TRUE(sameDouble(r.first, c.first)) << '[' << c.input << "] first " << r.first;
        EXPECT_TRUE(sameDouble(r.second, c.second)) << '[' << c.input << "] second " << r.second;
    }
}

TEST(ReadNumbers, NulByteIsAnOrdinaryCharacter) {
    // The explicit length keeps the NUL, at which a plain literal would end. The value is then two
    // characters long and fails to convert.
    ConsoleCapture capture(std::string("5\0\r\n", 4));
    EXPECT_FALSE(request(1).ok);
}

TEST(ReadNumbers, EveryRequestStartsOnANewLine) {
    ConsoleCapture capture("1 2 3\r\n4\r\n");
    EXPECT_EQ(request(1).first, 1.0);
    // The unread "2 3" was dropped with its line.
    EXPECT_EQ(request(1).first, 4.0);
}

TEST(ReadNumbers, EndOfInputIsSticky) {
    ConsoleCapture capture("6371000\r\n");
    EXPECT_TRUE(request(1).ok);
    EXPECT_FALSE(request(1).ok);
    EXPECT_FALSE(request(2).ok);
    // Nine bytes are the first line with its line end; the two failed requests add none.
    EXPECT_EQ(capture.bytesRead(), 9U);
}

TEST(ReadNumbers, CtrlZEndsTheInputWhereItStands) {
    ConsoleCapture capture("7\x1a" "8\r\n9\r\n");
    EXPECT_EQ(request(1).first, 7.0);
    // The end is noted while the first line is read, so the 8 and 9 behind it are never delivered.
    EXPECT_FALSE(request(1).ok);
}

TEST(ReadNumbers, LineOf131CharactersIsReadAnd132Fails) {
    const std::string line131 = std::string(130, ' ') + "7";
    {
        ConsoleCapture capture(line131 + "\r\n");
        EXPECT_EQ(request(1).first, 7.0);
    }
    {
        // The request fails and the next one begins with the 133rd character.
        ConsoleCapture capture(std::string(131, ' ') + "8" + "9\r\n");
        // The 8 is the 132nd character: it finds the line buffer full and is dropped together with
        // the 131 blanks.
        EXPECT_FALSE(request(1).ok);
        EXPECT_EQ(request(1).first, 9.0);
    }
    {
        ConsoleCapture capture(std::string(132, ' ') + "\r\n5\r\n");
        EXPECT_FALSE(request(1).ok);
        EXPECT_EQ(request(1).first, 5.0);  // the empty rest of the line is skipped
    }
}

TEST(ReadNumbers, HoldsAtMostOneLineOfAnyLongInput) {
    // A megabyte without a line end: each request drops 132 characters and fails at once.
    ConsoleCapture capture(std::string(1 << 20, '1'), 64);
    EXPECT_FALSE(request(1).ok);
    // Failure comes at the 132nd character, so three reads of 64 bytes, 192 in all, are enough.
    EXPECT_LT(capture.bytesRead(), 200U);
}

TEST(ReadNumbers, WritesAnOwedLineEndBeforeWaiting) {
    ConsoleCapture capture("1\r\n");
    consoleWriter().putText(" done");
    consoleWriter().finish();
    request(1);
    // The blank before "done" is carriage control and is not shown. finish() leaves the line end
    // owed, and the request pays it before it reads.
    EXPECT_EQ(capture.output(), "done\r\n");
}

}  // namespace
}  // namespace pondera
