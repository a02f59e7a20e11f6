#pragma once
// A game server as the query engine sees it, on 127.0.0.1: a UDP socket that
// answers each query with whatever datagrams its responder gives (well-formed,
// truncated, oversized, random, or none), so tests can show what the game does
// with them. Also the one-shot query a test sends to a real reporting game.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Sockets.h"

class CFakeGameServer {
public:
    using Bytes = std::vector<uint8_t>;
    // The datagrams answering one query (none: the query goes unanswered).
    using Responder = std::function<std::vector<Bytes>(const Bytes& query)>;

    explicit CFakeGameServer(Responder responder);
    ~CFakeGameServer();
    CFakeGameServer(const CFakeGameServer&) = delete;
    CFakeGameServer& operator=(const CFakeGameServer&) = delete;

    int Port() const { return m_port; }
    // Answers every query that waits.
    void Pump();
    const std::vector<Bytes>& Queries() const { return m_queries; }
    // Sends bytes to whoever sent the last query (an answer given late).
    void AnswerLast(const Bytes& answer);

private:
    Responder m_responder;
    Sockets::Handle m_socket = Sockets::kNoSocket;
    int m_port = 0;
    std::vector<Bytes> m_queries;
    Sockets::SocketAddress m_lastSender;
};

// Sends packet to `to` from a socket of its own and waits for the first reply,
// calling pump between short waits (the game under test may need its frame).
// Empty when nothing came within timeoutMs.
std::vector<uint8_t> AskOnce(const Sockets::SocketAddress& to, const std::vector<uint8_t>& packet,
                             const std::function<void()>& pump, int timeoutMs = 30000);
