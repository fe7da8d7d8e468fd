#include "testing/console_capture.hpp"

#include <algorithm>
#include <cstring>

#include "console/reader.hpp"
#include "console/writer.hpp"

namespace pondera::testing {
namespace {

struct CaptureState {
    std::string input;
    std::size_t position = 0;
    std::size_t readChunk = 4096;
    std::string output;
    int writeCalls = 0;
    bool writesFail = false;
};
CaptureState state;
ConsoleIo saved;

bool captureWrite(const char* data, std::size_t size) {
    ++state.writeCalls;
    if (state.writesFail) {
        return false;
    }
    state.output.append(data, size);
    return true;
}

std::size_t captureRead(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min({capacity, state.readChunk, state.input.size() - state.position});
    std::memcpy(buffer, state.input.data() + state.position, count);
    state.position += count;
    return count;
}

void captureExit(int status) { throw SessionEnded{status}; }

}  // namespace

ConsoleCapture::ConsoleCapture(std::string input, std::size_t readChunk) {
    state = CaptureState{std::move(input), 0, readChunk, {}, 0, false};
    saved = consoleIo();
    consoleIo() = ConsoleIo{captureWrite, captureRead, captureExit};
    consoleWriter() = ConsoleWriter{};
    consoleReader() = ConsoleReader{};
}

ConsoleCapture::~ConsoleCapture() { consoleIo() = saved; }

void ConsoleCapture::failWrites() { state.writesFail = true; }
const std::string& ConsoleCapture::output() const { return state.output; }
std::size_t ConsoleCapture::bytesRead() const { return state.position; }
int ConsoleCapture::writeCalls() const { return state.writeCalls; }

}  // namespace pondera::testing
