/*
 * Runs the engine's UDP server on the ENet transport, driven entirely by the caller's update
 * calls. Each incoming pass turns transport events into connection state: a connect becomes a
 * Joining connection, its first control packet becomes join data waiting in `offered` for
 * AcceptNewConnection, and data packets go to the connection's queue set. A connection moves from
 * Joining to Offered to Accepted (owned by the game) and, once the game drops it, to Closing;
 * timeouts, given-up links and disconnects close or forget it, and only accepted ones are reported
 * through `dropped`. A process-wide registry lets the transport's per-datagram callback find the
 * server for its host and answer search queries, rate-limited by a token bucket. Start must
 * succeed before the update calls do anything; Stop tears the host down and clears all of this
 * state.
 */
#include "engine/net/Server.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WakeSources.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/ServerSearch.h"
#include "engine/net/detail/LinkWatch.h"
#include "engine/net/detail/NetLink.h"
#include "engine/net/detail/SocketBatch.h"

namespace {

// A connection must deliver its join data this long after it connects.
constexpr double kJoinTimeout = 10.0;
// A connection the game dropped gets this long to deliver what was queued.
constexpr double kCloseGrace = 3.0;
// Search answers per second at most, so the server can't be used to flood
// others with replies to forged queries.
constexpr double kAnswersPerSecond = 32.0;

// The transport calls one plain function for every datagram received; it finds
// the server of the host here.
std::mutex g_registryMutex;
// Entries are added in Start and erased in Stop before the host is destroyed, always under
// g_registryMutex, so the callback cannot reach a destroyed host's server.
std::map<const ENetHost*, CServer::Impl*> g_registry;

int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent* event);

}  // namespace

struct CServer::Impl {
    // Joining counts down kJoinTimeout for join data; Offered waits for AcceptNewConnection;
    // Accepted belongs to the game and its loss is reported; Closing was dropped by the game and
    // counts down kCloseGrace.
    enum class State { Joining, Offered, Accepted, Closing };
    struct Connection {
        int id = -1;
        ENetPeer* peer = nullptr;
        State state = State::Joining;
        // GetTimeDouble seconds; read only while Joining or Closing.
        double deadline = 0.0;
        std::vector<uint8_t> join;
        std::string ip;
        netlink::CQueueSet queues;
        netlink::CLinkWatch watch;
    };

    CLog* log = nullptr;
    ENetHost* host = nullptr;
    bool running = false;
    bool transport = false;
    int portOverride = -1;
    int port = kNoSocket;
    std::string title;
    std::vector<uint8_t> serverData;
    // After id INT32_MAX is handed out this becomes -1 and HandleConnect refuses every later
    // connect, so ids are not reused.
    int nextId = 0;
    std::map<int, std::unique_ptr<Connection>> connections;
    // May hold stale ids (closed, or no longer Offered); AcceptNewConnection skips them.
    std::deque<int> offered;
    std::deque<int> dropped;
    std::vector<uint8_t> scratch;
    // Token bucket holding at most kAnswersPerSecond answers, refilled by the time elapsed since
    // lastRefill.
    double answerTokens = kAnswersPerSecond;
    double lastRefill = 0.0;

    Connection* Find(int id) {
        auto it = connections.find(id);
        return it == connections.end() ? nullptr : it->second.get();
    }

    // Forgets a connection; the transport peer is no longer ours.
    void Forget(Connection* c) {
        // Cleared so that later transport events on this peer find no pointer to the Connection
        // freed by the erase below.
        if (c->peer && c->peer->data == c)
            c->peer->data = nullptr;
        // Copied first because erasing the map entry destroys *c.
        const int id = c->id;
        offered.erase(std::remove(offered.begin(), offered.end(), id), offered.end());
        connections.erase(id);
    }

    // Closes at once, telling the peer why; reports the drop when the game owned it.
    void CloseNow(Connection* c, enet_uint32 reason) {
        // Joining and Offered connections close silently; the game never saw them.
        if (c->state == State::Accepted)
            dropped.push_back(c->id);
        if (c->peer)
            enet_peer_disconnect_now(c->peer, reason);
        Forget(c);
    }

