#pragma once
// std::from_chars for a double where the standard library has it; otherwise the C library's strtod
// held to the same rules: no leading blank or '+', no hexadecimal form, overflow and underflow
// both out of range with the value left as it was (as the GNU library's from_chars has it).
#include <charconv>
#include <system_error>
#include <version>

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdlib>
#include <string>
#endif

namespace pondera {

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || !(*digits == '.' || (*digits >= '0' && *digits <= '9') || *digits == 'i' ||
                            *digits == 'I' || *digits == 'n' || *digits == 'N')) {
        return {first, std::errc::invalid_argument};
    }
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        last = digits + 1;  // the decimal form reads "0x1p3" as 0, up to the x
    }
    const std::string text(first, last);  // strtod needs the end marked
    char* end = nullptr;
    errno = 0;
    const double converted = std::strtod(text.c_str(), &end);
    const char* stop = first + (end - text.c_str());
    if (stop == first) {
        return {first, std::errc::invalid_argument};
    }
    if (errno == ERANGE) {
        return {stop, std::errc::result_out_of_range};
    }
    value = converted;
    return {stop, std::errc{}};
#endif
}

}  // namespace pondera
