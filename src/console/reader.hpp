#pragma once
// Console number entry: free-form values separated by blanks or a comma, null values, repeat
// counts, a slash to leave the rest unchanged. Any answer that is not a number fails the request.
#include <cstddef>
#include <span>
#include <string_view>

namespace pondera {

class ConsoleReader {
public:
    static constexpr std::size_t kLineCapacity = 131;

    // Fills the holders in order; on failure the holders before the failing value are filled and
    // the rest keep their values.
    bool readNumbers(std::span<double* const> holders);
    bool readNumbers(double& first);
    bool readNumbers(double& first, double& second);

private:
    enum class Separator { Blank, Comma, Slash };
    enum class ValueKind { Failed, Null, Text };

    bool readLine();
    int nextByte();
    int peekByte();
    char takeChar();
    ValueKind nextValue();

    // Raw input, refilled from the console; a fixed buffer, however long the input.
    static constexpr std::size_t kInputCapacity = 4096;
    char input_[kInputCapacity] = {};
    std::size_t inputLength_ = 0;
    std::size_t inputPosition_ = 0;
    bool streamEnded_ = false;  // the source reported the end, never asked again
    bool inputEnded_ = false;   // no more lines, for every later request

    char line_[kLineCapacity] = {};
    std::size_t lineLength_ = 0;
    std::size_t linePosition_ = 0;
    bool lineExhausted_ = false;

    char value_[kLineCapacity] = {};
    std::size_t valueLength_ = 0;
    ValueKind currentKind_ = ValueKind::Null;
    long repeatLeft_ = 0;
    Separator lastSeparator_ = Separator::Comma;
};

ConsoleReader& consoleReader();

}  // namespace pondera
