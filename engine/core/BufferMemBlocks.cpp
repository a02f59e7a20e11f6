/*
 * Hands out zero-filled blocks by bumping a used count in a list of heap chunks, taking the first
 * chunk with room and adding a chunk when none fits. ReleaseAllBlocks resets every chunk's used
 * count and, when more than one chunk exists, swaps them for one chunk of their combined size, so
 * a repeated round fits in a single chunk.
 */
#include "engine/core/BufferMemBlocks.h"

#include <cstring>
#include <new>

namespace {

constexpr size_t kAlign = 16;

size_t RoundUp(size_t n) {
    // Rounds up to a multiple of 16 by masking, since kAlign is a power of two: 1 gives 16, 17
    // gives 32.
    return (n + kAlign - 1) & ~(kAlign - 1);
}

}  // namespace

bool CBufferMemBlocks::AddChunk(size_t minBytes) {
    // A chunk is at least the grow size: with 1024, a need of 100 gets 1024 and a need of 5000
    // gets 5008.
    size_t size = RoundUp(minBytes < m_growBytes ? m_growBytes : minBytes);
    if (size == 0)
        size = kAlign;
    Chunk chunk;
    chunk.bytes.reset(new (std::nothrow) unsigned char[size]);
    if (!chunk.bytes)
        return false;
    chunk.size = size;
    m_chunks.push_back(std::move(chunk));
    ++m_poolAllocations;
    return true;
}

int CBufferMemBlocks::Init(int initialBytes, int growBytes) {
    Finish();
    if (initialBytes < 0 || growBytes < 0)
        return 0;
    m_growBytes = growBytes > 0 ? static_cast<size_t>(growBytes) : kAlign;
    if (initialBytes > 0 && !AddChunk(static_cast<size_t>(initialBytes)))
        return 0;
    return 1;
}

void CBufferMemBlocks::Finish() {
    m_chunks.clear();
    m_peak = 0;
    m_blockCount = 0;
}

void* CBufferMemBlocks::AllocMemBlock(int size) {
    if (size < 0 || size > kMaxBlock)
        return nullptr;
    // Blocks of 0 bytes still get a distinct address.
    const size_t need = RoundUp(size == 0 ? 1 : static_cast<size_t>(size));
    Chunk* target = nullptr;
    for (Chunk& c : m_chunks) {
        if (c.size - c.used >= need) {
            target = &c;
            break;
        }
    }
    if (!target) {
        if (!AddChunk(need))
            return nullptr;
        target = &m_chunks.back();
    }
    unsigned char* p = target->bytes.get() + target->used;
    target->used += need;
    std::memset(p, 0, need);
    ++m_blockCount;
    const size_t used = Used();
    if (used > m_peak)
        m_peak = used;
    return p;
}

void CBufferMemBlocks::ReleaseAllBlocks() {
    for (Chunk& c : m_chunks) c.used = 0;
    m_blockCount = 0;
    if (m_chunks.size() > 1) {
        // Merge into one chunk that holds the largest round seen, so the next
        // round of the same size needs no allocation.
        size_t total = 0;
        for (const Chunk& c : m_chunks) total += c.size;
        const size_t want = m_peak > total ? m_peak : total;
        // The list is emptied first so the merged chunk is the only one; after success the old
        // chunks are freed along with old.
        std::vector<Chunk> old;
        old.swap(m_chunks);
        if (!AddChunk(want))
            m_chunks.swap(old);  // keep the old chunks when memory is short
    }
}

size_t CBufferMemBlocks::Capacity() const {
    size_t n = 0;
    for (const Chunk& c : m_chunks) n += c.size;
    return n;
}

size_t CBufferMemBlocks::Used() const {
    size_t n = 0;
    for (const Chunk& c : m_chunks) n += c.used;
    return n;
}
