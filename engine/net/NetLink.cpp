#include "engine/net/detail/NetLink.h"

#include <enet/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/detail/TransportMemory.h"

// The transport's clock, which the library reads for its own timing (round
// trips, retransmissions, time-outs) and the queue sets for their stamps:
// milliseconds of the machine's monotonic clock. The library's own reader takes
// the wall clock, which a correction (a time service setting it right) moves by
// any amount either way at once: every later transmission would look that much
// late or early, a link's waits would stall or rush. Defined here it takes the
// place of the library's (the library reaches its clock through its symbol
// table); a weak definition, so that a test program may hold the clock with one
// of its own (tests/support/TransportClock.h).
extern "C" __attribute__((weak)) enet_uint32 enet_time_get(void) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<enet_uint32>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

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

void SetUpConnectingPeer(ENetPeer* peer) {
    // The library's time differences stay below ENET_TIME_OVERFLOW: a time-out of
    // that much is never reached.
    enet_peer_timeout(peer, kTimeoutLimit, ENET_TIME_OVERFLOW, ENET_TIME_OVERFLOW);
}

void SetUpConnectedPeer(ENetPeer* peer) {
    enet_peer_timeout(peer, kTimeoutLimit, kTimeoutMinimum, kTimeoutMaximum);
    // The library's time-out runs from the first command that waited too long to
    // the next acknowledgement. The answer to a connect request is no
    // acknowledgement: however long the request waited, the made link's time-out
    // starts afresh, not at its first retransmission.
    peer->earliestTimeout = 0;
    // Back to the whole share at any round trip no slower than the last, never less.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

const char* DisconnectReasonText(enet_uint32 reason) {
    switch (reason) {
        case kReasonNone:
            return "timed out";
        case kReasonBadConnect:
            return "refused a connect request that is not ours";
        case kReasonJoinTooLong:
            return "refused join data above the limit";
        case kReasonJoinTimeout:
            return "no join data came in time";
        case kReasonDropped:
            return "dropped by the game";
        case kReasonServerStopped:
            return "the server stopped";
        case kReasonClientLeft:
            return "the client left";
        case kReasonOverflow:
            return "too much data waiting for queues";
        case kReasonGivenUp:
            return "given up, nothing acknowledged in time";
        default:
            return "closed for a reason unknown here";
    }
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
        Waiting kept = std::move(waiting.front());
        waiting.pop_front();
        m_waitingBytes -= kept.bytes.size();
        --m_waitingCount;
        queue->PutStampedIncoming(kept.bytes.data(), static_cast<int>(kept.bytes.size()),
                                  kept.stamp);
    }
    return true;
}

void CQueueSet::DetachAll() {
    m_queues.fill(nullptr);
}

