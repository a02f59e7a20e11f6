#include "platform/ModuleFile.h"

#include <unistd.h>

#include <cstring>

// Reports the running executable's path from the /proc/self/exe link, cut to fit the buffer, and
// returns its length, or 0 on failure.
unsigned long GetModuleFileNameA(void* /*module*/, char* buffer, unsigned long size) {
    if (buffer == nullptr || size == 0)
        return 0;
    buffer[0] = '\0';
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return 0;
    // readlink writes no terminator, so the copy is bounded by size - 1 and the NUL is added by
    // hand.
    const size_t length = static_cast<size_t>(n) < size - 1 ? static_cast<size_t>(n) : size - 1;
    std::memcpy(buffer, path, length);
    buffer[length] = '\0';
    return static_cast<unsigned long>(length);
}
