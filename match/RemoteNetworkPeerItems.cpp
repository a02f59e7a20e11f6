// A side's screen of the items a hunter made on the other side carries (a host's of
// a client's hunter, a client's of a hunter its host relays), and the translation of
// the indexes his records and statuses name (match/ClientHunterItems.h).
#include <string>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/HunterInitData.h"
#include "match/HunterEngine.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "match/MatchParameters.h"
#include "match/RemoteNetworkPeer.h"

CClientHunterItems CRemoteNetworkPeer::ScreenHunterItems(CSerializable& record) {
    auto* hunter = dynamic_cast<CHunterInitData*>(&record);
    const CHunterEngine* match = GetContextMatch();
    const CDatabase* database = match ? match->GetDatabase() : nullptr;
    if (!hunter || !database)
        return CClientHunterItems();
    auto refuse = [this](const std::string& why) { LogRefusal(why.c_str()); };
    if (!m_serverRole)
        return CClientHunterItems::ScreenRelayed(*hunter, *database, refuse);
    const CMatchAgent* agent = match->GetMatchAgent();
    const uint32_t disabled = agent ? DisabledItemsInForce(agent->GetParameters().parameters) : 0;
    return CClientHunterItems::Screen(*hunter, *database, disabled, refuse);
}

bool CRemoteNetworkPeer::TakeHunterRecord(const CObjectRef& ref, CAgentEvent& event) {
    auto it = m_hunterItems.find(ref);
    auto* record = dynamic_cast<EventStatusRecord*>(&event);
    if (it == m_hunterItems.end() || !record || it->second.TranslateRecord(*record))
        return true;
    LogRefusal(it->second.DroppedUseRefusal());
    return false;
}

void CRemoteNetworkPeer::TakeHunterStatus(const CObjectRef& ref, CAgentStatus& status) const {
    auto it = m_hunterItems.find(ref);
    if (it == m_hunterItems.end())
        return;
    if (auto* hunter = dynamic_cast<CHunterStatus*>(&status))
        it->second.TranslateStatus(*hunter);
}
