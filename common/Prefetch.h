#pragma once
// Asks the processor to start fetching memory that is about to be read, every
// cache line of a span at once: a frame that meets its data after the program
// slept (other programs having had the caches) then waits for memory about once
// for the span instead of once for each line as the code first touches it.
// Changes nothing the program computes; an address that is not mapped is
// ignored by the processor.
#include <cstddef>
#include <cstdint>

inline void PrefetchBytes(const void* from, size_t bytes) {
    if (!from)
        return;
    constexpr uintptr_t kLine = 64;
    const uintptr_t first = reinterpret_cast<uintptr_t>(from) & ~(kLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(from) + bytes;
    for (uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
