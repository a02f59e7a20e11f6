// The hosted match on the network: what it publishes about itself, the clients it
// takes in, and the search for other servers.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/ProgramContext.h"
#include "data/LevelResource.h"
#include "engine/core/EngineInterface.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/NetworkPeerFactory.h"
#include "world/LevelLoading.h"

namespace {

// Capacity of the address buffer handed to the server object. The last byte is forced to a
// terminator after each accept, so AcceptOne always gets a terminated string.
constexpr int kPeerAddressBytes = 64;

}  // namespace

// The buffer is allocated once, on first use, and kept. The result is false only when that
// allocation fails.
bool CHunterEngine::ReadyWorkBuffer() {
    if (!m_workBuffer)
        m_workBuffer.reset(new (std::nothrow) uint8_t[kWorkBufferBytes]);
    return m_workBuffer != nullptr;
}

// Rebuilds the published record from the match parameters, the level database and the local peer,
// then writes it, scrambles it and hands it to the network server. Returns 1 only when every step
// succeeds.
int CHunterEngine::UpdateServerInfo() {
    CMatchAgent* agent = GetMatchAgent();
    if (!agent)
        return 0;
    ServerInfoRecord& info = m_serverInfo;
    // Address and ping stay blank here; ReadFoundServer fills them on the searching side.
    info.address.clear();
    info.ping = -1;
    info.serverName = agent->GetText(kParamServerName);
    info.version = m_version;
    const CLevelResource* level =
        m_database ? FindLevel(*m_database, agent->GetText(kParamLocation).c_str()) : nullptr;
    info.levelName = level ? level->GetName() : "";
    const uint32_t gameType = agent->GetValue(kParamGameType);
    // Only game types 0, 1 and 2 index the name table; any other value publishes an empty name.
    info.gameTypeName = gameType < 3 ? kGameTypeNames[gameType] : "";
    info.playerCount = m_localPeer ? m_localPeer->GetPlayerCount() : 0;
    info.maxPlayers = static_cast<int32_t>(agent->GetValue(kParamMaxPlayers));
    // Only a flag is published, never the password text.
    info.hasPassword = agent->GetText(kParamPassword).empty() ? 0 : 1;
    if (!ReadyWorkBuffer())
        return 0;
    const int length = info.Write(m_gameTitle.c_str(), m_workBuffer.get(), kWorkBufferBytes);
    if (length < 0)
        return 0;
    // Scrambled in place; ReadFoundServer applies the same call to a reply before reading it.
    ScrambleServerInfoBytes(m_workBuffer.get(), static_cast<size_t>(length));
    CEngineInterface* engine = Engine();
    return engine && engine->GetNetworkServer()->SetServerData(m_workBuffer.get(), length) ? 1 : 0;
}

void CHunterEngine::AcceptConnections() {
    CMatchAgent* agent = GetMatchAgent();
    CEngineInterface* engine = Engine();
    if (!agent || !engine || !m_localPeer)
        return;
    CServer* server = engine->GetNetworkServer();
    const uint32_t most = agent->GetValue(kParamMaxPlayers);
    // At most the match's maximum player count of connections are taken per call, stopping early
    // once the server has none (negative id).
    for (uint32_t i = 0; i < most && m_localPeer; ++i) {
        int length = 0;
        char address[kPeerAddressBytes] = {};
        const int id = server->AcceptNewConnection(m_connectionData, kConnectionDataBytes, &length,
                                                   address, kPeerAddressBytes);
        if (id < 0)
            break;
        address[kPeerAddressBytes - 1] = '\0';
        AcceptOne(id, length, address);
    }
}

// One new connection: its peer admits or refuses the client (a refused one stays
// until its refusal has been sent), or the connection is dropped.
void CHunterEngine::AcceptOne(int id, int length, const char* address) {
    CServer* server = Engine()->GetNetworkServer();
    // A connection is dropped before its data is looked at if its id is too large, a peer already
    // has that id, or no factory exists.
    if (id > kMaxConnectionId || m_localPeer->FindRemotePeer(id) || !m_peerFactory) {
        server->DropConnection(id);
        return;
    }
    // A reported length outside the buffer counts as no join data, so the unscramble and read
    // below stay inside m_connectionData.
    if (length < 0 || length > kConnectionDataBytes)
        length = 0;
    ScrambleJoinRecordBytes(m_connectionData, static_cast<size_t>(length));
    JoinRecord join;
    // The record counts only when it uses exactly the bytes received; otherwise the factory gets
    // null instead of a partial record.
    const bool readable = length > 0 && join.Read(m_connectionData, length) == length;
    std::unique_ptr<CRemotePeer> peer =
        m_peerFactory->CreateServerPeer(id, address, readable ? &join : nullptr);
    if (!peer || !m_localPeer->AddRemotePeer(std::move(peer)))
        server->DropConnection(id);
}

int CHunterEngine::StartNetworkSearch(const char* address) {
    StopNetworkSearch();
    CEngineInterface* engine = Engine();
    if (!engine)
        return 0;
    tagServerSearchRequest request;
    std::snprintf(request.title, sizeof request.title, "%s", m_gameTitle.c_str());
    // An address without ':' gets the match's port appended, so "host" becomes "host:<port>"; a
    // null or empty address sets none.
    if (address && *address) {
        const int written =
            std::strchr(address, ':')
                ? std::snprintf(request.address, sizeof request.address, "%s", address)
                : std::snprintf(request.address, sizeof request.address, "%s:%d", address,
                                m_networkPort);
        // snprintf returns the length it needed, so a value at or above the buffer size means the
        // address was cut short and no search starts.
        if (written < 0 || written >= static_cast<int>(sizeof request.address))
            return 0;
    }
    if (!engine->StartServerSearch(request))
        return 0;
    m_searchRunning = 1;
    return 1;
}

int CHunterEngine::StopNetworkSearch() {
    if (!m_searchRunning)
        return 0;
    m_searchRunning = 0;
    if (CEngineInterface* engine = Engine())
        engine->StopServerSearch();
    return 1;
}

// Takes one reply per call and reads it as a server record. Returns 1, filling entry, only when
// the whole reply was read; otherwise entry is left untouched.
int CHunterEngine::ReadFoundServer(ServerInfoRecord* entry) {
    CEngineInterface* engine = Engine();
    if (!m_searchRunning || !entry || !engine)
        return 0;
    char address[128] = {};
    const uint8_t* data = nullptr;
    int length = 0;
    if (!engine->NextServerSearchReply(address, sizeof address, &data, &length) || !data ||
        length <= 0)
        return 0;
    address[sizeof address - 1] = '\0';
    // The reply is copied before unscrambling, so the engine's bytes are not changed.
    std::vector<uint8_t> reply(data, data + length);
    ScrambleServerInfoBytes(reply.data(), reply.size());
    ServerInfoRecord info;
    if (info.Read(m_gameTitle.c_str(), reply.data(), length) != length)
        return 0;
    info.address = address;
    info.ping = -1;
    *entry = std::move(info);
    return 1;
}
