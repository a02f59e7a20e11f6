#pragma once
// CStatusSnapshot: an agent's status as the local peer's update pass just filled
// it, copied at most once for every connection that sends it on in that pass,
// and encoded once as a status message holds it. The copy is never changed once
// made, so the connections' outboxes share it (as the status to send and as the
// one last sent) instead of each keeping its own, and each connection's message
// takes the encoded bytes as they are. Valid only while the pass is at this
// agent: the next FillStatus changes what a new snapshot would copy.
#include <cstdint>
#include <memory>
#include <vector>

class CAgent;
class CAgentStatus;

class CStatusSnapshot {
public:
    explicit CStatusSnapshot(CAgent& agent) : m_agent(agent) {}
    CStatusSnapshot(const CStatusSnapshot&) = delete;
    CStatusSnapshot& operator=(const CStatusSnapshot&) = delete;

    // The copy, made on the first call. Null when the agent has no status or the
    // copy could not be made (asked again, it tries again).
    std::shared_ptr<const CAgentStatus> Copy();
    // The copy's reference and record as a status message holds them; empty
    // before Copy made the copy, or when it could not be encoded. The bytes live
    // as long as any holder of the copy does.
    const std::vector<uint8_t>* Encoded() const;

private:
    struct Shared;
    CAgent& m_agent;
    std::shared_ptr<Shared> m_shared;
};
