#include "engine/net/detail/TransportMemory.h"

#include <malloc.h>

#include <cstdlib>

namespace {

// Small blocks come in classes of 16, 32, ... 256 bytes; a class keeps at most
// kTransportKeptPerClass freed blocks a thread (at most 512 KiB in all).
constexpr size_t kTransportBlockStep = 16;
constexpr size_t kTransportBlockClasses = 16;
constexpr int kTransportKeptPerClass = 128;

struct FreeTransportBlock {
    FreeTransportBlock* next;
};

// A thread's kept blocks. Trivially destructible and zero at the start, so it
// needs no guard on the way in; TransportCacheCloser gives its blocks back when
// the thread ends, and from then on every block goes to the general allocator.
struct TransportBlockCache {
    FreeTransportBlock* heads[kTransportBlockClasses + 1];
    int counts[kTransportBlockClasses + 1];
    bool closing;
    bool closed;
};

thread_local TransportBlockCache t_transportBlocks;

struct TransportCacheCloser {
    bool armed = false;
    ~TransportCacheCloser() {
        TransportBlockCache& cache = t_transportBlocks;
        cache.closed = true;
        for (size_t k = 1; k <= kTransportBlockClasses; ++k) {
            while (FreeTransportBlock* block = cache.heads[k]) {
                cache.heads[k] = block->next;
                std::free(block);
            }
            cache.counts[k] = 0;
        }
    }
};

thread_local TransportCacheCloser t_transportCloser;

// The class whose blocks can hold size bytes (0 when none is small enough).
size_t TransportClassFor(size_t size) {
    const size_t k = size == 0 ? 1 : (size + kTransportBlockStep - 1) / kTransportBlockStep;
    return k <= kTransportBlockClasses ? k : 0;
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
        return block;
    }
    return std::malloc(k * kTransportBlockStep);
}

void TransportFree(void* memory) {
    if (!memory)
        return;
    TransportBlockCache& cache = t_transportBlocks;
    // The largest class the block can serve: every request of that class fits.
    const size_t k = malloc_usable_size(memory) / kTransportBlockStep;
    if (k == 0 || k > kTransportBlockClasses || cache.closed ||
        cache.counts[k] >= kTransportKeptPerClass) {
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
}

size_t KeptTransportBlocks() {
    const TransportBlockCache& cache = t_transportBlocks;
    size_t kept = 0;
    for (size_t k = 1; k <= kTransportBlockClasses; ++k)
        kept += static_cast<size_t>(cache.counts[k]);
    return kept;
}

}  // namespace netlink
