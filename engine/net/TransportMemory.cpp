#include "engine/net/detail/TransportMemory.h"

#include <malloc.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

// Small blocks come in classes of 16, 32, ... 256 bytes; a class keeps at most
// kTransportKeptPerClass freed blocks a thread (at most 512 KiB in all).
constexpr size_t kTransportBlockStep = 16;
constexpr size_t kTransportSmallClasses = 16;
constexpr size_t kTransportSmallLimit = kTransportBlockStep * kTransportSmallClasses;
constexpr int kTransportKeptPerClass = 128;
// Larger blocks, up to the largest packet a peer may send (a 64 KiB message and
// its framing), come in four classes a doubling: 320, 384, 448, 512, 640, ...
// 81920, 98304 bytes, so a block wastes at most a fifth of itself. A thread
// keeps at most kTransportKeptLargeBytes of them: the payloads of a frame's
// transmissions and their reassemblies, which the library makes and frees again
// every few passes (given back to the general allocator, they took its heap top
// back to the system and grew it again each time).
constexpr size_t kTransportLargeClasses = 34;
constexpr size_t kTransportKeptLargeBytes = 1024 * 1024;
constexpr size_t kTransportClasses = 1 + kTransportSmallClasses + kTransportLargeClasses;

struct FreeTransportBlock {
    FreeTransportBlock* next;
};

// A thread's kept blocks, by class: 1..16 the small ones, 17.. the large ones.
// Trivially destructible and zero at the start, so it needs no guard on the way
// in; TransportCacheCloser gives its blocks back when the thread ends, and from
// then on every block goes to the general allocator.
struct TransportBlockCache {
    FreeTransportBlock* heads[kTransportClasses];
    int counts[kTransportClasses];
    size_t largeBytes;
    bool closing;
    bool closed;
};

thread_local TransportBlockCache t_transportBlocks;

struct TransportCacheCloser {
    bool armed = false;
    ~TransportCacheCloser() {
        TransportBlockCache& cache = t_transportBlocks;
        cache.closed = true;
        for (size_t k = 1; k < kTransportClasses; ++k) {
            while (FreeTransportBlock* block = cache.heads[k]) {
                cache.heads[k] = block->next;
                std::free(block);
            }
            cache.counts[k] = 0;
        }
        cache.largeBytes = 0;
    }
};

thread_local TransportCacheCloser t_transportCloser;

// The bytes a block of class k holds.
size_t TransportClassSize(size_t k) {
    if (k <= kTransportSmallClasses)
        return k * kTransportBlockStep;
    const size_t c = k - kTransportSmallClasses - 1;
    const size_t doubling = c / 4;
    return (size_t{256} << doubling) + (c % 4 + 1) * (size_t{64} << doubling);
}

// The smallest class whose blocks can hold size bytes (0 when none is large
// enough).
size_t TransportClassFor(size_t size) {
    if (size <= kTransportSmallLimit)
        return size == 0 ? 1 : (size + kTransportBlockStep - 1) / kTransportBlockStep;
    // size lies in (256 << doubling, 512 << doubling]; its quarter of that span:
    const size_t doubling = static_cast<size_t>(std::bit_width((size - 1) >> 8)) - 1;
    const size_t above = size - (size_t{256} << doubling);
    const size_t quarter = (above + (size_t{64} << doubling) - 1) / (size_t{64} << doubling) - 1;
    const size_t c = doubling * 4 + quarter;
    return c < kTransportLargeClasses ? kTransportSmallClasses + 1 + c : 0;
}

// The largest class a block of `usable` bytes serves in full (0 when it is too
// small for any, or so large that keeping it for the largest class would waste it).
size_t TransportClassOf(size_t usable) {
    if (usable < TransportClassSize(kTransportSmallClasses + 1)) {
        const size_t k = usable / kTransportBlockStep;
        return k < kTransportSmallClasses ? k : kTransportSmallClasses;
    }
    const size_t top = kTransportClasses - 1;
    if (usable >= TransportClassSize(top) + TransportClassSize(top) / 8)
        return 0;
    const size_t doubling = static_cast<size_t>(std::bit_width(usable >> 8)) - 1;
    const size_t quarters = (usable - (size_t{256} << doubling)) / (size_t{64} << doubling);
    // quarters 0: exactly a power of two's class, the last of the doubling before.
    const size_t c = doubling * 4 + quarters - 1;
    return kTransportSmallClasses + 1 + std::min(c, kTransportLargeClasses - 1);
}

}  // namespace

namespace netlink {

void* TransportAllocate(size_t size) {
    TransportBlockCache& cache = t_transportBlocks;
    const size_t k = TransportClassFor(size);
    if (k == 0 || cache.closed)
        return std::malloc(size);
    if (FreeTransportBlock* block = cache.heads[k]) {
        cache.heads[k] = block->next;
        --cache.counts[k];
        if (k > kTransportSmallClasses)
            cache.largeBytes -= TransportClassSize(k);
        return block;
    }
    return std::malloc(TransportClassSize(k));
}

void TransportFree(void* memory) {
    if (!memory)
        return;
    TransportBlockCache& cache = t_transportBlocks;
    // The largest class the block can serve: every request of that class fits.
    const size_t k = TransportClassOf(malloc_usable_size(memory));
    const bool large = k > kTransportSmallClasses;
    if (k == 0 || cache.closed ||
        (large ? cache.largeBytes + TransportClassSize(k) > kTransportKeptLargeBytes
               : cache.counts[k] >= kTransportKeptPerClass)) {
        std::free(memory);
        return;
    }
    if (!cache.closing) {
        // First block kept on this thread: the closer gives them back at its end.
        cache.closing = true;
        t_transportCloser.armed = true;
    }
    auto* block = static_cast<FreeTransportBlock*>(memory);
    block->next = cache.heads[k];
    cache.heads[k] = block;
    ++cache.counts[k];
    if (large)
        cache.largeBytes += TransportClassSize(k);
}

size_t KeptTransportBlocks() {
    const TransportBlockCache& cache = t_transportBlocks;
    size_t kept = 0;
    for (size_t k = 1; k < kTransportClasses; ++k) kept += static_cast<size_t>(cache.counts[k]);
    return kept;
}

}  // namespace netlink
