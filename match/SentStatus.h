#pragma once
// CSentStatus: one copy of an agent's status as the connections send it and keep
// it as the one last sent, with the bytes a status message holds for it (encoded
// once for every connection; empty when each message writes the status itself).
// The copy is never changed once made, so any number of outboxes share it; it
// goes with its last holder.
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
    // The copy made of a status record and its encoded bytes; empty when status
    // is null.
    static CSentStatus Make(std::unique_ptr<CAgentStatus> status, std::vector<uint8_t> encoded);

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
    };
    explicit CSentStatus(Block* block) : m_block(block) {}
    void Drop() noexcept {
        if (m_block && --m_block->holders == 0)
            Free(m_block);
        m_block = nullptr;
    }
    // Frees the copy its last holder let go.
    static void Free(Block* block) noexcept;

    Block* m_block = nullptr;
};
