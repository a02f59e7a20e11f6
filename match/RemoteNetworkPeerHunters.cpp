// A host's hold on a client's entry into the game: one hunter of its player at a
// time, and a hunter it makes again in a game starting where its last one left
// (match/ClientHunterEntry.h).
#include "agents/Agent.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HunterInitData.h"
#include "agents/MovableAgent.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchContext.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"
#include "world/LevelAgent.h"

namespace {

// The game under way on this side: its level agent (invalid between games).
CObjectRef CurrentGame() {
    const CHunterEngine* match = GetContextMatch();
    const CLevelAgent* level = match ? match->GetLevelAgent() : nullptr;
    return level ? level->GetRef() : CObjectRef();
}

}  // namespace

void CRemoteNetworkPeer::NoteClientsHunterLeaving(const CObjectRef& ref) {
    const CHunterEngine* match = GetContextMatch();
    const CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    auto* hunter = dynamic_cast<CMovableAgent*>(peer ? peer->FindAgent(ref) : nullptr);
    if (!m_serverRole || !hunter || !IsAgentOfKind(*hunter, kAgentHunter))
        return;
    vec3 place;
    if (const CFPSBody* body = hunter->GetBody())
        place = body->GetPosition();
    else if (const auto* status = dynamic_cast<const CMovableStatus*>(hunter->GetStatus()))
        place = status->Position;
    else
        return;
    m_hunterEntry.OnLeft(place, CurrentGame());
}

bool CRemoteNetworkPeer::TakeClientsHunter(CHunterInitData& hunter) {
    const CHunterEngine* match = GetContextMatch();
    const CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    bool anotherStands = false;
    for (const CObjectRef& ref : m_remoteAgents) {
        const CAgent* agent = peer ? peer->FindAgent(ref) : nullptr;
        anotherStands = anotherStands || (agent && IsAgentOfKind(*agent, kAgentHunter));
    }
    switch (m_hunterEntry.Take(hunter, anotherStands, CurrentGame())) {
        case CClientHunterEntry::Entry::kRefused:
            LogRefusal(CClientHunterEntry::kSecondRefusal);
            return false;
        case CClientHunterEntry::Entry::kPlaced:
            LogRefusal(CClientHunterEntry::kMovedRefusal);
            return true;
        case CClientHunterEntry::Entry::kTaken:
            return true;
    }
    return true;
}
