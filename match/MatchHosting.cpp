/*
 * Publishes the hosted match's server information and admits network clients. UpdateServerInfo
 * fills m_serverInfo from the match agent's parameters, writes it into a lazily made work buffer,
 * scrambles it and hands it to the engine's server. AcceptConnections drains waiting connections,
 * and AcceptOne turns each into a remote peer added to the local peer or drops it. Kick and ban
 * both remove a remote peer and keep its address on their list.
 */
#include "match/MatchHosting.h"

#include "data/LevelResource.h"
#include "engine/EngineInterface.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/MatchState.h"
#include "match/NetworkPeerFactory.h"
#include "world/LevelLoading.h"

namespace {

constexpr int kHostPeerAddressBytes = 64;

// Puts the address of a remote player's peer on list and removes the peer; 0 when
// the reference names no remote peer (the deciding peer is never one).
int RemovePlayerOnto(CLocalPeer* localPeer, const CObjectRef& player,
                     std::vector<std::string>& list) {
    // A missing local peer and the deciding peer's id both give no peer, so the call returns 0
    // without touching the list.
    CRemotePeer* peer =
        localPeer && player.id != kDecidingPeerId ? localPeer->FindRemotePeer(player.id) : nullptr;
    if (!peer)
        return 0;
    // The address is taken before RemoveRemotePeer, while the peer is still found; a null address
    // is kept as an empty string.
    const char* address = peer->GetAddress();
    list.emplace_back(address ? address : "");
    return localPeer->RemoveRemotePeer(player.id);
}

}  // namespace

void CMatchHosting::ReadyWorkBuffer() {
    // Made on first use and reused until ReleaseBuffers frees it.
    if (!m_workBuffer)
        m_workBuffer = std::make_unique<uint8_t[]>(kWorkBufferBytes);
}

int CMatchHosting::UpdateServerInfo() {
    CMatchAgent* agent = m_state.MatchAgent();
    if (!agent)
        return 0;
    ServerInfoRecord& info = m_serverInfo;
    info.address.clear();
    info.ping = -1;
    info.serverName = agent->GetText(kParamServerName);
    info.version = m_state.version;
    const CLevelResource* level =
        m_state.database ? FindLevel(*m_state.database, agent->GetText(kParamLocation).c_str())
                         : nullptr;
    info.levelName = level ? level->GetName() : "";
    const uint32_t gameType = agent->GetValue(kParamGameType);
    // The game type is unsigned, so any value from 3 up gets an empty name instead of indexing
    // past the three names.
    info.gameTypeName = gameType < 3 ? kGameTypeNames[gameType] : "";
    info.playerCount = m_state.localPeer ? m_state.localPeer->GetPlayerCount() : 0;
    info.maxPlayers = static_cast<int32_t>(agent->GetValue(kParamMaxPlayers));
    info.hasPassword = agent->GetText(kParamPassword).empty() ? 0 : 1;
    ReadyWorkBuffer();
    const int length = info.Write(m_state.gameTitle.c_str(), m_workBuffer.get(), kWorkBufferBytes);
    // A negative length from Write stops the update before anything is scrambled or published.
    if (length < 0)
        return 0;
    ScrambleServerInfoBytes(m_workBuffer.get(), static_cast<size_t>(length));
    CEngineInterface* engine = m_state.Engine();
    return engine && engine->GetNetworkServer()->SetServerData(m_workBuffer.get(), length) ? 1 : 0;
}

void CMatchHosting::AcceptConnections() {
    CMatchAgent* agent = m_state.MatchAgent();
    CEngineInterface* engine = m_state.Engine();
    if (!agent || !engine || !m_state.localPeer)
        return;
    CServer* server = engine->GetNetworkServer();
    const uint32_t most = agent->GetValue(kParamMaxPlayers);
    // At most Max Players connections per call, fewer when a negative id ends the loop; the local
    // peer is checked before each one.
    for (uint32_t i = 0; i < most && m_state.localPeer; ++i) {
        int length = 0;
        char address[kHostPeerAddressBytes] = {};
        const int id = server->AcceptNewConnection(m_connectionData, kConnectionDataBytes, &length,
                                                   address, kHostPeerAddressBytes);
        if (id < 0)
            break;
        // Ends the string even when all 64 bytes were filled, so an address is at most 63
        // characters.
        address[kHostPeerAddressBytes - 1] = '\0';
        AcceptOne(id, length, address);
    }
}

// One new connection: its peer admits or refuses the client (a refused one stays
// until its refusal has been sent), or the connection is dropped.
void CMatchHosting::AcceptOne(int id, int length, const char* address) {
    CServer* server = m_state.Engine()->GetNetworkServer();
    CNetworkPeerFactory* factory = m_state.peerFactory;
    // An id above kMaxConnectionId, an id that already has a remote peer, or no factory: the
    // connection is dropped.
    if (id > kMaxConnectionId || m_state.localPeer->FindRemotePeer(id) || !factory) {
        server->DropConnection(id);
        return;
    }
    // An out-of-range length counts as no join data, so scrambling and reading stay inside
    // m_connectionData.
    if (length < 0 || length > kConnectionDataBytes)
        length = 0;
    ScrambleJoinRecordBytes(m_connectionData, static_cast<size_t>(length));
    JoinRecord join;
    // The join record is used only when Read consumes exactly the bytes received; otherwise the
    // factory gets null.
    const bool readable = length > 0 && join.Read(m_connectionData, length) == length;
    std::unique_ptr<CRemotePeer> peer =
        factory->CreateServerPeer(id, address, readable ? &join : nullptr);
    // Ownership of the peer moves to the local peer; when nothing was made or the add fails, the
    // connection is dropped.
    if (!peer || !m_state.localPeer->AddRemotePeer(std::move(peer)))
        server->DropConnection(id);
}

int CMatchHosting::KickPlayer(const CObjectRef& player) {
    return RemovePlayerOnto(m_state.localPeer.get(), player, m_kickedList);
}

int CMatchHosting::BanPlayer(const CObjectRef& player) {
    return RemovePlayerOnto(m_state.localPeer.get(), player, m_bannedList);
}
