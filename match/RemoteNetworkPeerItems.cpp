// A host's screen of the items a client's hunter carries, and the translation of
// the indexes the client's records and statuses name (match/ClientHunterItems.h).
#include <string>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "match/HunterEngine.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "match/MatchParameters.h"
#include "match/RemoteNetworkPeer.h"

CClientHunterItems CRemoteNetworkPeer::ScreenClientHunterItems(CSerializable& record) {
    auto* hunter = dynamic_cast<CHunterInitData*>(&record);
    const CHunterEngine* match = GetContextMatch();
    const CDatabase* database = match ? match->GetDatabase() : nullptr;
    if (!hunter || !database)
        return CClientHunterItems();
    const CMatchAgent* agent = match->GetMatchAgent();
    const uint32_t disabled = agent ? agent->GetValue(kParamDisabledItems) : 0;
    return CClientHunterItems::Screen(*hunter, *database, disabled,
                                      [this](const std::string& why) { LogRefusal(why.c_str()); });
}

bool CRemoteNetworkPeer::TakeHunterRecord(const CObjectRef& ref, CAgentEvent& event) {
    auto it = m_hunterItems.find(ref);
    auto* record = dynamic_cast<EventStatusRecord*>(&event);
    if (it == m_hunterItems.end() || !record || it->second.TranslateRecord(*record))
        return true;
    LogRefusal(CClientHunterItems::kRemovedRefusal);
    return false;
}

void CRemoteNetworkPeer::TakeHunterStatus(const CObjectRef& ref, CAgentStatus& status) const {
    auto it = m_hunterItems.find(ref);
    if (it == m_hunterItems.end())
        return;
    if (auto* hunter = dynamic_cast<CHunterStatus*>(&status))
        it->second.TranslateStatus(*hunter);
}
