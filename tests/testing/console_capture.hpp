#pragma once
// Runs console code in-process against given input bytes, collecting every output byte. The run's
// end (the stop or a failure report) becomes a SessionEnded exception carrying the exit status.
#include <string>
#include <vector>

#include "console/io.hpp"
#include "console/reader.hpp"

namespace pondera::testing {

struct SessionEnded {
    int status;
};

class ConsoleCapture {
public:
    explicit ConsoleCapture(std::string input, std::size_t readChunk = 4096);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // From now on every write fails with `error`, as on a full disk or a closed terminal.
    void failWrites(int error);
    // From now on every read fails with `error`, as on a directory or a closed descriptor.
    void failReads(int error);
    const std::string& output() const;
    // The diagnostic lines, apart from the output.
    const std::string& errors() const;
    // Each write call's bytes, in order: the grouping of the output operations.
    const std::vector<std::string>& writes() const;
    std::size_t bytesRead() const;
    int writeCalls() const;
};

// Runs `session` (which must end the run) and returns its exit status.
template <class Session>
int runToEnd(Session session) {
    try {
        session();
    } catch (const SessionEnded& ended) {
        return ended.status;
    }
    return -1;
}

}  // namespace pondera::testing
