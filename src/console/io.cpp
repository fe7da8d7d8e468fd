#include "console/io.hpp"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace pondera {
namespace {

bool writeStandardOutput(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t readStandardInput(char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, capacity);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return 0;  // an unreadable input ends the input
        }
    }
}

void exitProcess(int status) { std::exit(status); }

}  // namespace

void endRun(int status) {
    consoleIo().exit(status);
    std::abort();  // an exit hook that returned
}

ConsoleIo standardConsoleIo() { return {writeStandardOutput, readStandardInput, exitProcess}; }

ConsoleIo& consoleIo() {
    static ConsoleIo io = standardConsoleIo();
    return io;
}

}  // namespace pondera
