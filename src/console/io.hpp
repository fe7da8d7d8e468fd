#pragma once
// The process boundary of the console: where bytes go, where they come from, how the run ends.
// The defaults are standard output, standard input and process exit; a test may replace them to
// run whole sessions inside one process.
#include <cstddef>

namespace pondera {

struct ConsoleIo {
    // Writes all `size` bytes; returns false when they could not be delivered.
    bool (*write)(const char* data, std::size_t size);
    // Reads up to `capacity` bytes; returns 0 at the end of the input.
    std::size_t (*read)(char* buffer, std::size_t capacity);
    // Ends the run with the exit status; must not return.
    void (*exit)(int status);
};

ConsoleIo& consoleIo();
// Ends the run through consoleIo().exit.
[[noreturn]] void endRun(int status);
ConsoleIo standardConsoleIo();

}  // namespace pondera
