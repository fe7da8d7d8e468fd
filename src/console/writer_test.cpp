/*
 * Checks the console byte for byte: most tests put a ConsoleCapture in place, drive the shared
 * consoleWriter() and consoleReader(), and compare the output, the write calls, the error text or
 * the exit status. Many expectations rest on one rule: the line end after a complete record is
 * owed, not written at once, and what comes next settles it. Writer and reader share that state,
 * so a read changes what precedes the next record. The leading blank of a record is not part of
 * the output.
 */
#include "console/writer.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/failure_report.hpp"
#include "console/io.hpp"
#include "console/reader.hpp"
#include "testing/console_capture.hpp"

namespace pondera {
namespace {

using testing::ConsoleCapture;
using testing::runToEnd;

// Reads one number and drops it; the tests need only what a read does to the console's line state.
// With empty input it meets the end of the input.
void readOne() {
    double holder = 0.0;
    consoleReader().readNumbers(holder);
}

struct Case {
    const char* name;
    const char* input;
    std::function<void(ConsoleWriter&)> operations;
    std::string expected;
};

TEST(ConsoleWriter, WritesRecordsWithOwedLineEnds) {
    const Case cases[] = {
        {"first record has no line end before it", "",
         [](ConsoleWriter& w) { w.putText(" A"); w.finish(); }, "A"},
        {"empty record and prompt after a complete record", "",
         [](ConsoleWriter& w) {
             w.putText(" A");
             w.finish();
             // A is complete, so a line end is owed. endRecord() pays it and leaves an empty
             // record that owes its own, which the prompt pays: A, CR LF, CR LF, prompt.
             w.endRecord();
             w.putText(" (NO to quit) enter R ");
             w.finishOpen();
         },
         "A\r\n\r\n(NO to quit) enter R "},
        {"record right after an input line", "5\r\n",
         [](ConsoleWriter& w) {
             w.putText(" p ");
             w.finishOpen();
             readOne();
             // The typed line has already ended the prompt's line, so nothing is owed and no CR LF
             // comes between the two texts.
             w.putText(" bad parameter");
             w.finish();
         },
         "p bad parameter"},
        {"empty record right after input still shows a line", "5\r\n",
         [](ConsoleWriter& w) {
             w.putText(" p ");
             w.finishOpen();
             readOne();
             // Nothing is owed after the input, so the empty record adds nothing before itself;
             // the CR LF in the output is the one before X.
             w.endRecord();
             w.putText(" X");
             w.finish();
         },
         "p \r\nX"},
        {"two record ends in a row leave an empty record", "",
         [](ConsoleWriter& w) {
             w.putText(" A");
             w.endRecord();
             w.endRecord();
             w.putText(" B");
             w.finish();
         },
         "A\r\n\r\nB"},
        {"a read after a complete record writes its line end", "5\r\n",
         [](ConsoleWriter& w) {
             w.putText(" A");
             w.finish();
             // The read itself pays the line end that A owes; after an open prompt it would write
             // none.
             readOne();
         },
         "A\r\n"},
        {"integer field", "",
         [](ConsoleWriter& w) {
             w.putText(" n=");
             w.putInteger(20);
             w.putScientific(-0.0);
             w.finish();
         },
         "n=20  .000D+00"},
    };
    for (const Case& c : cases) {
        ConsoleCapture capture(c.input);
        c.operations(consoleWriter());
        EXPECT_EQ(capture.output(), c.expected) << c.name;
    }
}

TEST(ConsoleWriter, LongRecordIsWrittenInPiecesWithoutABreak) {
    ConsoleCapture capture("");
    const std::string text = " " + std::string(300, 'x');
    consoleWriter().putText(" first");
    consoleWriter().finish();
    // 301 characters with the leading blank, 300 in the output: the record is not wrapped, and the
    // only CR LF belongs to the record before.
    consoleWriter().putText(text);
    consoleWriter().finish();
    EXPECT_EQ(capture.output(), "first\r\n" + std::string(300, 'x'));
}

// A full buffer is written only when one more byte comes: an operation of exactly 4096 bytes is
// one write, one byte more is two.
TEST(ConsoleWriter, FullBufferWaitsForTheNextByte) {
    const struct {
        // Characters after the leading blank, so a `shown` of 4096 needs a record of 4097.
        std::size_t shown;
        std::vector<std::size_t> writes;
    } cases[] = {
        {4095, {4095}}, {4096, {4096}}, {4097, {4096, 1}}, {8192, {4096, 4096}}, {8193, {4096, 4096, 1}},
    };
    for (const auto& c : cases) {
        ConsoleCapture capture("");
        std::string record(c.shown + 1, 'x');
        record[0] = ' ';
        consoleWriter().putText(record);
        consoleWriter().finish();
        std::vector<std::size_t> sizes;
        for (const std::string& write : capture.writes()) {
            sizes.push_back(write.size());
        }
        EXPECT_EQ(sizes, c.writes) << c.shown << " bytes";
    }
}

TEST(ConsoleWriter, OneWritePerOutputOperation) {
    ConsoleCapture capture("");
    ConsoleWriter& writer = consoleWriter();
    for (int i = 0; i < 5; ++i) {
        // The records and the prompt collect in the buffer until finishOpen(), so six lines of
        // output cost one write.
        writer.putText(" line");
        writer.endRecord();
    }
    writer.putText(" prompt ");
    writer.finishOpen();
    EXPECT_EQ(capture.writeCalls(), 1);
}

// The stop line needs a new line unless a read has already ended the prompt's line, and a read
// that meets the end of the input counts as well. So A and an unanswered prompt get a CR LF before
// it, an answered prompt does not.
TEST(ConsoleWriter, StopLineFollowsTheConsoleState) {
    const struct {
        const char* name;
        const char* input;
        bool promptFirst;
        bool readFirst;
        std::string expected;
    } cases[] = {
        {"after an input line", "NO\r\n", true, true, "p Stop - Program terminated.\r\n"},
        {"after output", "", false, false, "A\r\nStop - Program terminated.\r\n"},
        {"after the input ended at a prompt", "", true, true, "p Stop - Program terminated.\r\n"},
        {"at program start", "", true, false, "p \r\nStop - Program terminated.\r\n"},
    };
    for (const auto& c : cases) {
        ConsoleCapture capture(c.input);
        ConsoleWriter& writer = consoleWriter();
        if (c.promptFirst) {
            writer.putText(" p ");
            writer.finishOpen();
        } else {
            writer.putText(" A");
            writer.finish();
        }
        if (c.readFirst) {
            readOne();
        }
        EXPECT_EQ(runToEnd([&] { writer.stopProgram(); }), 0) << c.name;
        EXPECT_EQ(capture.output(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace pondera

namespace pondera {
namespace {

// putText() only collects the text, so the write fails inside finish(), the call wrapped in
// runToEnd. A count of one write shows that ending the run does not try the lost bytes again.
TEST(ConsoleWriter, FirstFailedWriteEndsTheRun) {
    testing::ConsoleCapture capture("");
    setProgramName("pndr20");
    capture.failWrites(ENOSPC);
    consoleWriter().putText(" lost");
    EXPECT_EQ(testing::runToEnd([] { consoleWriter().finish(); }), 1);
    EXPECT_EQ(capture.writeCalls(), 1);
    EXPECT_EQ(capture.errors(), std::string("pndr20: write error: ") + std::strerror(ENOSPC) + "\n");
}

// A failed read is answered like the end of the input: both calls return false, the holder keeps
// its value, and the dialogue still reaches its stop line. The exit status is 1 where a plain end
// of input gives 0.
TEST(ConsoleReader, ReadErrorEndsTheInputAndTheRunFails) {
    testing::ConsoleCapture capture("");
    setProgramName("pndr12");
    capture.failReads(EISDIR);
    ConsoleWriter& writer = consoleWriter();
    writer.putText(" p ");
    writer.finishOpen();
    double holder = 7.0;
    EXPECT_FALSE(consoleReader().readNumbers(holder));
    EXPECT_FALSE(consoleReader().readNumbers(holder));
    EXPECT_EQ(holder, 7.0);
    EXPECT_EQ(testing::runToEnd([&] { writer.stopProgram(); }), 1);
    // The same bytes as at the end of the input; the error only on the side.
    EXPECT_EQ(capture.output(), "p Stop - Program terminated.\r\n");
    EXPECT_EQ(capture.errors(), std::string("pndr12: read error: ") + std::strerror(EISDIR) + "\n");
}

}  // namespace
}  // namespace pondera

namespace pondera {
namespace {

// The report's own text begins and ends with CR LF. The line end a complete record owes comes
// after that text, not before it, so the first case ends in two CR LF and the second, after an
// open prompt, in one.
TEST(FailureReport, OwesALineEndOnlyAfterACompleteRecord) {
    const struct {
        bool completeRecord;
        const char* expected;
    } cases[] = {
        {true, "M= x\r\n? Error: REAL Indefinite (uninitialized or previous error)\r\n  Error Code 2136\r\n\r\n"},
        {false, "enter r \r\n? Error: REAL Indefinite (uninitialized or previous error)\r\n  Error Code 2136\r\n"},
    };
    for (const auto& c : cases) {
        testing::ConsoleCapture capture("");
        // The writer is shared, so it is set back to its initial state before the record under
        // test.
        consoleWriter() = ConsoleWriter{};
        consoleWriter().putText(c.completeRecord ? " M= x" : " enter r ");
        c.completeRecord ? consoleWriter().finish() : consoleWriter().finishOpen();
        EXPECT_EQ(testing::runToEnd([] { valueOrReport(checkedDivide(0.0, 0.0)); }), 1);
        EXPECT_EQ(capture.output(), c.expected);
    }
}

}  // namespace
}  // namespace pondera

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

namespace pondera {
namespace {

// The C runtime opens the standard handles in text mode; the console must have switched all three
// to binary before its first byte (the previous mode _setmode returns is binary then).
TEST(ConsoleIo, StandardHandlesAreBinaryOnWindows) {
    // Must come first: run alone, the test could otherwise find the handles still in text mode.
    consoleIo();
    for (int handle = 0; handle < 3; ++handle) {
        EXPECT_EQ(_setmode(handle, _O_BINARY), _O_BINARY) << "handle " << handle;
    }
}

}  // namespace
}  // namespace pondera
#endif
