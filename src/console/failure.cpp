/*
 * Ends a run on an arithmetic failure: the message goes through the console writer's buffer, after
 * any dialogue already there, and the process then exits with status 1.
 */
#include "console/failure.hpp"

#include "console/io.hpp"
#include "console/writer.hpp"

namespace pondera {

void reportFailure(FailureKind kind) {
    ConsoleWriter& writer = consoleWriter();
    switch (kind) {
    case FailureKind::InvalidOperation:
        writer.emit("\r\n? Error: REAL Indefinite (uninitialized or previous error)\r\n  Error Code 2136\r\n");
        break;
    case FailureKind::DivideByZero:
        writer.emit("\r\n? Error: REAL divide by zero \r\n  Error Code 2100\r\n");
        break;
    case FailureKind::Overflow:
        writer.emit("\r\n? Error: REAL math overflow \r\n  Error Code 2101\r\n");
        break;
    }
    // Holds after a finished record, whose line end is owed, but not after an open prompt.
    if (writer.lineState == LineState::Open && writer.recordStart) {
        writer.emit("\r\n");
    }
    // endRun does not flush, so unflushed text would be lost.
    writer.flush();
    // A failed computation must not look like success to a calling script.
    endRun(1);
}

}  // namespace pondera
