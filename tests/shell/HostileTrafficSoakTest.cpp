// A dedicated server under hostile traffic from 127.0.0.1 while two clients play
// on it: random datagrams, transport packets with made-up headers and commands,
// connect requests that are not ours, connections that never send join data or
// send too much of it, joins with garbage, the wrong version or the wrong
// password, and joined connections that then send garbage. The server neither
// crashes nor leaks (LeakSanitizer at its exit in the sanitizer build; its
// resident memory stays bounded in the others), the two clients stay connected
// and keep chatting, and the server's log names every refusal the attacker saw.
//
// The traffic runs for QR_SOAK_SECONDS seconds (60 by default, 30 in the
// sanitizer build, where every seven rounds of traffic still bring each kind and
// the two clients' copies take a core each; longer by hand).
// The counts depend on the machine's speed; no check does: each check holds for
// whatever amount of traffic got through.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Client.h"
#include "engine/net/Server.h"
#include "support/GameProcess.h"
#include "support/NetworkPlay.h"
#include "support/TempBase.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QR_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QR_SOAK_ASAN 1
#endif

namespace {

using network_play::Bytes;
using network_play::CRawClient;
using Clock = std::chrono::steady_clock;

constexpr enet_uint32 kOurConnectData = 0x51524E31u;
constexpr const char* kPassword = "secret";

// What the attacker did and saw.
struct SoakCounts {
    int64_t datagrams = 0;     // random and malformed datagrams sent
    int attempts = 0;          // connection attempts made
    int refusedByGame = 0;     // refusals read on queue 0
    int refusedForeign = 0;    // connect requests not ours, closed by the server
    int refusedOversized = 0;  // too much join data, closed by the server
    int refusedSilent = 0;     // no join data in time, closed by the server
    int droppedAfterJoin = 0;  // joined, then sent garbage, and were dropped
};

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

int CountLines(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

bool HasLineEndingWith(const std::vector<std::string>& lines, const std::string& end) {
    for (const std::string& line : lines)
        if (line.size() >= end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

// A transport host of our own making: for connect data, join data and
// transmissions that our client object never sends.
class CRawTransport {
public:
    CRawTransport(int port, enet_uint32 connectData) {
        host = enet_host_create(nullptr, 1, 9, 0, 0);
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        peer = host ? enet_host_connect(host, &address, 9, connectData) : nullptr;
    }
    ~CRawTransport() {
        if (host)
            enet_host_destroy(host);
    }
    void Service() {
        ENetEvent event;
        while (host && enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
                reason = event.data;
            }
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                received = true;
                enet_packet_destroy(event.packet);
            }
        }
    }
    void Send(int channel, const Bytes& bytes) {
        if (!peer || disconnected)
            return;
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(host);
    }

    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool disconnected = false;
    bool received = false;
    enet_uint32 reason = 0;
};

// The attacker: one socket for loose datagrams, connection attempts one at a
// time, and a few silent connections left open until the server closes them.
class CHostileTraffic {
public:
    CHostileTraffic(int port, uint32_t seed) : m_port(port), m_random(seed) {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        m_server.sin_family = AF_INET;
        m_server.sin_port = htons(static_cast<uint16_t>(port));
        m_server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~CHostileTraffic() {
        if (m_socket >= 0)
            close(m_socket);
    }

    // One round: loose datagrams, then one connection attempt of the next kind.
    void Round() {
        Datagrams(24);
        switch (counts.attempts++ % 7) {
            case 0:
                Join(Garbage(1 + Below(300)), false);
                break;
            case 1:
                Join(network_play::JoinData("Quarrow", "0.9", "Mallory", kPassword), false);
                break;
            case 2:
                Join(network_play::JoinData("Quarrow", "1.0", "Mallory", "guess"), false);
                break;
            case 3:
                ForeignConnect();
                break;
            case 4:
                OversizedJoin();
                break;
            case 5:
                Join(network_play::JoinData("Quarrow", "1.0", "Mallory", kPassword), true);
                break;
            default:
                SilentConnect();
                break;
        }
    }
    // Waits for the silent connections still open to be closed.
    void Finish() {
        WaitUntil([&] {
            Tick();
            return m_silent.empty();
        });
    }

    SoakCounts counts;

private:
    int Below(int n) { return static_cast<int>(m_random() % static_cast<uint32_t>(n)); }
    Bytes Garbage(int length) {
        Bytes b(static_cast<size_t>(length));
        for (uint8_t& byte : b) byte = static_cast<uint8_t>(m_random());
        return b;
    }
    void SendDatagram(const Bytes& bytes) {
        sendto(m_socket, bytes.data(), bytes.size(), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&m_server), sizeof m_server);
        ++counts.datagrams;
    }
    // A transport header (peer id, session, maybe a sent time) and one command
    // with a real command number and made-up fields, often cut short.
    Bytes MalformedTransportPacket() {
        Bytes b;
        const uint16_t peer = Below(4) == 0 ? 0x0FFF : static_cast<uint16_t>(Below(70));
        const uint16_t flags = static_cast<uint16_t>((Below(2) ? 0x8000 : 0) | (Below(4) << 12));
        const uint16_t header = static_cast<uint16_t>(peer | flags);
        b.push_back(static_cast<uint8_t>(header >> 8));
        b.push_back(static_cast<uint8_t>(header));
        if (header & 0x8000) {
            b.push_back(static_cast<uint8_t>(m_random()));
            b.push_back(static_cast<uint8_t>(m_random()));
        }
        b.push_back(
            static_cast<uint8_t>(Below(16) | (Below(2) ? 0x80 : 0) | (Below(4) ? 0 : 0x40)));
        b.push_back(static_cast<uint8_t>(Below(4) ? Below(8) : 0xFF));  // channel
        const Bytes rest = Garbage(Below(60));
        b.insert(b.end(), rest.begin(), rest.end());
        return b;
    }
    void Datagrams(int count) {
        for (int i = 0; i < count; ++i)
            SendDatagram(Below(2) ? Garbage(Below(1400)) : MalformedTransportPacket());
    }
    // Between the steps of an attempt: a few datagrams, the silent connections
    // serviced, a short pause for the server.
    void Tick() {
        Datagrams(2);
        for (size_t i = 0; i < m_silent.size();) {
            m_silent[i]->Service();
            if (m_silent[i]->disconnected) {
                counts.refusedSilent += m_silent[i]->connected ? 1 : 0;
                m_silent.erase(m_silent.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Runs until done or a bound meant only for a server that never answers.
    bool Until(const std::function<bool()>& done) {
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < limit) {
            Tick();
            if (done())
                return true;
        }
        return false;
    }

    // A join through our own client object: refused (its reason read on queue
    // 0), or, when joinThenGarbage, accepted and then fed garbage messages until
    // the server drops it.
    void Join(const Bytes& join, bool joinThenGarbage) {
        CRawClient client;
        if (!client.Connect("127.0.0.1:" + std::to_string(m_port), join))
            return;
        bool answered = false, accepted = false;
        Until([&] {
            client.Pump();
            for (const Bytes& reply : client.queues.Take(kQueueConnection)) {
                ConnectionMessage message;
                if (message.Read(reply.data(), static_cast<int>(reply.size()), false) == 0) {
                    answered = true;
                    accepted = message.type == ConnectionMessage::kAccept;
                }
            }
            return answered;
        });
        if (answered && !accepted)
            ++counts.refusedByGame;
        if (!accepted || !joinThenGarbage)
            return;
        int sent = 0;
        const bool dropped = Until([&] {
            if (sent++ < 40)
                client.queues.Send(1 + Below(2), Garbage(Below(200)));
            client.Pump();
            return !client.IsConnected();
        });
        counts.droppedAfterJoin += dropped ? 1 : 0;
    }
    void ForeignConnect() {
        CRawTransport raw(m_port, static_cast<enet_uint32>(m_random()) | 1u);
        if (Until([&] {
                raw.Service();
                return raw.disconnected;
            }))
            ++counts.refusedForeign;
    }
    void OversizedJoin() {
        CRawTransport raw(m_port, kOurConnectData);
        if (!Until([&] {
                raw.Service();
                return raw.connected || raw.disconnected;
            }) ||
            !raw.connected)
            return;
        raw.Send(0, Garbage(CServer::kMaxJoinData + 1 + Below(4000)));
        if (Until([&] {
                raw.Service();
                return raw.disconnected;
            }))
            ++counts.refusedOversized;
    }
    // Connects and says nothing; the server closes it once its time is up. At
    // most three stay open at once.
    void SilentConnect() {
        if (m_silent.size() < 3)
            m_silent.push_back(std::make_unique<CRawTransport>(m_port, kOurConnectData));
    }

    int m_port;
    std::mt19937 m_random;
    int m_socket = -1;
    sockaddr_in m_server{};
    std::vector<std::unique_ptr<CRawTransport>> m_silent;
};

#ifdef QR_SOAK_ASAN
constexpr int kDefaultSoakSeconds = 30;
#else
constexpr int kDefaultSoakSeconds = 60;
#endif

class HostileTrafficSoak : public ::testing::Test {
protected:
    void SetUp() override {
        for (TempBase* base : {&m_serverBase, &m_clientBases[0], &m_clientBases[1]})
            base->CopySampleTree();
        m_port = FreeUdpPort();
        ASSERT_GT(m_port, 0);
        const char* given = std::getenv("QR_SOAK_SECONDS");
        m_seconds = given ? std::max(1, std::atoi(given)) : kDefaultSoakSeconds;
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // The server, hosting with a password.
    std::unique_ptr<CGameProcess> StartServer() {
        auto server = std::make_unique<CGameProcess>(
            m_serverBase.Path(), std::vector<std::string>{"-Dedicated_Server:TRUE",
                                                          "-NetworkPort:" + std::to_string(m_port),
                                                          "-Publish_in_Listwell:false",
                                                          "-Password:secret", "-LogDebugs"});
        EXPECT_TRUE(server->WaitForOutLine(">>> Multi-player match started - dedicated server."))
            << server->Report();
        return server;
    }
    // A client that walks in circles for as long as the soak lasts: forward held,
    // a turn to the left for a second every four.
    std::unique_ptr<CGameProcess> StartClient(int which) {
        TempBase& base = m_clientBases[which];
        std::string script = "0 down 0x11\n";
        for (int t = 2; t < m_seconds + 600; t += 4)
            script += std::to_string(t) + " down 0xCB\n" + std::to_string(t + 1) + " up 0xCB\n";
        base.WriteFile("walk.txt", script);
        auto client = std::make_unique<CGameProcess>(
            base.Path(),
            std::vector<std::string>{"-TerminalInput:1", "-LogDebugs", "-InputScript:walk.txt"});
        client->WriteLine("/Connect " + Address() + ", " + kPassword);
        return client;
    }
    // Joins and enters the game.
    void Enter(CGameProcess& client) {
        ASSERT_TRUE(client.WaitForLogLine(">>> Connection established.")) << client.Report();
        ASSERT_TRUE(
            client.WaitForLogLine("*** Getting tree density information from level \"Kansas\"..."))
            << client.Report();
        client.WriteLine("/EnterGame");
        ASSERT_TRUE(client.WaitForLogLine(">>> Entered the game.")) << client.Report();
    }

    TempBase m_serverBase;
    TempBase m_clientBases[2];
    int m_port = 0;
    int m_seconds = 60;
};

TEST_F(HostileTrafficSoak, TheServerAndItsClientsOutlastHostileTraffic) {
    std::unique_ptr<CGameProcess> server = StartServer();
    std::unique_ptr<CGameProcess> clients[2] = {StartClient(0), nullptr};
    ASSERT_TRUE(server->WaitForOutLine("Connected players: 1 / 8")) << server->Report();
    clients[1] = StartClient(1);
    ASSERT_TRUE(server->WaitForOutLine("Connected players: 2 / 8")) << server->Report();
    for (auto& client : clients) {
        Enter(*client);
        if (HasFatalFailure())
            return;
    }
    const long residentAtStart = ResidentKilobytes(server->Pid());
    long residentMost = residentAtStart;

    CHostileTraffic traffic(m_port, 2917);
    const auto end = Clock::now() + std::chrono::seconds(m_seconds);
    int chats = 0;
    while (Clock::now() < end) {
        traffic.Round();
        if (traffic.counts.attempts % 10 == 0) {
            ++chats;
            for (int c = 0; c < 2; ++c)
                clients[c]->WriteLine("soak " + std::to_string(c) + " " + std::to_string(chats));
            residentMost = std::max(residentMost, ResidentKilobytes(server->Pid()));
        }
        ASSERT_FALSE(server->HasEnded()) << server->Report();
        for (auto& client : clients) ASSERT_FALSE(client->HasEnded()) << client->Report();
    }
    traffic.Finish();
    const long residentAtEnd = ResidentKilobytes(server->Pid());
    residentMost = std::max(residentMost, residentAtEnd);

    // Both clients are still in the match: their last chat lines reach the server.
    for (int c = 0; c < 2; ++c) {
        const std::string last = ": soak " + std::to_string(c) + " " + std::to_string(++chats);
        clients[c]->WriteLine(last.substr(2));
        EXPECT_TRUE(server->WaitUntil([&] { return HasLineEndingWith(server->OutLines(), last); }))
            << server->Report();
        EXPECT_EQ(CountLines(clients[c]->LogLines(), "*** Match ended"), 0) << clients[c]->Report();
    }
    for (const std::string& line : server->OutLines())
        EXPECT_FALSE(line.find("left the match") != std::string::npos &&
                     line.find("Mallory") == std::string::npos)
            << line;

    // Every refusal the attacker saw is named in the server's log.
    const std::vector<std::string> log = server->LogLines();
    const SoakCounts& n = traffic.counts;
    EXPECT_GE(CountLines(log, "*** RefuseExit #"), n.refusedByGame);
    EXPECT_GE(CountLines(log, "*** Connection from 127.0.0.1"), n.refusedByGame);
    EXPECT_GE(CountLines(log, "*** Network: connect request from 127.0.0.1:"), n.refusedForeign);
    EXPECT_GE(CountLines(log, "*** Network: join data of "),
              n.refusedOversized);  // names the address
    EXPECT_GE(CountLines(log, "sent no join data"), n.refusedSilent);
    EXPECT_GT(n.refusedByGame + n.refusedForeign + n.refusedOversized + n.refusedSilent, 0);

    server->WriteLine("QUIT");
    const CGameProcess::Status status = server->WaitForExit();
    const int leaks = CountLines(server->ErrLines(), "ERROR: LeakSanitizer");
    EXPECT_TRUE(status.ExitedWith(0)) << server->Report();
    EXPECT_EQ(leaks, 0) << server->Report();
    for (auto& client : clients) {
        client->WriteLine("/Quit");
        EXPECT_TRUE(client->WaitForExit().ExitedWith(0)) << client->Report();
    }
#ifndef QR_SOAK_ASAN
    // The sanitizer's quarantine holds freed memory back; elsewhere the memory in
    // use stays within a margin of what the server had with its two players in.
    EXPECT_LT(residentMost, residentAtStart + 64 * 1024)
        << "resident at start " << residentAtStart << " kB, at most " << residentMost << " kB";
#endif
    std::printf(
        "soak: %d s, datagrams sent %lld, connection attempts %d, connections refused %d "
        "(game %d, foreign %d, oversized join %d, silent %d), joined then dropped %d, "
        "crashes %d, leaks %d, server resident %ld kB at start, %ld kB at most, %ld kB at end\n",
        m_seconds, static_cast<long long>(n.datagrams), n.attempts,
        n.refusedByGame + n.refusedForeign + n.refusedOversized + n.refusedSilent, n.refusedByGame,
        n.refusedForeign, n.refusedOversized, n.refusedSilent, n.droppedAfterJoin,
        status.exited ? 0 : 1, leaks, residentAtStart, residentMost, residentAtEnd);
}

}  // namespace
