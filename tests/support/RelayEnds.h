#pragma once
// The two ends of a test relay on 127.0.0.1 between one client and a server port:
// the socket the client talks to, and the one that talks to the server (connected
// to it, so it takes datagrams from the server alone: other programs on this
// machine sending to a port they once had never reach the client through the
// relay). The first sender on the client's side is the client for the relay's
// life; anyone else is a stranger and never reaches the server.
#include <cstdint>
#include <string>
#include <vector>

class CRelayEnds {
public:
    explicit CRelayEnds(int serverPort);
    ~CRelayEnds();
    CRelayEnds(const CRelayEnds&) = delete;
    CRelayEnds& operator=(const CRelayEnds&) = delete;

    bool IsOpen() const { return m_clientSide >= 0 && m_serverSide >= 0; }
    // Where the client sends: "127.0.0.1:port".
    std::string GetAddress() const { return "127.0.0.1:" + std::to_string(m_port); }
    int GetPort() const { return m_port; }
    // The sockets, to wait on.
    int ClientSide() const { return m_clientSide; }
    int ServerSide() const { return m_serverSide; }

    // The next datagram waiting from the client (fromClient) or from the server
    // into *bytes; false when none waits. A stranger's is passed over.
    bool Receive(bool fromClient, std::vector<uint8_t>* bytes);
    // Sends towards the server or the client (nothing to a client not heard yet).
    void Send(bool toServer, const std::vector<uint8_t>& bytes);
    uint64_t Strangers() const { return m_strangers; }

private:
    int m_clientSide = -1;
    int m_serverSide = -1;
    int m_port = 0;
    bool m_knowClient = false;
    uint32_t m_clientHost = 0;  // network order
    uint16_t m_clientPort = 0;  // network order
    uint64_t m_strangers = 0;
};
