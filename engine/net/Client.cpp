/*
 * Runs the client side of a network link over ENet: one host with a single peer, moving through
 * Idle, Connecting, Connected and Lost. Connect opens the socket, sends the connect request and
 * keeps a copy of the join data. When the library reports the connection, HandleConnect sends that
 * data reliably on the control channel, and the link counts as connected. Each pump runs event
 * handling inside the batched receive and send passes and feeds received packets to the queue set.
 * It then checks the link watch and logs a long connect wait. Disconnect tears everything down and
 * replaces the queue set and link watch with fresh ones.
 */
#include "engine/net/Client.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/WakeSources.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/detail/LinkWatch.h"
#include "engine/net/detail/NetLink.h"
#include "engine/net/detail/SocketBatch.h"

struct CClient::Impl {
    enum class State { Idle, Connecting, Connected, Lost };
    static constexpr enet_uint32 kConnectNoteMs = 10000;

    CLog* log = nullptr;
    // Whether this client holds a reference on the shared transport; it is released in the
    // destructor.
    bool transport = false;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    // The server's address when the socket is connected to it (no address is
    // named in a datagram then); null when it could not be.
    ENetAddress server{};
    // Points at server when the socket is connected to it; every send and receive pass is given
    // this value.
    const ENetAddress* connectedTo = nullptr;
    State state = State::Idle;
    // A copy of the caller's join data, sent once the connection is established.
    std::vector<uint8_t> join;
    std::unique_ptr<netlink::CQueueSet> queues = std::make_unique<netlink::CQueueSet>();
    // A buffer reused by the queue set on every send.
    std::vector<uint8_t> scratch;
    std::unique_ptr<netlink::CLinkWatch> watch = std::make_unique<netlink::CLinkWatch>();
    // The connect request: where it goes, when it was first sent (the transport's
    // clock) and how many whole kConnectNoteMs its waiting has been told.
    std::string target;
    enet_uint32 connectSentAt = 0;
    enet_uint32 connectNotes = 0;

    void Lose(const char* why) {
        // Logs only on the first loss, so repeated failures are reported once; callers clear peer
        // before calling where the link is dropped.
        if (log && state != State::Lost)
            log->Debug("*** Network: connection lost (%s)", why);
        state = State::Lost;
    }

