#include "support/DatagramRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/LoopbackSocket.h"

namespace {

constexpr int kMaxMovesPerPump = 4096;
constexpr size_t kRoom = 65536;

}  // namespace

CDatagramRelay::CDatagramRelay(int serverPort, const Conditions& conditions)
    : m_conditions(conditions), m_rng(conditions.seed ? conditions.seed : 1) {
    m_clientSide = OpenLoopbackSocket(&m_port);
    m_serverSide = OpenLoopbackSocket(nullptr);
    // Connected to the server, the server-side socket takes datagrams from the
    // server alone: other programs on this machine sending to a port they once
    // had never reach the client through the relay.
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(static_cast<uint16_t>(serverPort));
    if (m_serverSide >= 0 &&
        ::connect(m_serverSide, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
        ::close(m_serverSide);
        m_serverSide = -1;
    }
}

CDatagramRelay::~CDatagramRelay() {
    if (m_clientSide >= 0)
        ::close(m_clientSide);
    if (m_serverSide >= 0)
        ::close(m_serverSide);
}

std::string CDatagramRelay::GetAddress() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

void CDatagramRelay::SetConditions(const Conditions& conditions) {
    m_conditions = conditions;
    if (conditions.seed)
        m_rng = conditions.seed;
}

double CDatagramRelay::Next() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<double>(m_rng) / 4294967296.0;
}

void CDatagramRelay::Send(bool toServer, const std::vector<uint8_t>& bytes) {
    if (toServer) {
        ::send(m_serverSide, bytes.data(), bytes.size(), 0);
    } else {
        if (!m_knowClient)
            return;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = m_clientHost;
        to.sin_port = m_clientPort;
        ::sendto(m_clientSide, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                 sizeof(to));
    }
    ++m_forwarded;
}

void CDatagramRelay::Move(int from, bool toServer) {
    std::vector<uint8_t> buffer(kRoom);
    for (int n = 0; n < kMaxMovesPerPump; ++n) {
        sockaddr_in source{};
        socklen_t size = sizeof(source);
        const ssize_t got = ::recvfrom(from, buffer.data(), buffer.size(), 0,
                                       reinterpret_cast<sockaddr*>(&source), &size);
        if (got < 0)
            break;
        if (toServer) {
            // The first sender is the client for the relay's life; anyone else
            // is a stranger and never reaches the server as if it were the client.
            if (!m_knowClient) {
                m_knowClient = true;
                m_clientHost = source.sin_addr.s_addr;
                m_clientPort = source.sin_port;
            } else if (source.sin_addr.s_addr != m_clientHost || source.sin_port != m_clientPort) {
                ++m_strangers;
                continue;
            }
        }
        std::vector<uint8_t> bytes(buffer.begin(), buffer.begin() + got);
        if (Next() < m_conditions.lossShare) {
            ++m_dropped;
            continue;
        }
        if (m_conditions.delayPumps > 0 && Next() < m_conditions.delayShare) {
            Held held;
            held.due = m_pumps + 1 + static_cast<uint64_t>(Next() * m_conditions.delayPumps);
            held.toServer = toServer;
            held.bytes = std::move(bytes);
            m_held.push_back(std::move(held));
            ++m_delayed;
            continue;
        }
        Send(toServer, bytes);
    }
}

void CDatagramRelay::Pump() {
    if (!IsOpen())
        return;
    ++m_pumps;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->due <= m_pumps) {
            Send(it->toServer, it->bytes);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    Move(m_clientSide, true);
    Move(m_serverSide, false);
}
