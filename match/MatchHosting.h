#pragma once
// CMatchHosting: the hosted match on the network. It publishes the match's server
// information, takes in the clients waiting at the server object (each becomes a
// remote peer that admits or refuses its client) and keeps the addresses kicked
// out of the running game and banned from the match.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchRecords.h"

class CMatchState;
class CObjectRef;

class CMatchHosting {
public:
    static constexpr int kWorkBufferBytes = 16384;
    static constexpr int kConnectionDataBytes = 512;

    explicit CMatchHosting(CMatchState& state) : m_state(state) {}

    // Publishes the match's server information (name, version, level, game type,
    // players, password flag). 0 without a match agent or when it cannot be
    // published.
    int UpdateServerInfo();
    // Takes the connections waiting at the server object (at most Max Players a
    // frame).
    void AcceptConnections();
    // Puts the address of a remote player's peer on the kicked (or banned) list
    // and removes the peer; 0 when the reference names no remote peer.
    int KickPlayer(const CObjectRef& player);
    int BanPlayer(const CObjectRef& player);
    // The game ended: the kicked may come back.
    void OnGameEnded() { m_kickedList.clear(); }
    // The match stopped: the banned may come back.
    void OnMatchStopped() { m_bannedList.clear(); }
    // Frees the buffer the server information is written in.
    void ReleaseBuffers() { m_workBuffer.reset(); }

    const ServerInfoRecord& GetServerInfo() const { return m_serverInfo; }
    std::vector<std::string>& GetBannedList() { return m_bannedList; }
    std::vector<std::string>& GetKickedList() { return m_kickedList; }

private:
    void AcceptOne(int id, int length, const char* address);
    void ReadyWorkBuffer();

    CMatchState& m_state;
    ServerInfoRecord m_serverInfo;
    std::unique_ptr<uint8_t[]> m_workBuffer;
    uint8_t m_connectionData[kConnectionDataBytes] = {};
    std::vector<std::string> m_bannedList;
    std::vector<std::string> m_kickedList;
};
