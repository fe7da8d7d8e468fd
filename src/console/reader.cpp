#include "console/reader.hpp"

#include "decimal/conversion.hpp"
#include "console/io.hpp"
#include "console/writer.hpp"

namespace pondera {
namespace {

constexpr char kCtrlZ = 26;
constexpr long kRepeatLimit = 1000000;  // a request has at most two holders

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The count n of "n*": a whole number above 0, held at a limit that no request exhausts; 0 when
// the characters are not such a count.
long repeatCount(std::string_view text) {
    long count = 0;
    for (char c : text) {
        if (!isDigit(c)) {
            return 0;
        }
        count = count * 10 + (c - '0');
        if (count > kRepeatLimit) {
            count = kRepeatLimit;
        }
    }
    return count;
}

}  // namespace

ConsoleReader& consoleReader() {
    static ConsoleReader reader;
    return reader;
}

int ConsoleReader::peekByte() {
    if (inputPosition_ == inputLength_) {
        if (streamEnded_) {
            return -1;
        }
        int error = 0;
        inputLength_ = consoleIo().read(input_, kInputCapacity, error);
        inputPosition_ = 0;
        if (error != 0) {
            noteReadError(error);
        }
        if (inputLength_ == 0) {
            streamEnded_ = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(input_[inputPosition_]);
}

int ConsoleReader::nextByte() {
    const int byte = peekByte();
    if (byte >= 0) {
        ++inputPosition_;
    }
    return byte;
}

// One input line into the line buffer. False at the end of the input and for an overlong line,
// whose first 132 characters are dropped.
bool ConsoleReader::readLine() {
    lineLength_ = 0;
    linePosition_ = 0;
    lineExhausted_ = false;
    if (inputEnded_) {
        return false;
    }
    for (;;) {
        const int byte = nextByte();
        if (byte < 0 || byte == kCtrlZ) {
            inputEnded_ = true;
            if (lineLength_ == 0) {
                return false;
            }
            break;
        }
        if (byte == '\n') {
            break;
        }
        if (byte == '\r' && peekByte() == '\n') {
            nextByte();
            break;
        }
        if (lineLength_ == kLineCapacity) {
            lineLength_ = 0;
            return false;
        }
        line_[lineLength_++] = static_cast<char>(byte);
    }
    consoleWriter().recordStart = true;  // the user's line end is on the screen
    return true;
}

char ConsoleReader::takeChar() {
    if (linePosition_ < lineLength_) {
        return line_[linePosition_++];
    }
    lineExhausted_ = true;
    return ' ';
}

ConsoleReader::ValueKind ConsoleReader::nextValue() {
    if (repeatLeft_ > 0) {
        --repeatLeft_;
        return currentKind_;
    }
    if (lastSeparator_ == Separator::Slash) {
        return ValueKind::Null;
    }
    valueLength_ = 0;
    long repeat = 0;  // a pending repeat count, 0 when none
    for (;;) {
        if (lineExhausted_ && !readLine()) {
            return ValueKind::Failed;
        }
        char c = takeChar();
        if (c == '\t') {
            c = ' ';
        }
        if (c == ' ') {
            if (valueLength_ == 0 && repeat == 0) {
                continue;
            }
            lastSeparator_ = Separator::Blank;
            break;
        }
        if (c == ',') {
            if (valueLength_ == 0 && repeat == 0 && lastSeparator_ == Separator::Blank) {
                lastSeparator_ = Separator::Comma;  // blanks, a comma and blanks: one separator
                continue;
            }
            lastSeparator_ = Separator::Comma;
            break;
        }
        if (c == '/') {
            lastSeparator_ = Separator::Slash;
            break;
        }
        if (c == '*') {
            if (repeat != 0) {
                return ValueKind::Failed;  // a second count
            }
            repeat = repeatCount({value_, valueLength_});
            if (repeat == 0) {
                return ValueKind::Failed;
            }
            valueLength_ = 0;
            continue;
        }
        if (c == '\'' && valueLength_ == 0) {
            return ValueKind::Failed;  // a quoted text, which no number holder takes
        }
        value_[valueLength_++] = c;
    }
    repeatLeft_ = repeat > 0 ? repeat - 1 : 0;
    currentKind_ = valueLength_ == 0 ? ValueKind::Null : ValueKind::Text;
    return currentKind_;
}

bool ConsoleReader::readNumbers(std::span<double* const> holders) {
    ConsoleWriter& writer = consoleWriter();
    if (writer.lineState == LineState::Open) {
        writer.owedLineEnd();
    }
    writer.flush();  // the prompt is on the screen before the user is waited for
    writer.lineState = LineState::AfterInput;

    lastSeparator_ = Separator::Comma;
    repeatLeft_ = 0;
    currentKind_ = ValueKind::Null;
    if (!readLine()) {
        return false;
    }
    for (double* holder : holders) {
        switch (nextValue()) {
        case ValueKind::Failed:
            return false;
        case ValueKind::Null:
            break;
        case ValueKind::Text: {
            const std::optional<double> number = convertNumber({value_, valueLength_});
            if (!number) {
                return false;
            }
            *holder = *number;
            break;
        }
        }
    }
    return true;
}

bool ConsoleReader::readNumbers(double& first) {
    double* const holders[] = {&first};
    return readNumbers(holders);
}

bool ConsoleReader::readNumbers(double& first, double& second) {
    double* const holders[] = {&first, &second};
    return readNumbers(holders);
}

}  // namespace pondera