    void HandleConnect() {
        netlink::SetUpConnectedPeer(peer);
        ENetPacket* packet =
            enet_packet_create(join.data(), join.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet leaves the packet with the caller when a send fails, so it is destroyed here.
        if (!packet || enet_peer_send(peer, netlink::kControlChannel, packet) < 0) {
            if (packet)
                enet_packet_destroy(packet);
            enet_peer_disconnect_now(peer, netlink::kReasonClientLeft);
            peer = nullptr;
            Lose("the join data could not be sent");
            return;
        }
        // Flushes at once so the join data leaves now rather than at the next pump.
        enet_host_flush(host);
        state = State::Connected;
    }

    // Handles what the transport has for us. false when the socket failed.
    bool Pump() {
        if (!host)
            return false;
        // Read in batches; what the pass answers leaves together at its end.
        netlink::BeginReceivePass(host->socket, connectedTo);
        netlink::BeginSendPass(host->socket, connectedTo);
        // ok records an event failure. The send pass is still ended so batched output goes out,
        // and its own failure counts as a loss only when events had not failed already.
        const bool ok = PumpEvents();
        netlink::EndReceivePass();
        if (!netlink::EndSendPass() && ok) {
            Lose("socket failure");
            return false;
        }
        // These run even after a failure and return early once the peer or the connecting state is
        // gone.
        WatchLink();
        NoteConnectWait();
        return ok;
    }

    // While the connect request goes unanswered the debug log says so every
    // kConnectNoteMs, so a reader sees the attempt going on.
    void NoteConnectWait() {
        if (!log || state != State::Connecting)
            return;
        // Unsigned subtraction still gives the elapsed time across a wrap of the clock. At 25000
        // ms this is 2, and if one note was told, a single line reports 20 s.
        const enet_uint32 notes = (enet_time_get() - connectSentAt) / kConnectNoteMs;
        // Only the first pass after each new whole kConnectNoteMs logs, however often Pump runs.
        if (notes <= connectNotes)
            return;
        connectNotes = notes;
        log->Debug("*** Network: no answer from %s for %u s; the connect request goes on",
                   target.c_str(), static_cast<unsigned>(notes * (kConnectNoteMs / 1000)));
    }

    // After a service pass of the library: the link watched, and given up when its
    // oldest transmission waited too long for its acknowledgement.
    void WatchLink() {
        if (!peer)
            return;
        watch->Watch(peer);
        const std::string why = watch->GiveUpReason(peer, enet_time_get());
        if (why.empty())
            return;
        enet_peer_disconnect_now(peer, netlink::kReasonGivenUp);
        peer = nullptr;
        // The temporary string lives until the end of this statement, so the pointer Lose receives
        // stays valid throughout the call.
        Lose(("given up: " + why).c_str());
    }

    bool PumpEvents() {
        ENetEvent event;
        // At most kMaxEventsPerUpdate events are handled per pump; the rest wait for the next
        // call.
        for (int n = 0; n < netlink::kMaxEventsPerUpdate; ++n) {
            // A negative answer is a socket error, and zero means this pass has no more events.
            const int r = netlink::NextEventInPass(host, &event);
            if (r < 0) {
                Lose("socket failure");
                return false;
            }
            if (r == 0)
                break;
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    // A connect event from any other peer, or after the state has moved on, is
                    // ignored.
                    if (event.peer == peer && state == State::Connecting)
                        HandleConnect();
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    // Data is taken only from our peer while connected; if the queue set refuses
                    // it, the link is dropped.
                    if (event.peer == peer && state == State::Connected &&
                        !queues->Receive(event.channelID, event.packet->data,
                                         event.packet->dataLength)) {
                        enet_peer_disconnect_now(peer, netlink::kReasonOverflow);
                        peer = nullptr;
                        Lose("too much data waiting for queues");
                    }
                    // The packet is destroyed after every receive, including ignored ones.
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (event.peer == peer) {
                        peer = nullptr;
                        // kReasonNone is reported as a timeout, and any other reason is named as
                        // the server's.
                        Lose(event.data == netlink::kReasonNone
                                 ? "timed out"
                                 : (std::string("closed by the server: ") +
                                    netlink::DisconnectReasonText(event.data))
                                       .c_str());
                    }
                    break;
                default:
                    break;
            }
        }
        return true;
    }
};

CClient::CClient(CLog* log) : m_impl(std::make_unique<Impl>()) {
    m_impl->log = log;
}

CClient::~CClient() {
    Disconnect();
    // The transport reference is kept across connections and released only here.
    if (m_impl->transport)
        netlink::ReleaseTransport();
}

// Answers 1 once the request is sent, not once connected; IsConnected and the update calls report
// that later.
int CClient::Connect(const char* address, const void* joinData, int length) {
    // Any earlier connection is closed first, so a second call leaves only the new one.
    Disconnect();
    Impl& c = *m_impl;
    // A null joinData is accepted only with length 0.
    if (length < 0 || length > kMaxJoinData || (length > 0 && !joinData)) {
        if (c.log)
            c.log->Debug("*** Network: join data of %d bytes refused", length);
        return 0;
    }
    // Acquired once per client and kept after a failed connect, so a retry does not take it again.
    if (!c.transport) {
        if (!netlink::AcquireTransport()) {
            if (c.log)
                c.log->Error("*** Network: the transport could not be initialised");
            return 0;
        }
        c.transport = true;
    }
    ENetAddress target{};
    if (!netlink::ParseAddress(address, kDefaultPort, &target)) {
        if (c.log)
            c.log->Debug("*** Network: bad server address \"%s\"", address ? address : "");
        return 0;
    }
    // One peer slot, the link's channel count, and 0, 0 for unlimited bandwidth both ways.
    c.host = enet_host_create(nullptr, 1, netlink::kChannelCount, 0, 0);
    if (!c.host) {
        if (c.log)
            c.log->Error("*** Network: cannot open a client socket");
        return 0;
    }
    c.host->maximumPacketSize = netlink::kMaxPacketSize;
    // The socket talks to the server alone: connected, the kernel keeps its route
    // and address, and a datagram need not name them. An address that is no one
    // host's (any, broadcast) is left to the unconnected socket as before.
    c.connectedTo = nullptr;
    if (target.host != ENET_HOST_ANY && target.host != ENET_HOST_BROADCAST &&
        netlink::ConnectSocket(c.host->socket, target)) {
        c.server = target;
        c.connectedTo = &c.server;
    }
    WakeSources::AddDescriptor(c.host->socket);  // a datagram wakes an idle loop
    c.peer = enet_host_connect(c.host, &target, netlink::kChannelCount, netlink::kConnectMagic);
    // On failure the descriptor added above is removed before the host is destroyed.
    if (!c.peer) {
        WakeSources::RemoveDescriptor(c.host->socket);
        enet_host_destroy(c.host);
        c.host = nullptr;
        return 0;
    }
    netlink::SetUpConnectingPeer(c.peer);
    const auto* bytes = static_cast<const uint8_t*>(joinData);
    // With length 0 and a null pointer this is an empty range, so join is left empty.
    c.join.assign(bytes, bytes + length);
    c.state = Impl::State::Connecting;
    c.target = netlink::AddressText(target);
    // The start of the wait that NoteConnectWait measures; the reset count means the first note
    // comes after one whole kConnectNoteMs.
    c.connectSentAt = enet_time_get();
    c.connectNotes = 0;
    // The request leaves at once, inside the same send-pass wrapper that Pump uses.
    netlink::BeginSendPass(c.host->socket, c.connectedTo);
    enet_host_flush(c.host);
    netlink::EndSendPass();
    return 1;
}

