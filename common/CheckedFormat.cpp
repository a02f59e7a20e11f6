/*
 * Checks a format's conversions against a string of argument kinds before any printf-family call,
 * and formats into a fixed 4096-byte buffer only once that check has passed.
 */
#include "common/CheckedFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

bool Accepts(char kind, char conversion) {
    switch (kind) {
        case 'd':
            // The letter 'n' is in none of the three lists, so "%n" is rejected whatever the
            // argument kind.
            return std::strchr("diuxXoc", conversion) != nullptr;
        case 'f':
            return std::strchr("fFeEgGaA", conversion) != nullptr;
        case 's':
            return conversion == 's';
        default:
            return false;
    }
}

// Skips flags, width and precision after a '%'; false on '*' or a length
// modifier (or the text's end).
bool SkipConversion(const char*& p) {
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p;
    }
    // Reaching the text's end also gives false, so a format ending in a lone '%' is rejected
    // without reading past its terminator.
    return *p != '\0' && std::strchr("*hlLqjzt$'", *p) == nullptr;
}

}  // namespace

bool FormatMatches(const char* format, const char* kinds) {
    if (format == nullptr || kinds == nullptr)
        return false;
    size_t used = 0;
    const size_t given = std::strlen(kinds);
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        if (!SkipConversion(p))
            return false;
        // A conversion with no argument letter left rejects the format, while fewer conversions
        // than letters still passes.
        if (used >= given || !Accepts(kinds[used], *p))
            return false;
        ++used;
    }
    return true;
}

namespace checked_format {

std::string Format(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return std::string(format);
    return std::string(buffer);
}

}  // namespace checked_format