    void HandleConnect(ENetEvent& event) {
        ENetPeer* peer = event.peer;
        // Connects without kConnectMagic as their connect data are refused, as is every connect
        // once ids have run out.
        if (event.data != netlink::kConnectMagic || nextId < 0) {
            if (log)
                log->Debug("*** Network: connect request from %s refused (not ours)",
                           netlink::AddressText(peer->address).c_str());
            enet_peer_disconnect_now(peer, netlink::kReasonBadConnect);
            return;
        }
        auto c = std::make_unique<Connection>();
        c->id = nextId;
        nextId = nextId == INT32_MAX ? -1 : nextId + 1;
        c->peer = peer;
        c->ip = netlink::AddressIp(peer->address);
        c->deadline = GetTimeDouble() + kJoinTimeout;
        netlink::SetUpConnectedPeer(peer);
        // Event handlers find the connection through the peer's data pointer.
        peer->data = c.get();
        connections[c->id] = std::move(c);
    }

    void HandleReceive(ENetEvent& event) {
        auto* c = static_cast<Connection*>(event.peer->data);
        // A peer with no connection, or one the game dropped, has its packets ignored.
        if (!c || c->state == State::Closing)
            return;
        const uint8_t* bytes = event.packet->data;
        const size_t length = event.packet->dataLength;
        if (event.channelID == netlink::kControlChannel) {
            if (c->state != State::Joining)
                return;  // later control packets mean nothing
            // Join data over kMaxJoinData closes the connection; 512 bytes are accepted, 513
            // refused.
            if (length > static_cast<size_t>(kMaxJoinData)) {
                if (log)
                    log->Debug("*** Network: join data of %zu bytes from %s refused", length,
                               c->ip.c_str());
                CloseNow(c, netlink::kReasonJoinTooLong);
                return;
            }
            // Copied because the packet is destroyed right after this handler returns.
            c->join.assign(bytes, bytes + length);
            c->state = State::Offered;
            offered.push_back(c->id);
            return;
        }
        // A queue set that refuses the bytes closes the connection as overflowing.
        if (!c->queues.Receive(event.channelID, bytes, length)) {
            if (log)
                log->Normal("*** Network: connection %d (%s) closed: %s", c->id, c->ip.c_str(),
                            netlink::DisconnectReasonText(netlink::kReasonOverflow));
            CloseNow(c, netlink::kReasonOverflow);
        }
    }

    void HandleDisconnect(ENetEvent& event) {
        auto* c = static_cast<Connection*>(event.peer->data);
        if (!c)
            return;
        if (c->state == State::Accepted) {
            dropped.push_back(c->id);
            // A client that left on purpose is logged at debug level; any other reason at normal
            // level.
            if (log && event.data == netlink::kReasonClientLeft)
                log->Debug("*** Network: connection %d (%s) closed: %s", c->id, c->ip.c_str(),
                           netlink::DisconnectReasonText(event.data));
            else if (log)
                log->Normal("*** Network: connection %d (%s) closed: %s", c->id, c->ip.c_str(),
                            netlink::DisconnectReasonText(event.data));
        }
        event.peer->data = nullptr;
        // Nulled so that Forget does not touch the peer and nothing later disconnects it again.
        c->peer = nullptr;  // the transport has let the peer go already
        Forget(c);
    }

    void CheckDeadlines() {
        // The clock is read only when a connection has a deadline to meet.
        double now = -1.0;
        // Expired ids are collected first because CloseNow erases from the map being iterated.
        std::vector<int> expired;
        for (auto& [id, c] : connections) {
            if (c->state != State::Joining && c->state != State::Closing)
                continue;
            if (now < 0.0)
                now = GetTimeDouble();
            if (now >= c->deadline)
                expired.push_back(id);
        }
        for (int id : expired) {
            Connection* c = Find(id);
            if (log && c->state == State::Joining)
                log->Debug("*** Network: connection from %s sent no join data", c->ip.c_str());
            // A missed join deadline closes as a join timeout; an ended close grace closes at once
            // as dropped.
            CloseNow(c, c->state == State::Joining ? netlink::kReasonJoinTimeout
                                                   : netlink::kReasonDropped);
        }
    }

