#include "match/StatusSnapshot.h"

#include <memory>

#include "agents/Agent.h"
#include "agents/AgentStatus.h"
#include "match/PeerMessages.h"

struct CStatusSnapshot::Shared {
    std::unique_ptr<CAgentStatus> status;
    std::vector<uint8_t> encoded;
};

std::shared_ptr<const CAgentStatus> CStatusSnapshot::Copy() {
    if (!m_shared) {
        const CAgentStatus* status = m_agent.GetStatus();
        if (!status)
            return nullptr;
        auto shared = std::make_shared<Shared>();
        if (!(shared->status = status->CloneStatus()))
            return nullptr;
        // A status that cannot be encoded here is written by each message itself,
        // which fails the same way and says so.
        shared->encoded.resize(static_cast<size_t>(kPeerRefBytes + status->GetSize()));
        const int used = CStatusMessageWriter::Encode(m_agent.GetRef(), *shared->status,
                                                      shared->encoded.data(),
                                                      static_cast<int>(shared->encoded.size()));
        shared->encoded.resize(used < 0 ? 0 : static_cast<size_t>(used));
        m_shared = std::move(shared);
    }
    // One owner for the copy and its bytes: the outboxes hold the copy alone.
    return std::shared_ptr<const CAgentStatus>(m_shared, m_shared->status.get());
}

const std::vector<uint8_t>* CStatusSnapshot::Encoded() const {
    return m_shared ? &m_shared->encoded : nullptr;
}
