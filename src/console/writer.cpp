#include "console/writer.hpp"

#include <algorithm>
#include <cstring>

#include "console/io.hpp"
#include "decimal/scientific.hpp"

namespace pondera {

ConsoleWriter& consoleWriter() {
    static ConsoleWriter writer;
    return writer;
}

namespace {

// Appends bytes to a buffer in whole runs, calling makeRoom only when a byte does not fit: a buffer
// that is exactly full waits for the next byte, as it would byte by byte.
template <std::size_t Capacity, class MakeRoom>
void appendRuns(char (&buffer)[Capacity], std::size_t& length, std::string_view bytes, MakeRoom makeRoom) {
    while (!bytes.empty()) {
        if (length == Capacity) {
            makeRoom();
        }
        const std::size_t count = std::min(bytes.size(), Capacity - length);
        std::memcpy(buffer + length, bytes.data(), count);
        length += count;
        bytes.remove_prefix(count);
    }
}

}  // namespace

void ConsoleWriter::emit(std::string_view bytes) {
    appendRuns(output_, outputLength_, bytes, [this] { flush(); });
}

void ConsoleWriter::flush() {
    if (outputLength_ == 0) {
        return;
    }
    if (const int error = consoleIo().write(output_, outputLength_); error != 0) {
        failOutput(error);  // a dialogue nobody sees must not go on
    }
    outputLength_ = 0;
}

void ConsoleWriter::putText(std::string_view text) {
    appendRuns(record_, recordLength_, text, [this] { writePiece(); });
}

void ConsoleWriter::putScientific(double value) {
    const ScientificField field = formatScientific(value);
    putText({field.data(), field.size()});
}

void ConsoleWriter::putInteger(int value) {
    const IntegerField field = formatInteger(value);
    putText({field.data(), field.size()});
}

void ConsoleWriter::writePiece() {
    std::size_t first = 0;
    if (recordStart) {
        if (recordLength_ == 0) {
            record_[recordLength_++] = ' ';
        }
        if (lineState == LineState::Open) {
            emit("\r\n");
        }
        first = 1;  // the carriage-control character is not shown
    }
    emit({record_ + first, recordLength_ - first});
    recordStart = false;
    recordLength_ = 0;
}

void ConsoleWriter::endRecord() {
    writePiece();
    recordStart = true;
    lineState = LineState::Open;
}

void ConsoleWriter::finish() {
    endRecord();
    flush();
}

void ConsoleWriter::finishOpen() {
    writePiece();
    lineState = LineState::Open;
    flush();
}

void ConsoleWriter::owedLineEnd() {
    if (recordStart) {
        emit("\r\n");
        recordStart = false;
    }
}

void ConsoleWriter::stopProgram() {
    recordStart = true;  // an open prompt is ended without a byte
    if (lineState != LineState::AfterInput) {
        owedLineEnd();
    }
    emit("Stop - Program terminated.");
    recordStart = true;
    owedLineEnd();
    flush();
    endRun(0);
}

}  // namespace pondera