    // After a service pass of the library: every connection's link watched, and
    // those whose oldest transmission waited too long for its acknowledgement
    // given up.
    void WatchLinks() {
        // Closed after the loop, since CloseNow erases entries from `connections`.
        std::vector<std::pair<int, std::string>> lost;
        const enet_uint32 now = enet_time_get();
        for (auto& [id, c] : connections) {
            if (!c->peer || c->state == State::Closing)
                continue;
            c->watch.Watch(c->peer);
            std::string why = c->watch.GiveUpReason(c->peer, now);
            if (!why.empty())
                lost.emplace_back(id, std::move(why));
        }
        for (const auto& [id, why] : lost) {
            Connection* c = Find(id);
            if (log)
                log->Normal("*** Network: connection %d (%s) given up: %s", id, c->ip.c_str(),
                            why.c_str());
            CloseNow(c, netlink::kReasonGivenUp);
        }
    }

    void AnswerQuery(ENetHost* from) {
        std::string asked;
        if (!CServerSearch::ParseQuery(from->receivedData, from->receivedDataLength, &asked))
            return;
        // No answer for another title, or while no server data is published (SetServerData with
        // length 0).
        if (asked != title || serverData.empty())
            return;
        const double now = GetTimeDouble();
        // Example: 10 tokens left and 0.5 s elapsed gives min(32, 10 + 16) = 26; with 0 tokens
        // after 0.01 s, 0.32 is below 1 and the query goes unanswered, but the fraction is kept.
        answerTokens =
            std::min(kAnswersPerSecond, answerTokens + (now - lastRefill) * kAnswersPerSecond);
        lastRefill = now;
        if (answerTokens < 1.0)
            return;
        answerTokens -= 1.0;
        const std::vector<uint8_t> reply =
            CServerSearch::BuildReply(serverData.data(), serverData.size());
        ENetBuffer buffer;
        buffer.data = const_cast<uint8_t*>(reply.data());
        buffer.dataLength = reply.size();
        // The reply goes straight from the socket to the query's sender, outside the transport's
        // peers; a send failure is ignored.
        enet_socket_send(from->socket, &from->receivedAddress, &buffer, 1);
    }
};

namespace {

int ENET_CALLBACK InterceptDatagram(ENetHost* host, ENetEvent* /*event*/) {
    netlink::ShowAllPeersFor(host, CServer::kMaxConnections);
    // Answering 0 lets the transport handle every datagram that is not a search.
    if (!CServerSearch::LooksLikeSearchDatagram(host->receivedData, host->receivedDataLength))
        return 0;
    CServer::Impl* server = nullptr;
    {
        // The lock covers only the lookup; the answer is sent after it is released.
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = g_registry.find(host);
        if (it != g_registry.end())
            server = it->second;
    }
    if (server)
        server->AnswerQuery(host);
    // Search datagrams are consumed even when no server is registered for the host.
    return 1;  // consumed: never the transport's business
}

}  // namespace

CServer::CServer(CLog* log) : m_impl(std::make_unique<Impl>()) {
    m_impl->log = log;
}

CServer::~CServer() {
    // Stop destroys the host before the transport reference is released.
    Stop();
    if (m_impl->transport)
        netlink::ReleaseTransport();
}

int CServer::Start(const char* title, int port, int localOnly) {
    Stop();
    Impl& s = *m_impl;
    // A null title counts as empty; longer titles are cut to kMaxTitle bytes.
    s.title.assign(title ? title : "");
    if (s.title.size() > static_cast<size_t>(kMaxTitle))
        s.title.resize(kMaxTitle);
    // Without a socket the server counts as running, and the update calls return 1 with nothing to
    // do.
    if (port == kNoSocket) {
        s.running = true;
        return 1;
    }
    // Example: with override 0, Start(title, 27015, 0) binds a free port instead.
    const int wanted = s.portOverride >= 0 ? s.portOverride : port;
    if (wanted < 0 || wanted > 65535) {
        if (s.log)
            s.log->Debug("*** Network: bad server port %d", wanted);
        return 0;
    }
    // The transport is acquired once per object and released only in the destructor, so repeated
    // Start/Stop pairs keep one reference.
    if (!s.transport) {
        if (!netlink::AcquireTransport()) {
            if (s.log)
                s.log->Error("*** Network: the transport could not be initialised");
            return 0;
        }
        s.transport = true;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    if (localOnly)
        enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(wanted);
    s.host = enet_host_create(&address, kMaxConnections, netlink::kChannelCount, 0, 0);
    if (!s.host) {
        if (s.log)
            s.log->Error("*** Network: cannot open the server port %d", wanted);
        return 0;
    }
    s.host->maximumPacketSize = netlink::kMaxPacketSize;
    // The callback sees each received datagram before the transport does.
    s.host->intercept = InterceptDatagram;
    WakeSources::AddDescriptor(s.host->socket);  // a datagram wakes an idle loop
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        g_registry[s.host] = &s;
    }
    s.port = s.host->address.port;
    // The answer bucket starts full at every Start.
    s.lastRefill = GetTimeDouble();
    s.answerTokens = kAnswersPerSecond;
    s.running = true;
    return 1;
}

