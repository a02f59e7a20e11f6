/*
 * The constructor binds a UDP socket on loopback to a port the system picks. Pump reads every
 * waiting query, keeps it and its sender, and sends back the responder's datagrams. AskOnce plays
 * the client side from a socket of its own.
 */
#include "support/FakeGameServer.h"

#include <chrono>

CFakeGameServer::CFakeGameServer(Responder responder) : m_responder(std::move(responder)) {
    m_socket = Sockets::OpenUdp();
    uint32_t loopback = 0;
    Sockets::ParseDotted("127.0.0.1", &loopback);
    // If binding fails, Port stays 0.
    if (Sockets::Bind(m_socket, loopback, 0))
        m_port = Sockets::LocalPort(m_socket);
}

CFakeGameServer::~CFakeGameServer() {
    Sockets::Close(m_socket);
}

void CFakeGameServer::Pump() {
    while (Sockets::CanReceive(m_socket) == 1) {
        uint8_t packet[4096];
        Sockets::SocketAddress from;
        const int n = Sockets::ReceiveFrom(m_socket, packet, sizeof packet, &from);
        // A would-block read goes back to the readiness check, and any other failure ends the
        // pump.
        if (n == Sockets::kWouldBlock)
            continue;
        if (n <= 0)
            break;
        m_queries.emplace_back(packet, packet + n);
        // Only AnswerLast uses this sender.
        m_lastSender = from;
        for (const Bytes& answer : m_responder(m_queries.back()))
            Sockets::SendTo(m_socket, answer.data(), answer.size(), from);
    }
}

void CFakeGameServer::AnswerLast(const Bytes& answer) {
    Sockets::SendTo(m_socket, answer.data(), answer.size(), m_lastSender);
}

std::vector<uint8_t> AskOnce(const Sockets::SocketAddress& to, const std::vector<uint8_t>& packet,
                             const std::function<void()>& pump, int timeoutMs) {
    std::vector<uint8_t> reply;
    const Sockets::Handle s = Sockets::OpenUdp();
    Sockets::SendTo(s, packet.data(), packet.size(), to);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each round calls pump, then waits briefly. The first non-empty read is the reply, and an
    // empty vector means the deadline passed.
    while (std::chrono::steady_clock::now() < end) {
        if (pump)
            pump();
        if (Sockets::WaitReceive(s, 5) != 1)
            continue;
        uint8_t buffer[4096];
        const int n = Sockets::ReceiveFrom(s, buffer, sizeof buffer, nullptr);
        if (n > 0) {
            reply.assign(buffer, buffer + n);
            break;
        }
    }
    Sockets::Close(s);
    return reply;
}
