/*
 * Stands in for the console: the constructor swaps the hooks in `consoleIo()` for functions that
 * serve the given input and collect what is written, and the destructor puts the earlier hooks
 * back. The hooks and the accessors share the one file-level `state`, so captures must not
 * overlap: a second one would clear the first one's data and overwrite `saved`.
 */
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
    std::string errors;
    std::vector<std::string> writes;
    int writeError = 0;
    int readError = 0;
};
CaptureState state;
ConsoleIo saved;

int captureWrite(const char* data, std::size_t size) {
    // Recorded before the error test, so a failed write counts in `writes()` and `writeCalls()`
    // but adds nothing to `output()`.
    state.writes.emplace_back(data, size);
    if (state.writeError != 0) {
        return state.writeError;
    }
    state.output.append(data, size);
    return 0;
}

std::size_t captureRead(char* buffer, std::size_t capacity, int& error) {
    if (state.readError != 0) {
        error = state.readError;
        return 0;
    }
    // With 7 bytes of input, a chunk of 3 and ample capacity, successive reads give 3, 3, 1 and
    // then 0, the end of input, with `error` left untouched.
    const std::size_t count = std::min({capacity, state.readChunk, state.input.size() - state.position});
    std::memcpy(buffer, state.input.data() + state.position, count);
    state.position += count;
    return count;
}

void captureComplaint(std::string_view line) { state.errors.append(line); }

// The exception unwinds the session up to `runToEnd`, which turns it into the returned status.
void captureExit(int status) { throw SessionEnded{status}; }

}  // namespace

ConsoleCapture::ConsoleCapture(std::string input, std::size_t readChunk) {
    state = CaptureState{};
    state.input = std::move(input);
    state.readChunk = readChunk;
    saved = consoleIo();
    consoleIo() = ConsoleIo{captureWrite, captureRead, captureComplaint, captureExit, 0};
    consoleWriter() = ConsoleWriter{};
    consoleReader() = ConsoleReader{};
}

ConsoleCapture::~ConsoleCapture() { consoleIo() = saved; }

void ConsoleCapture::failWrites(int error) { state.writeError = error; }
void ConsoleCapture::failReads(int error) { state.readError = error; }
const std::string& ConsoleCapture::output() const { return state.output; }
const std::string& ConsoleCapture::errors() const { return state.errors; }
const std::vector<std::string>& ConsoleCapture::writes() const { return state.writes; }
std::size_t ConsoleCapture::bytesRead() const { return state.position; }
int ConsoleCapture::writeCalls() const { return static_cast<int>(state.writes.size()); }

}  // namespace pondera::testing
