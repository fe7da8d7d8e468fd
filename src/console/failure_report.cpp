#include "console/failure_report.hpp"

#include "console/io.hpp"
#include "console/writer.hpp"

namespace pondera {

void reportFailure(FailureKind kind) {
    ConsoleWriter& writer = consoleWriter();
    writer.emit(FailureReport(kind).text());
    if (writer.lineState == LineState::Open && writer.recordStart) {
        writer.emit("\r\n");
    }
    writer.flush();
    // A failed computation must not look like success to a calling script.
    endRun(1);
}

}  // namespace pondera
