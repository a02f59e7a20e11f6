// A host's hold on a client's entry into the game: one hunter of its player at a
// time, and a hunter it makes again in a game going on as the one it removed, or
// as the one who left with its player (match/ClientHunterEntry.h).
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentKind.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterInitData.h"
#include "agents/HunterMessages.h"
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

CAgent* FindLocalAgent(const CObjectRef& ref) {
    const CHunterEngine* match = GetContextMatch();
    const CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    return peer ? peer->FindAgent(ref) : nullptr;
}

}  // namespace

// On the host, removing the client's player also removes its hunters, found before the removal.
// Each leaving ref is noted first, while the agent can still be looked up, so its place and
// carried state are recorded.
void CRemoteNetworkPeer::RemoveOthersAgent(const CObjectRef& ref) {
    CHunterEngine* match = GetContextMatch();
    CLocalPeer* peer = match ? match->GetLocalPeer() : nullptr;
    std::vector<CObjectRef> leaving{ref};
    if (m_serverRole && peer && ref == m_playerRef)
        for (const CObjectRef& hunter : peer->FindPlayersHunters(ref)) leaving.push_back(hunter);
    for (const CObjectRef& agent : leaving) NoteClientsHunterLeaving(agent);
    if (peer)
        peer->RemoveAgent(ref);
    // Only refs no longer held on this side are dropped from this connection's records; one that
    // RemoveAgent left standing keeps its history.
    for (const CObjectRef& agent : leaving)
        if (!FindLocalAgent(agent))
            ForgetRemoteAgent(agent);
}

// Notes a leaving hunter only on the host, and only one whose ref id is this connection's id. Its
// place comes from its body, else from a movable status; with neither, nothing is noted.
void CRemoteNetworkPeer::NoteClientsHunterLeaving(const CObjectRef& ref) {
    CAgent* agent = FindLocalAgent(ref);
    auto* hunter = dynamic_cast<CHunterAgent*>(agent);
    if (!m_serverRole || !hunter || !IsAgentOfKind(*hunter, kAgentHunter) || ref.id != GetId())
        return;
    vec3 place;
    if (const CFPSBody* body = hunter->GetBody())
        place = body->GetPosition();
    else if (const auto* status = dynamic_cast<const CMovableStatus*>(hunter->GetStatus()))
        place = status->Position;
    else
        return;
    m_hunterEntry.OnLeft(place, {hunter->Bag(), hunter->SpeedScreen().Remember()}, CurrentGame());
}

bool CRemoteNetworkPeer::TakeClientsHunter(CHunterInitData& hunter) {
    // True when any agent this connection mirrors is still a hunter on this side, which the entry
    // uses to hold the client to one standing hunter.
    bool anotherStands = false;
    for (const CObjectRef& ref : m_remoteAgents) {
        const CAgent* agent = FindLocalAgent(ref);
        anotherStands = anotherStands || (agent && IsAgentOfKind(*agent, kAgentHunter));
    }
    switch (m_hunterEntry.Take(hunter, anotherStands, CurrentGame())) {
        case CClientHunterEntry::Entry::kRefused:
            LogRefusal(CClientHunterEntry::kSecondRefusal);
            return false;
        // A moved-back entry is logged as a refusal but the hunter is still accepted, unlike
        // kRefused, which rejects it.
        case CClientHunterEntry::Entry::kMovedBack:
            LogRefusal(CClientHunterEntry::kMovedRefusal);
            return true;
        case CClientHunterEntry::Entry::kTaken:
        case CClientHunterEntry::Entry::kAgain:
            return true;
    }
    return true;
}

// Runs only on the host. The hunter shares this connection's set of logged refusals, so each
// refusal is logged once.
void CRemoteNetworkPeer::CarryClientsHunter(CAgent& agent) {
    auto* hunter = m_serverRole ? dynamic_cast<CHunterAgent*>(&agent) : nullptr;
    if (!hunter)
        return;
    hunter->Messages().ShareRefusalsLogged(m_hunterRefusals);
    const CClientHunterEntry::Carried* carried = m_hunterEntry.GetCarried();
    if (!carried)
        return;
    // When the entry carries state from a hunter that left, the new hunter takes its bag and speed
    // screen.
    hunter->Bag() = carried->bag;
    hunter->SpeedScreen().CarryOn(carried->speed);
}
