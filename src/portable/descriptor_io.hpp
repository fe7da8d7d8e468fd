#pragma once
// Reading and writing a file descriptor as every program of the project does: an interrupted call
// is retried, a write delivers everything or names its failure, and the standard streams carry
// bytes unchanged on every system.
#include <algorithm>
#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>
#endif

namespace pondera {

// Up to `capacity` bytes; 0 at the end of the input, -1 with errno set on a failure. A read a
// signal interrupts is tried again, unless `stop` says to give up (-1, errno EINTR).
inline std::ptrdiff_t readSome(int fd, char* buffer, std::size_t capacity, bool (*stop)() = nullptr) {
    for (;;) {
#ifdef _WIN32
        const std::ptrdiff_t got = ::_read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, 1U << 30)));
#else
        const std::ptrdiff_t got = ::read(fd, buffer, capacity);
#endif
        if (got >= 0 || errno != EINTR) {
            return got;
        }
        if (stop != nullptr && stop()) {
            errno = EINTR;
            return -1;
        }
    }
}

// All `size` bytes: 0, or the error number of the first failure (EIO for a write that makes no
// progress, rather than trying forever).
inline int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
#ifdef _WIN32
        const std::ptrdiff_t done = ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1U << 30)));
#else
        const std::ptrdiff_t done = ::write(fd, data, size);
#endif
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (done == 0) {
            return EIO;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

// The C runtime of some systems opens the standard streams in text mode, which would turn every
// LF written into CR LF and drop the CR of an input CR LF: the bytes must pass unchanged.
inline void useBinaryStandardStreams() {
#ifdef _WIN32
    for (int fd : {0, 1, 2}) {
        ::_setmode(fd, _O_BINARY);
    }
#endif
}

// Whether the descriptor is a terminal.
inline bool isTerminal(int fd) {
#ifdef _WIN32
    return ::_isatty(fd) != 0;
#elif defined(__EMSCRIPTEN__)
    // Emscripten takes every standard descriptor for a terminal; node knows (a page has none).
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM's arguments are $0...
    return EM_ASM_INT({ return typeof process === 'object' && require('tty').isatty($0) ? 1 : 0; }, fd) != 0;
#pragma clang diagnostic pop
#else
    return ::isatty(fd) != 0;
#endif
}

}  // namespace pondera