namespace {

uint32_t ReadStampWord(const uint8_t* in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

}  // namespace

namespace {

// Whether apart a was quicker than b (the differences of two clocks wrap as they do).
bool QuickerThan(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

}  // namespace

uint32_t CQuickestTrip::LateMs(uint32_t apart, uint32_t now) {
    if (!m_known) {
        m_known = true;
        m_spanStart = now;
        m_running = m_previous = apart;
        return 0;
    }
    const auto since = static_cast<int32_t>(now - m_spanStart);
    if (since < 0 || static_cast<uint32_t>(since) >= CTransmissionStamp::kQuickestSpanMs) {
        m_previous = m_running;
        m_running = apart;
        m_spanStart = now;
    } else if (QuickerThan(apart, m_running)) {
        m_running = apart;
    }
    const uint32_t quickest = QuickerThan(m_previous, m_running) ? m_previous : m_running;
    return apart - quickest;
}

// How late a transmission came is measured against the quickest one of the last
// spans (CQuickestTrip: its arrival less its sending time is the two clocks'
// difference plus the shortest trip).
CTransmissionStamp CQueueSet::ReadStamp(const uint8_t* data, uint32_t now) {
    CTransmissionStamp stamp;
    stamp.sequence = ReadStampWord(data);
    stamp.sentMs = ReadStampWord(data + 4);
    stamp.lateSeconds = static_cast<float>(m_quickest.LateMs(now - stamp.sentMs, now)) / 1000.0f;
    return stamp;
}

bool CQueueSet::Receive(int channel, const uint8_t* data, size_t length) {
    const int index = channel - 1;
    if (index < 0 || index >= kMaxQueues || length <= kStampBytes)
        return true;
    const bool reliable = data[8] != 0;
    HeldBack held;
    held.index = index;
    held.mask = data[9];
    size_t header = kStampBytes;
    for (int q = 0; q < kMaxQueues; ++q)
        if (held.mask & (1u << q)) {
            if (length <= header + 2)
                return true;
            held.counts[static_cast<size_t>(q)] =
                static_cast<uint16_t>(data[header] | data[header + 1] << 8);
            header += 2;
        }
    held.transmission.stamp = ReadStamp(data, enet_time_get());
    held.transmission.bytes.assign(data + header, data + length);
    if (reliable) {
        ++m_reliableReceived[static_cast<size_t>(index)];
        return HandOver(index, std::move(held.transmission)) && ReleaseHeldBack();
    }
    CPacketQueue* queue = m_queues[static_cast<size_t>(index)];
    const bool behind = std::any_of(m_heldBack.begin(), m_heldBack.end(),
                                    [index](const HeldBack& h) { return h.index == index; });
    if (!behind && (!queue || !queue->WaitsForReliable() || MayHandOver(held)))
        return HandOver(index, std::move(held.transmission));
    m_heldBackBytes += held.transmission.bytes.size();
    m_heldBack.push_back(std::move(held));
    while (m_heldBack.size() > kMaxHeldBack || m_heldBackBytes > kMaxHeldBackBytes) {
        m_heldBackBytes -= m_heldBack.front().transmission.bytes.size();
        m_heldBack.pop_front();
    }
    return true;
}

bool CQueueSet::MayHandOver(const HeldBack& held) const {
    for (int q = 0; q < kMaxQueues; ++q)
        if ((held.mask & (1u << q)) &&
            static_cast<int16_t>(m_reliableReceived[static_cast<size_t>(q)] -
                                 held.counts[static_cast<size_t>(q)]) < 0)
            return false;
    return true;
}

bool CQueueSet::ReleaseHeldBack() {
    uint8_t stopped = 0;  // queues whose next held-back transmission must wait
    for (auto it = m_heldBack.begin(); it != m_heldBack.end();) {
        const uint8_t bit = static_cast<uint8_t>(1u << it->index);
        if ((stopped & bit) || !MayHandOver(*it)) {
            stopped |= bit;
            ++it;
            continue;
        }
        m_heldBackBytes -= it->transmission.bytes.size();
        const int index = it->index;
        Waiting transmission = std::move(it->transmission);
        it = m_heldBack.erase(it);
        if (!HandOver(index, std::move(transmission)))
            return false;
    }
    return true;
}

bool CQueueSet::HandOver(int index, Waiting transmission) {
    if (CPacketQueue* queue = m_queues[static_cast<size_t>(index)]) {
        queue->PutStampedIncoming(transmission.bytes.data(),
                                  static_cast<int>(transmission.bytes.size()), transmission.stamp);
        return true;
    }
    const size_t length = transmission.bytes.size();
    if (m_waitingBytes + length > kMaxWaitingBytes || m_waitingCount + 1 > kMaxWaitingPackets)
        return false;
    m_waiting[static_cast<size_t>(index)].push_back(std::move(transmission));
    m_waitingBytes += length;
    ++m_waitingCount;
    return true;
}

void CQueueSet::SetLatency(float seconds) {
    for (CPacketQueue* q : m_queues)
        if (q)
            q->SetLatency(seconds);
}

CQueueSet::Stamp CQueueSet::StampFor(bool reliable, uint32_t now) const {
    Stamp stamp;
    for (int i = 0; i < 4; ++i) stamp.Put(static_cast<uint8_t>(m_sequence >> (8 * i)));
    for (int i = 0; i < 4; ++i) stamp.Put(static_cast<uint8_t>(now >> (8 * i)));
    const uint8_t mask = reliable ? 0 : m_reliableQueues;
    stamp.Put(reliable ? 1 : 0);
    stamp.Put(mask);
    for (int q = 0; q < kMaxQueues; ++q)
        if (mask & (1u << q)) {
            const uint16_t count = m_reliableSent[static_cast<size_t>(q)];
            stamp.Put(static_cast<uint8_t>(count));
            stamp.Put(static_cast<uint8_t>(count >> 8));
        }
    return stamp;
}

void CQueueSet::Send(ENetPeer* peer, std::vector<uint8_t>& scratch, CLog* log) {
    const size_t least = CPacketQueue::kMinTakeRoom + kStampBytes + 2 * kMaxQueues;
    if (scratch.size() < least)
        scratch.resize(least);
    if (++m_sequence == 0)
        m_sequence = 1;  // 0 stands for no stamp
    const uint32_t now = enet_time_get();
    for (int index = 0; index < kMaxQueues; ++index) {
        for (int take = 0; take < kMaxTakesPerQueue; ++take) {
            CPacketQueue* queue = m_queues[static_cast<size_t>(index)];
            if (!queue)
                break;
            const bool reliable = queue->GetFlag() != 0;
            const Stamp stamp = StampFor(reliable, now);
            const int room = static_cast<int>(scratch.size() - stamp.size);
            int ok = 1;
            ENetPacket* packet = TakePacket(*queue, index, room, stamp, scratch, log, &ok);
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
            if (reliable) {
                ++m_reliableSent[static_cast<size_t>(index)];
                m_reliableQueues |= static_cast<uint8_t>(1u << index);
            }
            if (!ok)
                break;
        }
    }
}

ENetPacket* CQueueSet::TakePacket(CPacketQueue& queue, int index, int room, const Stamp& stamp,
                                  std::vector<uint8_t>& scratch, CLog* log, int* ok) {
    const enet_uint32 flags = queue.GetFlag() != 0 ? ENET_PACKET_FLAG_RELIABLE : 0;
    // A queue that tells its transmission's length first writes it straight into
    // the packet, after the stamp; any other goes through the scratch buffer and
    // is copied.
    const int expected = queue.OutgoingLength(room);
    const bool direct = expected > 0 && expected <= room;
    ENetPacket* packet = nullptr;
    if (direct) {
        packet = enet_packet_create(nullptr, stamp.size + static_cast<size_t>(expected), flags);
        if (!packet)
            return nullptr;
    }
    uint8_t* into = direct ? packet->data : scratch.data();
    int length = 0;
    *ok = queue.TakeOutgoing(direct ? expected : room, into + stamp.size, &length);
    const int limit = direct ? expected : room;
    if (length <= 0 || length > limit) {
        if (length > 0 && log)
            log->Debug("*** Network: queue %d gave %d bytes for a room of %d", index, length,
                       limit);
        if (packet)
            enet_packet_destroy(packet);
        return nullptr;
    }
    std::memcpy(into, stamp.bytes.data(), stamp.size);
    const size_t size = stamp.size + static_cast<size_t>(length);
    if (!direct)
        return enet_packet_create(scratch.data(), size, flags);
    // The queue has let go of what it gave: fewer bytes than it announced still go.
    if (length < expected && enet_packet_resize(packet, size) != 0) {
        enet_packet_destroy(packet);
        return nullptr;
    }
    return packet;
}

}  // namespace netlink