void CServer::Stop() {
    Impl& s = *m_impl;
    if (s.host) {
        s.host->peerCount = kMaxConnections;  // the library resets and frees every slot
        for (auto& [id, c] : s.connections) {
            if (!c->peer)
                continue;
            // Cleared first so nothing that reads the peer reaches a Connection freed by clear()
            // below.
            c->peer->data = nullptr;
            enet_peer_disconnect_now(c->peer, netlink::kReasonServerStopped);
        }
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            // Unregistered before the host is destroyed, so the callback lookup never yields a
            // freed host's server.
            g_registry.erase(s.host);
        }
        netlink::ForgetSocket(s.host->socket);
        WakeSources::RemoveDescriptor(s.host->socket);
        enet_host_destroy(s.host);
        s.host = nullptr;
    }
    // Open connections are forgotten without being reported as dropped.
    s.connections.clear();
    s.offered.clear();
    s.dropped.clear();
    s.serverData.clear();
    s.running = false;
    s.port = kNoSocket;
}

int CServer::IsRunning() const {
    return m_impl->running ? 1 : 0;
}

int CServer::GetPort() const {
    return m_impl->port;
}

int CServer::AcceptNewConnection(uint8_t* data, int room, int* length, char* address,
                                 int addressRoom) {
    Impl& s = *m_impl;
    if (length)
        *length = 0;
    while (!s.offered.empty()) {
        const int id = s.offered.front();
        s.offered.pop_front();
        Impl::Connection* c = s.Find(id);
        if (!c || c->state != Impl::State::Offered)
            continue;
        const size_t size = c->join.size();
        // Example: with room 100, join data of 200 bytes closes that connection and the loop
        // offers the next one.
        if (size > static_cast<size_t>(std::max(room, 0)) || (size > 0 && !data)) {
            if (s.log)
                s.log->Debug("*** Network: join data of %zu bytes do not fit", size);
            s.CloseNow(c, netlink::kReasonJoinTooLong);
            continue;
        }
        std::copy(c->join.begin(), c->join.end(), data);
        if (length)
            *length = static_cast<int>(size);
        netlink::CopyText(address, addressRoom, c->ip);
        c->join.clear();
        // From here a loss of the connection is reported through NextDroppedConnection.
        c->state = Impl::State::Accepted;
        return id;
    }
    return -1;
}

void CServer::DropConnection(int id) {
    Impl& s = *m_impl;
    Impl::Connection* c = s.Find(id);
    // A second drop of the same id does nothing.
    if (!c || c->state == Impl::State::Closing)
        return;
    // Detached first so the engine stops calling the game's queues even while delivery of queued
    // data goes on.
    c->queues.DetachAll();
    if (!c->peer) {
        s.Forget(c);
        return;
    }
    // Closing connections are never put in `dropped`; CheckDeadlines closes this one at once if
    // the disconnect has not completed within kCloseGrace seconds.
    c->state = Impl::State::Closing;
    c->deadline = GetTimeDouble() + kCloseGrace;
    // A connection dropped while still Offered must not be handed out afterwards.
    s.offered.erase(std::remove(s.offered.begin(), s.offered.end(), id), s.offered.end());
    enet_peer_disconnect_later(c->peer, netlink::kReasonDropped);
}

int CServer::NextDroppedConnection() {
    Impl& s = *m_impl;
    if (s.dropped.empty())
        return -1;
    const int id = s.dropped.front();
    s.dropped.pop_front();
    return id;
}

