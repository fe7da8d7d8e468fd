#include "console/io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "portable/descriptor_io.hpp"

namespace pondera {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

int writeStandardOutput(const char* data, std::size_t size) { return writeAll(kStandardOutput, data, size); }

std::size_t readStandardInput(char* buffer, std::size_t capacity, int& error) {
    const std::ptrdiff_t got = readSome(kStandardInput, buffer, capacity);
    if (got < 0) {
        error = errno;
        return 0;
    }
    return static_cast<std::size_t>(got);
}

void writeStandardError(std::string_view line) {
    // Nothing more can be done when even this fails.
    (void)writeAll(kStandardError, line.data(), line.size());
}
void exitProcess(int status) { std::exit(status); }

constexpr std::size_t kNameCapacity = 32;
char programName[kNameCapacity] = "pondera";

// "name: what: reason" and a line end, in a fixed buffer: nothing is allocated at the end of a run.
void complainOf(std::string_view what, int error) {
    char line[256];
    std::size_t length = 0;
    const auto append = [&](std::string_view text) {
        const std::size_t count = std::min(text.size(), sizeof line - 1 - length);
        std::memcpy(line + length, text.data(), count);
        length += count;
    };
    append(programName);
    append(": ");
    append(what);
    append(": ");
    append(std::strerror(error));
    line[length++] = '\n';
    consoleIo().complain({line, length});
}

}  // namespace

// Constant-initialised, so no guard: the programs then need nothing of the C++ runtime library.
ConsoleIo& consoleIo() {
    static constinit ConsoleIo io{writeStandardOutput, readStandardInput, writeStandardError, exitProcess, 0};
    static constinit bool handlesSet = false;
    if (!handlesSet) [[unlikely]] {
        handlesSet = true;
        useBinaryStandardStreams();  // before the first byte is read or written
    }
    return io;
}

void setProgramName(std::string_view name) {
    const std::size_t length = std::min(name.size(), kNameCapacity - 1);
    std::memcpy(programName, name.data(), length);
    programName[length] = '\0';
}

void failOutput(int error) {
    complainOf("write error", error);
    consoleIo().exit(1);
    std::abort();  // an exit hook that returned
}

void noteReadError(int error) {
    if (consoleIo().readError == 0) {
        consoleIo().readError = error;
    }
}

void endRun(int status) {
    if (consoleIo().readError != 0) {
        complainOf("read error", consoleIo().readError);
        status = 1;
    }
    consoleIo().exit(status);
    std::abort();  // an exit hook that returned
}

}  // namespace pondera
