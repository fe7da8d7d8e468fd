#pragma once
// pondera's own reading and writing on file descriptors: every failure is seen with its reason,
// a line is read in a fixed buffer, and output is written in blocks that stop at the first failure.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace pondera::layered {

// The longest line the table reader takes, ending included: far more than any number and comment
// need, and the whole of the reader's line memory.
inline constexpr std::size_t kLineLimit = 65536;

// The system's text for an error number.
std::string_view systemReason(int error);

// Lines from a descriptor (or, for the tests, from text held in memory), each at most kLineLimit
// bytes; a longer line is not read past its limit.
class LineReader {
public:
    enum class Next { line, end, tooLong, failed };

    explicit LineReader(int fd);
    explicit LineReader(std::string_view text);

    // The next line without its '\n' (valid until the next call), or why there is none; the error
    // number of a failed read is in error().
    Next next(std::string_view& line);
    // The unread input's first bytes without reading them: `size` of them (at most kLineLimit)
    // unless the input ends or fails first.
    std::string_view peek(std::size_t size);
    // The unread input appended to `text`: true once it is all there; false when it holds more
    // than `limit` bytes (not read past its limit's block) or a read fails (error() says why).
    bool readAll(std::string& text, std::size_t limit);
    int error() const { return error_; }
    // A read a signal interrupts is tried again, unless `stop` says to give up: the read then
    // fails with EINTR. `stop` lets a caller run its signal handlers (Python's KeyboardInterrupt).
    void stopWhen(bool (*stop)()) { stop_ = stop; }

private:
    bool refill();  // false at the end of input or on a failed read

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    const char* begin_ = nullptr;  // the unread bytes
    const char* end_ = nullptr;
    bool finished_ = false;
    int error_ = 0;
    bool (*stop_)() = nullptr;
};

// Thrown at the first failed write; nothing more is formatted after it.
struct WriteFailed {
    int error;
};

// Buffered output to a descriptor.
class Output {
public:
    explicit Output(int fd) : fd_(fd) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    template <class... Args>
    void print(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(fmt::appender(buffer_), format, std::forward<Args>(args)...);
        flushIfFull();
    }
    void write(std::string_view text) {
        buffer_.append(text.data(), text.data() + text.size());
        flushIfFull();
    }
    // At most `most` bytes put straight into the buffer: put(start) writes them and returns
    // their end.
    template <class Put>
    void writeInPlace(std::size_t most, Put put) {
        const std::size_t size = buffer_.size();
        buffer_.resize(size + most);
        const char* end = put(buffer_.data() + size);
        buffer_.resize(static_cast<std::size_t>(end - buffer_.data()));
        flushIfFull();
    }
    void flush();

private:
    static constexpr std::size_t kBlock = 1 << 16;
    void flushIfFull() {
        if (buffer_.size() >= kBlock) {
            flush();
        }
    }

    int fd_;
    fmt::memory_buffer buffer_;
};

// One line "pondera: PARTS...\n" on standard error, in a fixed buffer; control bytes and bytes
// that are not UTF-8 are shown as \xNN, so no part can split the line or reach the terminal as
// a command. A failure to write it is ignored, since there is nowhere left to say so.
void complain(std::initializer_list<std::string_view> parts) noexcept;

// Opens a file to read, on a descriptor above the standard three so that a closed standard one
// stays closed; -1 with errno set on failure.
int openToRead(const std::string& path);

// Closes a descriptor openToRead gave; the standard three stay open.
void closeFile(int fd);

}  // namespace pondera::layered