int CServer::SetServerData(const void* data, int length) {
    // A length of 0 is accepted and clears the data, which stops search answers.
    if (length < 0 || length > kMaxServerData || (length > 0 && !data))
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_impl->serverData.assign(bytes, bytes + length);
    return 1;
}

int CServer::AttachQueue(int id, int index, CPacketQueue* queue) {
    if (index < 0 || index >= kMaxQueues)
        return 0;
    Impl::Connection* c = m_impl->Find(id);
    // Detaching works for any state or an unknown id; only a bad index answers 0.
    if (!queue) {
        if (c)
            c->queues.Attach(index, nullptr, 0.0f);
        return 1;
    }
    if (!c || c->state != Impl::State::Accepted)
        return 0;
    // The queue starts with the connection's current latency.
    return c->queues.Attach(index, queue, netlink::PeerLatency(c->peer)) ? 1 : 0;
}

int CServer::UpdateIncomingNetworkData() {
    Impl& s = *m_impl;
    if (!s.running)
        return 0;
    if (!s.host)
        return 1;
    // Deadlines are checked before new events, so late join data from this pass cannot save an
    // expired connection.
    s.CheckDeadlines();
    netlink::ShowUsedPeers(s.host, kMaxConnections);
    int result = 1;
    ENetEvent event;
    // The pass reads the socket in batches and sends what it answers (the
    // acknowledgements, search replies) together at its end.
    netlink::BeginReceivePass(s.host->socket);
    netlink::BeginSendPass(s.host->socket);
    // At most kMaxEventsPerUpdate events per call; the rest wait for the next call.
    for (int n = 0; n < netlink::kMaxEventsPerUpdate; ++n) {
        const int r = netlink::NextEventInPass(s.host, &event);
        // A negative result is a socket failure, 0 means no more events in this pass.
        if (r < 0) {
            if (s.log)
                s.log->Debug("*** Network: the server socket failed");
            result = 0;
            break;
        }
        if (r == 0)
            break;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                s.HandleConnect(event);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                s.HandleReceive(event);
                // Destroyed after the handler, so handlers must copy any bytes they keep.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                s.HandleDisconnect(event);
                break;
            default:
                break;
        }
    }
    netlink::EndReceivePass();
    // The acknowledgements queued during the pass leave here, so a failure here also fails the
    // update.
    if (!netlink::EndSendPass()) {
        if (s.log)
            s.log->Debug("*** Network: the server socket failed");
        result = 0;
    }
    // Links are watched after the pass, so acknowledgements just received count.
    s.WatchLinks();
    for (auto& [id, c] : s.connections)
        if (c->state == Impl::State::Accepted)
            c->queues.SetLatency(netlink::PeerLatency(c->peer));
    return result;
}

int CServer::UpdateOutgoingNetworkData() {
    Impl& s = *m_impl;
    if (!s.running)
        return 0;
    if (!s.host)
        return 1;
    for (auto& [id, c] : s.connections) {
        // Only accepted connections whose transport peer is fully connected send.
        if (c->state != Impl::State::Accepted || !c->peer)
            continue;
        if (c->peer->state != ENET_PEER_STATE_CONNECTED)
            continue;
        c->queues.Send(c->peer, s.scratch, s.log);
    }
    // Every connection's datagrams of the frame leave in one batch.
    netlink::ShowUsedPeers(s.host, kMaxConnections);
    netlink::BeginSendPass(s.host->socket);
    enet_host_flush(s.host);
    netlink::EndSendPass();
    return 1;
}

int CServer::ReadyToSend(int id) {
    Impl::Connection* c = m_impl->Find(id);
    if (!c || c->state != Impl::State::Accepted || !c->peer)
        return 0;
    if (c->peer->state != ENET_PEER_STATE_CONNECTED)
        return 0;
    // 1 while the bytes in flight stay under kSendWindow.
    return c->queues.BytesInFlight() < netlink::kSendWindow ? 1 : 0;
}

void CServer::SetPortOverride(int port) {
    // Any negative port normalises to -1, removing the override.
    m_impl->portOverride = port < 0 ? -1 : port;
}

int CServer::GetConnectionCount() const {
    int count = 0;
    for (auto& [id, c] : m_impl->connections)
        if (c->state == Impl::State::Accepted)
            ++count;
    return count;
}
