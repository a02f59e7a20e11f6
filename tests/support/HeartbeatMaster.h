#pragma once
// The service's master as a game's reporting sees it, on 127.0.0.1: a UDP socket
// that takes heartbeats and keepalives, answers a game's first heartbeat with a
// challenge, checks the game's answer, and can send error packets or any other
// packet from the master's address. Built from the packet layouts alone:
//
//   heartbeat   03, instance key (4), NUL-terminated name/value pairs up to an
//               empty name (local addresses, port, natneg, statechanged,
//               gamename, then the server's keys); unless exiting, the player
//               and team sections: item count (16-bit big-endian), key names
//               up to an empty name, each item's values
//   keepalive   08, instance key (4)
//   challenge   FE FD 01, instance key (4), challenge text, NUL   (master -> game)
//   answer      01, instance key (4), Base64 text, NUL            (game -> master)
//   error       FE FD 04, instance key (4), code (signed byte), text, NUL
//
// Pump reads what waits; nothing here blocks.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Sockets.h"

struct ReportedHeartbeat {
    int type = 0;  // the "statechanged" value, 0 when absent
    bool wellFormed = false;
    // Every name/value pair of the first section, in order.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::map<std::string, std::string> keys;
    // The player section (absent in an exiting heartbeat).
    bool hasPlayers = false;
    std::vector<std::string> playerKeys;
    std::vector<std::vector<std::string>> players;
    bool hasTeams = false;
    int teamCount = 0;
};

struct Reporter {
    Sockets::SocketAddress address;
    uint8_t instanceKey[4] = {};
    std::vector<ReportedHeartbeat> heartbeats;
    int keepalives = 0;
    std::string challenge;
    int challengesSent = 0;
    int answers = 0;
    std::string lastAnswer;
    bool verified = false;
    bool exited = false;

    // The number of heartbeats with this "statechanged" value.
    int CountOfType(int type) const;
};

class CHeartbeatMaster {
public:
    explicit CHeartbeatMaster(std::string secretKey);
    ~CHeartbeatMaster();
    CHeartbeatMaster(const CHeartbeatMaster&) = delete;
    CHeartbeatMaster& operator=(const CHeartbeatMaster&) = delete;

    bool IsOpen() const { return m_socket != Sockets::kNoSocket; }
    int Port() const { return m_port; }
    void Pump();

    // Whether a reporter's first heartbeat is answered with a challenge, and the
    // challenge text sent.
    bool sendChallenges = true;
    std::string challengeText = "QrWc7k2p";

    const std::vector<Reporter>& Reporters() const { return m_reporters; }
    // Packets that did not read as a heartbeat, keepalive or answer.
    const std::vector<std::string>& Problems() const { return m_problems; }
    // A master error packet to the reporter (its own instance key unless wrongKey).
    void SendError(const Reporter& reporter, int8_t code, const std::string& text,
                   bool wrongKey = false);
    // Any bytes, sent from the master's address.
    void SendRaw(const Sockets::SocketAddress& to, const std::vector<uint8_t>& bytes);

private:
    void Take(const uint8_t* data, size_t length, const Sockets::SocketAddress& from);
    Reporter& ReporterAt(const Sockets::SocketAddress& from, const uint8_t* key);
    void SendChallenge(Reporter& reporter);

    std::string m_secretKey;
    Sockets::Handle m_socket = Sockets::kNoSocket;
    int m_port = 0;
    std::vector<Reporter> m_reporters;
    std::vector<std::string> m_problems;
};
