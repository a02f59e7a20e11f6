// A host's answer to a joining client: the checks in their order, the renaming
// of a name already taken, the accept or the refusal on queue 0; and the maker
// of the connections the match controller asks for.
#include <strings.h>

#include <memory>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "common/NameUtils.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "match/PacketBuffer.h"
#include "match/PeerMessages.h"
#include "match/RemoteNetworkPeer.h"

namespace {

// A refusal: the exit reason the client is told and the line logged here.
struct Refusal {
    int reason = -1;  // -1: admitted
    const char* line = nullptr;
};

bool Listed(const std::vector<std::string>& list, const std::string& address) {
    for (const std::string& entry : list)
        if (strcasecmp(entry.c_str(), address.c_str()) == 0)
            return true;
    return false;
}

int MaxPlayers(const CHunterEngine& match) {
    const CMatchAgent* agent = match.GetMatchAgent();
    return agent ? static_cast<int>(agent->GetValue(kParamMaxPlayers)) : 0;
}

// A player of the match bears the name, or a client was accepted under it whose
// player has not come yet (its player will bear that name).
bool NameTaken(const CLocalPeer& peer, const std::string& name) {
    for (const auto& [ref, agent] : peer.GetAgents())
        if (agent->GetType(-1) == kAgentPlayer && strcasecmp(agent->GetName(), name.c_str()) == 0)
            return true;
    for (const auto& [id, remote] : peer.GetRemotePeers()) {
        const auto* connection = dynamic_cast<const CRemoteNetworkPeer*>(remote.get());
        if (connection && connection->IsServerRole() &&
            strcasecmp(connection->GetAcceptedName().c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

// The name the client plays under: made safe, then renamed while a player of the
// match bears it, for at most as many passes as the match has places (after the
// last pass the name stands as it is). False when no usable name is left.
bool FindFreeName(const CHunterEngine& match, std::string* name) {
    if (SanitizeNameString(*name) == 0)
        return false;
    const CLocalPeer* peer = match.GetLocalPeer();
    const int passes = MaxPlayers(match);
    for (int pass = 0; peer && pass < passes; ++pass) {
        if (!NameTaken(*peer, *name))
            return true;
        if (BumpNameSuffixString(*name) == 0)
            return false;
    }
    return true;
}

// The exit reason of a join from a kicked address.
constexpr int kRefusedAsKicked = 7;

Refusal Check(CHunterEngine& match, const std::string& address, const JoinRecord* join,
              std::string* name) {
    if (Listed(match.GetBannedList(), address))
        return {8, "*** RefuseExit #1"};
    if (Listed(match.GetKickedList(), address))
        return {kRefusedAsKicked, "*** RefuseExit #2"};
    if (!join)
        return {3, "*** RefuseExit #3"};
    const CLocalPeer* peer = match.GetLocalPeer();
    if (!peer || peer->GetPlayerCount() >= MaxPlayers(match))
        return {5, "*** RefuseExit #4"};
    if (join->gameTitle != match.GetGameTitle() || join->version != match.GetVersion())
        return {3, "*** RefuseExit #5"};
    const CMatchAgent* agent = match.GetMatchAgent();
    const std::string& password = agent->GetText(kParamPassword);
    if (!password.empty() && strcasecmp(password.c_str(), join->password.c_str()) != 0)
        return {4, "*** RefuseExit #6"};
    *name = join->playerName;
    if (!FindFreeName(match, name))
        return {6, "*** RefuseExit #7"};
    return {};
}

bool Push(CPacketBuffer& queue, const ConnectionMessage& message) {
    uint8_t bytes[1 + 4 + 1 + kMaxNameLength];
    const int length = message.Write(bytes, static_cast<int>(sizeof bytes));
    return length > 0 && queue.PushOutgoing(bytes, length) == 1;
}

}  // namespace

int CRemoteNetworkPeer::AdmitClient(const char* address, const JoinRecord* join) {
    m_serverRole = 1;
    m_joined = 0;
    if (join)
        m_join = *join;
    m_hasAddress = address != nullptr;
    m_address = address ? address : "";
    CHunterEngine* match = GetContextMatch();
    if (!match || !CreateQueues())
        return 0;
    std::string name;
    const Refusal refusal = Check(*match, m_address, join, &name);
    CPacketBuffer& connection = *m_queues[kQueueConnection];
    if (refusal.reason >= 0) {
        if (!Push(connection, ConnectionMessage::Refuse(refusal.reason)))
            return 0;
        if (CLog* log = GetGameLog()) {
            log->Debug("%s", refusal.line);
            log->Debug("*** Connection from %s refused, reason %d.",
                       m_hasAddress ? m_address.c_str() : "an unknown address", refusal.reason);
            // Every refused join is told on the host, with the address and the
            // reason the client is given.
            const char* text = GetExitReasonText(refusal.reason);
            log->Normal("*** Refused a join from %s: %s%s",
                        m_hasAddress ? m_address.c_str() : "an unknown address",
                        text ? text : "refused.",
                        refusal.reason == kRefusedAsKicked
                            ? " (the whole address is barred until the game ends or /UnkickAll)"
                            : "");
        }
        m_refuseTimer = kRefusalSeconds;
        return 1;
    }
    if (!Push(connection, ConnectionMessage::Accept(GetId(), name)))
        return 0;
    m_acceptedName = name;
    if (CMatchEventListener* listener = match->GetEventListener())
        listener->OnPlayerConnecting(name.c_str());
    m_joined = 1;
    return 1;
}

// ---- the maker

std::unique_ptr<CRemotePeer> CNetworkPeerMaker::CreateClientPeer(const CPlayerInitData& player) {
    auto peer = std::make_unique<CRemoteNetworkPeer>(kDecidingPeerId);
    if (!peer->InitClient(player))
        return nullptr;
    return peer;
}

std::unique_ptr<CRemotePeer> CNetworkPeerMaker::CreateServerPeer(int32_t id, const char* address,
                                                                 const JoinRecord* join) {
    if (id < 0 || id > kMaxConnectionId)
        return nullptr;
    auto peer = std::make_unique<CRemoteNetworkPeer>(id);
    if (!peer->AdmitClient(address, join))
        return nullptr;
    return peer;
}
