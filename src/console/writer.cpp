#include "console/writer.hpp"

#include "console/io.hpp"
#include "console/scientific.hpp"

namespace pondera {

ConsoleWriter& consoleWriter() {
    static ConsoleWriter writer;
    return writer;
}

void ConsoleWriter::emit(std::string_view bytes) {
    for (char c : bytes) {
        if (outputLength_ == kOutputCapacity) {
            flush();
        }
        output_[outputLength_++] = c;
    }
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

void ConsoleWriter::putChar(char c) {
    if (recordLength_ == kRecordCapacity) {
        writePiece();
    }
    record_[recordLength_++] = c;
}

void ConsoleWriter::putText(std::string_view text) {
    for (char c : text) {
        putChar(c);
    }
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
