#include "match/StatusSnapshot.h"

#include <memory>
#include <utility>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentStatus.h"
#include "match/PeerMessages.h"

const CSentStatus* CStatusSnapshot::Copy() {
    if (!m_copy) {
        const CAgentStatus* status = m_agent.GetStatus();
        if (!status)
            return nullptr;
        std::unique_ptr<CAgentStatus> copy = status->CloneStatus();
        if (!copy)
            return nullptr;
        // A status that cannot be encoded here is written by each message itself,
        // which fails the same way and says so.
        std::vector<uint8_t> encoded(static_cast<size_t>(kPeerRefBytes + status->GetSize()));
        const int used = CStatusMessageWriter::Encode(m_agent.GetRef(), *copy, encoded.data(),
                                                      static_cast<int>(encoded.size()));
        encoded.resize(used < 0 ? 0 : static_cast<size_t>(used));
        m_copy = CSentStatus::Make(std::move(copy), std::move(encoded));
    }
    return &m_copy;
}
