/*
 * Small helpers used across the engine: command-line option lookup and ASCII case-insensitive
 * matching on C strings, thin malloc/free wrappers, CPU feature probes, and a zlib CRC-32 that
 * feeds any length to zlib in pieces.
 */
#include "engine/core/Util.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace {

char UtilLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool UtilIsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Longest option value the game's 260-character buffers take.
constexpr int kMaxParmValue = 259;

}  // namespace

// A plain scan: every start position in haystack is tried against the whole needle in turn. An
// empty needle matches at the very start.
const char* stristr(const char* haystack, const char* needle) {
    if (!haystack || !needle)
        return nullptr;
    if (!*needle)
        return haystack;
    for (const char* h = haystack; *h; ++h) {
        const char* a = h;
        const char* b = needle;
        while (*a && *b && UtilLower(*a) == UtilLower(*b)) {
            ++a;
            ++b;
        }
        if (!*b)
            return h;
    }
    return nullptr;
}

char* stristr(char* haystack, const char* needle) {
    return const_cast<char*>(stristr(static_cast<const char*>(haystack), needle));
}

// Walks every character of a and fails as soon as b ends early or differs. Afterwards b must end
// too, so "Ab" against "abc" answers false.
bool EqualNoCase(const std::string& a, const char* b) {
    if (!b)
        return false;
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || UtilLower(a[i]) != UtilLower(b[i]))
            return false;
    }
    return b[i] == '\0';
}

// out is emptied first, so it is empty on every failure. Only the first match counts, even inside
// a longer word. The value begins right after the option text, with no separator skipped. So
// option "-game" in "-game foo" stops at the space at once and gives an empty value, while the
// option "-game " gives "foo".
int GetStringParm(const char* cmdLine, const char* option, char* out, int outSize) {
    if (out && outSize > 0)
        out[0] = 0;
    if (!cmdLine || !option || !*option)
        return 0;
    const char* at = stristr(cmdLine, option);
    if (!at)
        return 0;
    if (out && outSize > 0) {
        const char* value = at + std::strlen(option);
        int limit = outSize - 1;
        if (limit > kMaxParmValue)
            limit = kMaxParmValue;
        int n = 0;
        while (n < limit && value[n] && !UtilIsBlank(value[n])) {
            out[n] = value[n];
            ++n;
        }
        out[n] = 0;
    }
    return 1;
}

void* FastAlloc(size_t bytes) {
    // A request of 0 bytes asks malloc for 1, so the result is a real, distinct block rather than
    // a possibly null one.
    return std::malloc(bytes ? bytes : 1);
}

void FastFree(void* p) {
    std::free(p);
}

int CheckKatmaiSupport() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse") ? 1 : 0;
#else
    return 0;
#endif
}

int CheckWillametteSupport() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") ? 1 : 0;
#else
    return 0;
#endif
}

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    const Bytef* p = static_cast<const Bytef*>(data);
    while (size > 0) {
        // zlib takes a uInt length: long buffers go in pieces.
        const uInt chunk = size > (1u << 30) ? (1u << 30) : uInt(size);
        crc = uint32_t(crc32(crc, p, chunk));
        p += chunk;
        size -= chunk;
    }
    return crc;
}
