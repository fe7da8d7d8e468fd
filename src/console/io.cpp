#include "console/io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define STDIN_FILENO 0
#define STDOUT_FILENO 1
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

namespace pondera {
namespace {

#ifdef _WIN32
// The C runtime opens the standard handles in text mode, which would turn every LF written into
// CR LF and drop the CR of an input CR LF: the bytes of the dialogue must pass unchanged.
void useBinaryHandles() {
    _setmode(STDIN_FILENO, _O_BINARY);
    _setmode(STDOUT_FILENO, _O_BINARY);
    _setmode(STDERR_FILENO, _O_BINARY);
}
std::ptrdiff_t writeBytes(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
}
std::ptrdiff_t readBytes(int fd, char* buffer, std::size_t capacity) {
    return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, 1U << 30)));
}
#else
void useBinaryHandles() {}
std::ptrdiff_t writeBytes(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
std::ptrdiff_t readBytes(int fd, char* buffer, std::size_t capacity) { return ::read(fd, buffer, capacity); }
#endif

int writeStandardOutput(const char* data, std::size_t size) {
    while (size > 0) {
        const std::ptrdiff_t written = writeBytes(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::size_t readStandardInput(char* buffer, std::size_t capacity, int& error) {
    for (;;) {
        const std::ptrdiff_t got = readBytes(STDIN_FILENO, buffer, capacity);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            error = errno;
            return 0;
        }
    }
}

void writeStandardError(std::string_view line) {
    // Nothing more can be done when even this fails.
    [[maybe_unused]] const std::ptrdiff_t written = writeBytes(STDERR_FILENO, line.data(), line.size());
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
        useBinaryHandles();  // before the first byte is read or written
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
