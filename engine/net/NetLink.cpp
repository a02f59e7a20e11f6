#include "engine/net/detail/NetLink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/detail/TransportMemory.h"

namespace netlink {

namespace {

std::mutex g_transportMutex;
int g_transportUsers = 0;
bool g_transportMemorySet = false;

// Initialises the library; the first time also hands it the transport's block
// lists for its memory (it keeps them for the rest of the process).
int InitialiseTransport() {
    if (g_transportMemorySet)
        return enet_initialize();
    ENetCallbacks callbacks{};
    callbacks.malloc = TransportAllocate;
    callbacks.free = TransportFree;
    const int result = enet_initialize_with_callbacks(ENET_VERSION, &callbacks);
    g_transportMemorySet = result == 0;
    return result;
}

void ENET_CALLBACK OnPacketFreed(ENetPacket* packet) {
    auto* ledger = static_cast<SendLedger*>(packet->userData);
    if (!ledger)
        return;
    ledger->bytes -= packet->dataLength;
    if (--ledger->refs == 0)
        delete ledger;
}

// The switch the platform's name resolution reads too (platform/HostResolver.h):
// set, no name goes to the system's resolver.
bool NamesStayLocal() {
    const char* value = std::getenv("QR_HOSTS_ONLY");
    return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace

bool AcquireTransport() {
    std::lock_guard<std::mutex> lock(g_transportMutex);
    if (g_transportUsers == 0 && InitialiseTransport() != 0)
        return false;
    ++g_transportUsers;
    return true;
}

void ReleaseTransport() {
    std::lock_guard<std::mutex> lock(g_transportMutex);
    if (g_transportUsers > 0 && --g_transportUsers == 0)
        enet_deinitialize();
}

bool ParseAddress(const char* text, int defaultPort, ENetAddress* out) {
    if (!text || !out)
        return false;
    const size_t length = std::strlen(text);
    if (length == 0 || length > 255)
        return false;
    std::string host(text, length);
    int port = defaultPort;
    const size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = host.substr(colon + 1);
        host.resize(colon);
        if (digits.empty() || digits.size() > 5)
            return false;
        port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            port = port * 10 + (c - '0');
        }
    }
    if (host.empty() || port < 1 || port > 65535)
        return false;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, host.c_str()) != 0 &&
        (NamesStayLocal() || enet_address_set_host(&address, host.c_str()) != 0))
        return false;
    address.port = static_cast<enet_uint16>(port);
    *out = address;
    return true;
}

std::string AddressIp(const ENetAddress& address) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&address, ip, sizeof(ip)) != 0)
        return std::string();
    return ip;
}

std::string AddressText(const ENetAddress& address) {
    return AddressIp(address) + ":" + std::to_string(address.port);
}

void CopyText(char* out, int room, const std::string& text) {
    if (!out || room <= 0)
        return;
    std::snprintf(out, static_cast<size_t>(room), "%s", text.c_str());
}

float PeerLatency(const ENetPeer* peer) {
    return peer ? static_cast<float>(peer->roundTripTime) / 1000.0f : 0.0f;
}

void ShowUsedPeers(ENetHost* host, size_t slots) {
    // Slots past those shown are unused (only a connect request takes one, and it
    // is shown them all first): the walk starts from the last slot shown.
    size_t shown = std::min(host->peerCount, slots);
    while (shown > 1 && host->peers[shown - 1].state == ENET_PEER_STATE_DISCONNECTED) --shown;
    host->peerCount = shown;
}

void ShowAllPeersFor(ENetHost* host, size_t slots) {
    if (host->peerCount >= slots || host->receivedDataLength < sizeof(enet_uint16))
        return;
    enet_uint16 field = 0;
    std::memcpy(&field, host->receivedData, sizeof field);
    const enet_uint16 slot =
        static_cast<enet_uint16>(ENET_NET_TO_HOST_16(field) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK |
                                                                ENET_PROTOCOL_HEADER_SESSION_MASK));
    if (slot >= host->peerCount)
        host->peerCount = slots;
}

CQueueSet::CQueueSet() : m_ledger(new SendLedger) {}

CQueueSet::~CQueueSet() {
    if (--m_ledger->refs == 0)
        delete m_ledger;
}

