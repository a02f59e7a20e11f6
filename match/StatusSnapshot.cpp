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
        // A status that cannot be encoded here is written by each message itself,
        // which fails the same way and says so.
        const CObjectRef ref = m_agent.GetRef();
        m_copy =
            CSentStatus::Copy(*status, [&](const CAgentStatus& copy, std::vector<uint8_t>& bytes) {
                const size_t room = static_cast<size_t>(kPeerRefBytes + status->GetSize());
                bytes.assign(room, 0);
                const int used =
                    CStatusMessageWriter::Encode(ref, copy, bytes.data(), static_cast<int>(room));
                bytes.resize(used < 0 ? 0 : static_cast<size_t>(used));
            });
    }
    return m_copy ? &m_copy : nullptr;
}
