#include "base/ZMNumberFormat.h"

#include <cstdint>

// Written by hand: a stream with its own locale cost some thirteen thousand instructions for
// every amount, and the table shows several amounts a match.
std::string dotted(std::int64_t value) {
    // The magnitude as unsigned, so that the most negative amount has one too.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* begin = end;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) *--begin = ',';
        *--begin = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0) *--begin = '-';
    return std::string(begin, end);
}
