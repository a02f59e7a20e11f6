#pragma once
// CSentStatus: one copy of an agent's status as the connections send it and keep
// it as the one last sent, with the bytes a status message holds for it (encoded
// once for every connection; empty when each message writes the status itself).
// The copy is never changed once made, so any number of outboxes share it. When
// its last holder lets go, the copy is kept on its thread with others of its
// record's class, and the next copy of that class is made in it: its record is
// copied into and its bytes reuse their room, so a steady frame makes its copies
// without asking for memory, in memory that was in use a moment ago.
//
// Every connection takes or drops a hold on a copy for nearly every agent and
// frame, so the holds are counted as plain numbers: the outboxes, the snapshots
// and the update pass that share a copy all run on the main loop's thread (the
// recording's packer thread is handed bytes, never these copies).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CAgentStatus;

class CSentStatus {
public:
    CSentStatus() = default;
    // A copy of status, its bytes as encode(record, bytes) leaves them: encode
    // gets the copy's record and its bytes with no elements (their room may be
    // an earlier copy's). Empty when the copy could not be made.
    template <class Encode>
    static CSentStatus Copy(const CAgentStatus& status, Encode&& encode) {
        Block* block = Take(status);
        if (!block)
            return CSentStatus();
        block->encoded.clear();
        encode(std::as_const(*block->status), block->encoded);
        return CSentStatus(block);
    }

    // Taking and dropping a hold are asked for nearly every agent, connection and
    // frame: they are inline, and only the last holder's drop frees the copy.
    CSentStatus(const CSentStatus& other) noexcept : m_block(other.m_block) {
        if (m_block)
            ++m_block->holders;
    }
    CSentStatus(CSentStatus&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    CSentStatus& operator=(const CSentStatus& other) noexcept {
        if (other.m_block)
            ++other.m_block->holders;
        Drop();
        m_block = other.m_block;
        return *this;
    }
    CSentStatus& operator=(CSentStatus&& other) noexcept {
        if (this != &other) {
            Drop();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~CSentStatus() { Drop(); }

    // The record, null when empty.
    const CAgentStatus* get() const { return m_block ? m_block->status.get() : nullptr; }
    // The encoded bytes, null when empty; alive as long as the copy.
    const std::vector<uint8_t>* Encoded() const { return m_block ? &m_block->encoded : nullptr; }
    explicit operator bool() const { return m_block != nullptr; }
    // Asks the processor to fetch the copy's bookkeeping (its record's address, its
    // holders) ahead of its use.
    void Prefetch() const {
        if (m_block)
            __builtin_prefetch(m_block);
    }

private:
    struct Block {
        std::unique_ptr<CAgentStatus> status;
        std::vector<uint8_t> encoded;
        long holders = 1;
        Block* next = nullptr;  // the next kept block of its class
    };
    explicit CSentStatus(Block* block) : m_block(block) {}
    void Drop() noexcept {
        if (m_block && --m_block->holders == 0)
            Free(m_block);
        m_block = nullptr;
    }
    // A block with one holder whose record is a copy of status: a kept one of
    // its class, else a new one; null when memory is short.
    static Block* Take(const CAgentStatus& status);
    // Keeps the block its last holder let go for a later copy, or frees it.
    static void Free(Block* block) noexcept;
    // The blocks a thread keeps, by record class.
    struct Kept;

    Block* m_block = nullptr;
};