bool CQueueSet::Attach(int index, CPacketQueue* queue, float latency) {
    if (index < 0 || index >= kMaxQueues)
        return false;
    m_queues[index] = queue;
    if (!queue)
        return true;
    queue->SetLatency(latency);
    auto& waiting = m_waiting[index];
    while (!waiting.empty()) {
        std::vector<uint8_t> bytes = std::move(waiting.front());
        waiting.pop_front();
        m_waitingBytes -= bytes.size();
        --m_waitingCount;
        queue->PutIncoming(bytes.data(), static_cast<int>(bytes.size()));
    }
    return true;
}

void CQueueSet::DetachAll() {
    m_queues.fill(nullptr);
}

bool CQueueSet::Receive(int channel, const uint8_t* data, size_t length) {
    const int index = channel - 1;
    if (index < 0 || index >= kMaxQueues || length == 0)
        return true;
    if (CPacketQueue* queue = m_queues[index]) {
        queue->PutIncoming(data, static_cast<int>(length));
        return true;
    }
    if (m_waitingBytes + length > kMaxWaitingBytes || m_waitingCount + 1 > kMaxWaitingPackets)
        return false;
    m_waiting[index].emplace_back(data, data + length);
    m_waitingBytes += length;
    ++m_waitingCount;
    return true;
}

void CQueueSet::SetLatency(float seconds) {
    for (CPacketQueue* q : m_queues)
        if (q)
            q->SetLatency(seconds);
}

void CQueueSet::Send(ENetPeer* peer, std::vector<uint8_t>& scratch, CLog* log) {
    if (scratch.size() < static_cast<size_t>(CPacketQueue::kMinTakeRoom))
        scratch.resize(CPacketQueue::kMinTakeRoom);
    const int room = static_cast<int>(scratch.size());
    for (int index = 0; index < kMaxQueues; ++index) {
        for (int take = 0; take < kMaxTakesPerQueue; ++take) {
            CPacketQueue* queue = m_queues[index];
            if (!queue)
                break;
            int ok = 1;
            ENetPacket* packet = TakePacket(*queue, index, room, scratch, log, &ok);
            if (!packet)
                break;
            packet->userData = m_ledger;
            packet->freeCallback = OnPacketFreed;
            ++m_ledger->refs;
            m_ledger->bytes += packet->dataLength;
            if (enet_peer_send(peer, static_cast<enet_uint8>(1 + index), packet) < 0) {
                enet_packet_destroy(packet);
                if (log)
                    log->Debug("*** Network: sending on queue %d failed", index);
                return;
            }
            if (!ok)
                break;
        }
    }
}

ENetPacket* CQueueSet::TakePacket(CPacketQueue& queue, int index, int room,
                                  std::vector<uint8_t>& scratch, CLog* log, int* ok) {
    const enet_uint32 flags = queue.GetFlag() != 0 ? ENET_PACKET_FLAG_RELIABLE : 0;
    // A queue that tells its transmission's length first writes it straight into
    // the packet; any other goes through the scratch buffer and is copied.
    const int expected = queue.OutgoingLength(room);
    const bool direct = expected > 0 && expected <= room;
    ENetPacket* packet = nullptr;
    if (direct) {
        packet = enet_packet_create(nullptr, static_cast<size_t>(expected), flags);
        if (!packet)
            return nullptr;
    }
    int length = 0;
    *ok = queue.TakeOutgoing(direct ? expected : room, direct ? packet->data : scratch.data(),
                             &length);
    const int limit = direct ? expected : room;
    if (length <= 0 || length > limit) {
        if (length > 0 && log)
            log->Debug("*** Network: queue %d gave %d bytes for a room of %d", index, length,
                       limit);
        if (packet)
            enet_packet_destroy(packet);
        return nullptr;
    }
    if (!direct)
        return enet_packet_create(scratch.data(), static_cast<size_t>(length), flags);
    // The queue has let go of what it gave: fewer bytes than it announced still go.
    if (length < expected && enet_packet_resize(packet, static_cast<size_t>(length)) != 0) {
        enet_packet_destroy(packet);
        return nullptr;
    }
    return packet;
}

}  // namespace netlink
