#pragma once
// Console output in records: each record's first character is a carriage-control blank, its line
// end is owed until the next record, read or stop, and a prompt is a record left open.
#include <cstddef>
#include <string_view>

namespace pondera {

enum class LineState { Fresh, Open, AfterInput };

class ConsoleWriter {
public:
    void putText(std::string_view text);
    void putScientific(double value);
    void putInteger(int value);
    void endRecord();
    void finish();
    void finishOpen();
    [[noreturn]] void stopProgram();

    // Shared with the reader.
    void owedLineEnd();
    LineState lineState = LineState::Fresh;
    bool recordStart = true;

    // Appends raw bytes to the output operation (the failure report writes through it).
    void emit(std::string_view bytes);
    void flush();

private:
    static constexpr std::size_t kRecordCapacity = 128;
    static constexpr std::size_t kOutputCapacity = 4096;

    void writePiece();

    char record_[kRecordCapacity] = {};
    std::size_t recordLength_ = 0;
    char output_[kOutputCapacity] = {};
    std::size_t outputLength_ = 0;
};

ConsoleWriter& consoleWriter();

}  // namespace pondera