void CClient::Disconnect() {
    Impl& c = *m_impl;
    if (c.host) {
        if (c.peer)
            enet_peer_disconnect_now(c.peer, netlink::kReasonClientLeft);
        // The socket is dropped from the batching layer and the wake sources before the host that
        // owns it is destroyed.
        netlink::ForgetSocket(c.host->socket);
        WakeSources::RemoveDescriptor(c.host->socket);
        enet_host_destroy(c.host);
    }
    c.host = nullptr;
    c.peer = nullptr;
    c.connectedTo = nullptr;
    c.join.clear();
    // A fresh queue set and link watch, so nothing queued or measured carries over; queues
    // attached earlier are not in the new set.
    c.queues = std::make_unique<netlink::CQueueSet>();
    c.watch = std::make_unique<netlink::CLinkWatch>();
    c.state = Impl::State::Idle;
}

int CClient::IsConnected() {
    Impl& c = *m_impl;
    // Pumps only while connecting, so polling this drives the handshake; once connected it only
    // reads the state.
    if (c.state == Impl::State::Connecting)
        c.Pump();
    return c.state == Impl::State::Connected ? 1 : 0;
}

int CClient::AttachQueue(int index, CPacketQueue* queue) {
    Impl& c = *m_impl;
    // The queue starts from the peer's current latency.
    return c.queues->Attach(index, queue, netlink::PeerLatency(c.peer)) ? 1 : 0;
}

int CClient::UpdateIncomingNetworkData() {
    Impl& c = *m_impl;
    if (!c.host)
        return 0;
    c.Pump();
    if (c.state != Impl::State::Connected)
        return c.state == Impl::State::Connecting ? 1 : 0;
    // Latency is refreshed on each pump only while connected.
    c.queues->SetLatency(netlink::PeerLatency(c.peer));
    return 1;
}

int CClient::UpdateOutgoingNetworkData() {
    Impl& c = *m_impl;
    if (c.state != Impl::State::Connected || !c.peer)
        return 0;
    c.queues->Send(c.peer, c.scratch, c.log);
    netlink::BeginSendPass(c.host->socket, c.connectedTo);
    enet_host_flush(c.host);
    netlink::EndSendPass();
    return 1;
}

int CClient::ReadyToSend() {
    Impl& c = *m_impl;
    if (c.state != Impl::State::Connected || !c.peer)
        return 0;
    // Our state can still say Connected while ENet's peer has left its connected state; nothing is
    // sent then.
    if (c.peer->state != ENET_PEER_STATE_CONNECTED)
        return 0;
    // Sending is held back while the bytes in flight are at or above kSendWindow.
    return c.queues->BytesInFlight() < netlink::kSendWindow ? 1 : 0;
}
