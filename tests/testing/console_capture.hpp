#pragma once
// Runs console code in-process against given input bytes, collecting every output byte. The run's
// end (the stop or a failure report) becomes a SessionEnded exception carrying the exit status.
#include <string>

#include "console/io.hpp"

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

    // From now on every write fails, as on a full disk or a closed terminal.
    void failWrites();
    const std::string& output() const;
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
