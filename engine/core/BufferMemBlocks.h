#pragma once
// Scratch memory handed out in blocks and taken back all at once. A user takes
// the blocks it needs for one message or one frame, then releases them all and
// starts again; once the pool has grown to the largest round it serves, no
// further allocation happens.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CBufferMemBlocks {
public:
    CBufferMemBlocks() = default;
    ~CBufferMemBlocks() = default;
    CBufferMemBlocks(const CBufferMemBlocks&) = delete;
    CBufferMemBlocks& operator=(const CBufferMemBlocks&) = delete;

    // Reserves initialBytes of pool and remembers growBytes as the least amount the
    // pool grows by. Releases every block first. Answers non-zero on success, 0
    // for negative sizes or when memory is short.
    int Init(int initialBytes, int growBytes);
    // Frees the pool; blocks handed out before are no longer valid. Init may be
    // called again afterwards.
    void Finish();
    // A block of size bytes (zero-filled, 16-byte aligned), valid until
    // ReleaseAllBlocks or Finish; null for a negative size, a size above
    // kMaxBlock, or when memory is short. Works without Init (default sizes).
    void* AllocMemBlock(int size);
    // Takes back every block at once. When the last round needed more than one
    // chunk of pool, the chunks are merged into one large enough for that round.
    void ReleaseAllBlocks();

    static constexpr int kMaxBlock = 256 * 1024 * 1024;

    // Bookkeeping for tests and diagnostics.
    size_t Capacity() const;                         // bytes of pool held
    size_t Used() const;                             // bytes handed out since the last release
    int BlockCount() const { return m_blockCount; }  // blocks handed out since then
    uint64_t PoolAllocations() const { return m_poolAllocations; }  // chunk allocations ever made

private:
    struct Chunk {
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };
    bool AddChunk(size_t minBytes);

    std::vector<Chunk> m_chunks;
    size_t m_growBytes = 1024;
    size_t m_peak = 0;  // bytes needed by the largest round since the last merge
    int m_blockCount = 0;
    uint64_t m_poolAllocations = 0;
};
