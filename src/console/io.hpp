#pragma once
// The process boundary of the console: where bytes go, where they come from, how the run ends.
// The defaults are standard output, standard input, standard error and process exit; a test may
// replace them to run whole sessions inside one process.
#include <cstddef>
#include <string_view>

namespace pondera {

struct ConsoleIo {
    // Writes all `size` bytes; returns 0, or the error number when they could not be delivered.
    int (*write)(const char* data, std::size_t size);
    // Reads up to `capacity` bytes; returns 0 at the end of the input, and also on a read error,
    // whose number it stores in `error`.
    std::size_t (*read)(char* buffer, std::size_t capacity, int& error);
    // Writes one line of diagnostics, apart from the dialogue.
    void (*complain)(std::string_view line);
    // Ends the run with the exit status; must not return.
    void (*exit)(int status);
    // The first read error of the run, 0 when none.
    int readError = 0;
};

ConsoleIo& consoleIo();

// The name that begins each diagnostic line.
void setProgramName(std::string_view name);

// Output that cannot be delivered ends the run at once: one diagnostic line, exit status 1.
[[noreturn]] void failOutput(int error);
// A read error ends the input as its end does; the run then ends with a diagnostic and status 1.
void noteReadError(int error);

// Ends the run through consoleIo().exit; with status 1 if a read error was noted.
[[noreturn]] void endRun(int status);

}  // namespace pondera
