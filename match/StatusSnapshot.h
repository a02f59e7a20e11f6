#pragma once
// CStatusSnapshot: an agent's status as the local peer's update pass just filled
// it, copied at most once for every connection that sends it on in that pass,
// and encoded once as a status message holds it. The copy is never changed once
// made, so the connections' outboxes share it (as the status to send and as the
// one last sent) instead of each keeping its own, and each connection's message
// takes the encoded bytes as they are. Valid only while the pass is at this
// agent: the next FillStatus changes what a new snapshot would copy.
#include "match/SentStatus.h"

class CAgent;

class CStatusSnapshot {
public:
    explicit CStatusSnapshot(CAgent& agent) : m_agent(agent) {}
    CStatusSnapshot(const CStatusSnapshot&) = delete;
    CStatusSnapshot& operator=(const CStatusSnapshot&) = delete;

    // The copy (with its encoded bytes: empty when the status could not be
    // encoded), made on the first call. Null when the agent has no status or the
    // copy could not be made (asked again, it tries again).
    const CSentStatus* Copy();

private:
    CAgent& m_agent;
    CSentStatus m_copy;
};
