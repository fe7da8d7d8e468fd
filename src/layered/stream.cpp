/*
 * Reads lines from a descriptor or from text in memory, buffers output to a descriptor, and prints
 * one-line complaints on standard error. The reader's calls share one window of unread bytes,
 * begin_ to end_: each consumes or shows bytes from it and calls refill() when it runs short. Once
 * input ends or fails, refill() stays false and the bytes still in the window are handed out
 * first, unless a read failed. Output gathers text until flush() hands the whole block to the
 * descriptor.
 */
#include "layered/stream.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "portable/descriptor_io.hpp"

namespace pondera::layered {
namespace {

// How many bytes at the start of `text` a terminal shows as they are: printable ASCII or one
// whole UTF-8 character that is not a control; 0 for a byte to be shown escaped.
std::size_t shownLength(std::string_view text) noexcept {
    // char may be signed, so without the cast bytes from 0x80 up could compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7f ? 1 : 0;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range, narrowed against overlong forms and surrogates
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        low = lead == 0xc2 ? 0xa0 : 0x80;  // U+0080..U+009F are controls
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    // A lead byte of 0x80..0xc1 or above 0xf4 leaves length at 0. The size test must come before
    // byte(1), since the character may be cut off at the end of the text.
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC;
#endif

// Room for a whole line and a read's worth after it.
constexpr std::size_t kReadBuffer = 2 * kLineLimit;

}  // namespace

std::string_view systemReason(int error) { return std::strerror(error); }

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[kReadBuffer]) {
    begin_ = end_ = buffer_.get();
}

// With finished_ set from the start, refill() never touches the null buffer_. The lines point into
// the caller's text, which must outlive the reader.
LineReader::LineReader(std::string_view text) : begin_(text.data()), end_(text.data() + text.size()), finished_(true) {}

// Moves the unread bytes to the front of the buffer, which invalidates views given earlier, and
// reads after them. Callers come here with fewer than kLineLimit bytes unread, so at least half
// the buffer is free; a full one would ask for 0 bytes and look like the end of input.
bool LineReader::refill() {
    if (finished_) {
        return false;
    }
    char* start = buffer_.get();
    const auto kept = static_cast<std::size_t>(end_ - begin_);
    std::memmove(start, begin_, kept);
    begin_ = start;
    end_ = start + kept;
    const std::ptrdiff_t got = readSome(fd_, start + kept, kReadBuffer - kept, stop_);
    if (got <= 0) {
        finished_ = true;
        error_ = got < 0 ? errno : 0;
        return false;
    }
    end_ += got;
    return true;
}

std::string_view LineReader::peek(std::size_t size) {
    size = std::min(size, kLineLimit);
    while (static_cast<std::size_t>(end_ - begin_) < size && refill()) {
    }
    return {begin_, static_cast<std::size_t>(end_ - begin_)};
}

bool LineReader::readAll(std::string& text, std::size_t limit) {
    for (;;) {
        text.append(begin_, end_);
        begin_ = end_;
        // Tested after the append, so `text` can exceed the limit by up to a buffer's worth.
        // error() is still 0 then, which tells this false from a failed read.
        if (text.size() > limit) {
            return false;
        }
        if (!refill()) {
            return error_ == 0;
        }
    }
}

LineReader::Next LineReader::next(std::string_view& line) {
    // An offset rather than a pointer, because refill() moves the bytes; it spares searching the
    // same part again.
    std::size_t searched = 0;
    for (;;) {
        const char* newline = std::find(begin_ + searched, end_, '\n');
        const auto length = static_cast<std::size_t>(newline - begin_);
        // 65535 bytes and their '\n' still pass; 65536 bytes without one are too long, and begin_
        // then stays where it is.
        if (newline != end_ && length < kLineLimit) {
            line = std::string_view(begin_, length);
            begin_ = newline + 1;
            return Next::line;
        }
        if (length >= kLineLimit) {
            return Next::tooLong;
        }
        searched = length;
        if (!refill()) {
            if (error_ != 0) {
                return Next::failed;
            }
            if (begin_ == end_) {
                return Next::end;
            }
            line = std::string_view(begin_, static_cast<std::size_t>(end_ - begin_));  // no '\n' at the end
            begin_ = end_;
            return Next::line;
        }
    }
}

void Output::flush() {
    if (buffer_.size() == 0) {
        return;
    }
    const int error = writeAll(fd_, buffer_.data(), buffer_.size());
    // Cleared before the throw, so a later flush does not send the failed block again.
    buffer_.clear();
    if (error != 0) {
        throw WriteFailed{error};
    }
}

void complain(std::initializer_list<std::string_view> parts) noexcept {
    std::array<char, 1024> line{};
    std::size_t size = 0;
    const auto add = [&](std::string_view text) {
        // One byte stays reserved for the final '\n', so an overlong message is cut at 1023 bytes.
        const std::size_t n = std::min(text.size(), line.size() - 1 - size);
        std::memcpy(line.data() + size, text.data(), n);
        size += n;
    };
    add("pondera: ");
    for (std::string_view part : parts) {
        while (!part.empty()) {
            const std::size_t length = shownLength(part);
            if (length > 0) {
                add(part.substr(0, length));
                part.remove_prefix(length);
            } else {
                constexpr char kHex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(part.front());
                // Byte 0x1b, for example, becomes the four characters \x1b.
                const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
                add(std::string_view(escaped, sizeof escaped));
                part.remove_prefix(1);
            }
        }
    }
    line[size++] = '\n';
    // The write may change errno, which the caller may still need.
    const int saved = errno;
    (void)writeAll(2, line.data(), size);
    errno = saved;
}

int openToRead(const std::string& path) {
    const int fd = ::open(path.c_str(), kReadFlags);
#ifndef _WIN32
    // open() gives the lowest free number, so this happens when a standard descriptor is closed.
    // The duplicate gets the lowest free one from 3 up.
    if (fd >= 0 && fd <= 2) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        // Kept across close(), which could overwrite the reason a failed duplication left.
        const int error = errno;
        ::close(fd);
        errno = error;
        return moved;
    }
#endif
    return fd;
}

void closeFile(int fd) {
    if (fd > 2) {
        ::close(fd);
    }
}

}  // namespace pondera::layered
