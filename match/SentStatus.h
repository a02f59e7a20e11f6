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
#include <vector>

class CAgentStatus;

class CSentStatus {
public:
    CSentStatus() = default;
    // The copy made of a status record and its encoded bytes; empty when status
    // is null.
    static CSentStatus Make(std::unique_ptr<CAgentStatus> status, std::vector<uint8_t> encoded);

    CSentStatus(const CSentStatus& other) noexcept;
    CSentStatus(CSentStatus&& other) noexcept;
    CSentStatus& operator=(const CSentStatus& other) noexcept;
    CSentStatus& operator=(CSentStatus&& other) noexcept;
    ~CSentStatus();

    // The record, null when empty.
    const CAgentStatus* get() const;
    // The encoded bytes, null when empty; alive as long as the copy.
    const std::vector<uint8_t>* Encoded() const;
    explicit operator bool() const { return m_block != nullptr; }

private:
    struct Block;
    explicit CSentStatus(Block* block) : m_block(block) {}
    void Drop() noexcept;

    Block* m_block = nullptr;
};
