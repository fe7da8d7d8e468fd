// One edition in the page. The dialogue's bytes go to the page's terminal as they are, and its
// input is what the visitor types: the read waits for it without blocking the page, the program
// suspended (Asyncify) until the page hands over a line or the end of the input.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "console/io.hpp"

#if PONDERA_WEB_EDITION == 12
#include "dialogue/dialogue12.hpp"
#define PONDERA_RUN_DIALOGUE pondera::runDialogue12
#else
#include "dialogue/dialogue20.hpp"
#define PONDERA_RUN_DIALOGUE pondera::runDialogue20
#endif

// clang-format off
EM_JS(int, writeTerminal, (const char* data, std::size_t size), {
    return Module.terminal.write(HEAPU8.slice(data, data + size));
});
EM_JS(void, complainTerminal, (const char* data, std::size_t size), {
    Module.terminal.complain(HEAPU8.slice(data, data + size));
});
// Up to `capacity` bytes of the next line typed; none at its end (Ctrl-D, or the page closing it).
EM_ASYNC_JS(std::size_t, readTerminal, (char* buffer, std::size_t capacity), {
    const bytes = await Module.terminal.read(capacity);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});
// The run is over: the page is told its status, and the program stays suspended for good (the
// page drops it), so nothing of it runs after its end.
EM_ASYNC_JS(void, endTerminal, (int status), {
    Module.terminal.exit(status);
    await new Promise(() => {});
});
// clang-format on

namespace {

int writeOutput(const char* data, std::size_t size) {
    return writeTerminal(data, size);
}
std::size_t readInput(char* buffer, std::size_t capacity, int&) {
    return readTerminal(buffer, capacity);
}
void complain(std::string_view line) {
    complainTerminal(line.data(), line.size());
}
void endProgram(int status) {
    endTerminal(status);
    std::abort();  // never reached: the program is not resumed
}

}  // namespace

int main() {
    pondera::ConsoleIo& io = pondera::consoleIo();
    io.write = writeOutput;
    io.read = readInput;
    io.complain = complain;
    io.exit = endProgram;
    PONDERA_RUN_DIALOGUE();
}
