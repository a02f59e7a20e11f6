#pragma once
// Internal to the engine's network objects (CServer, CClient, CServerSearch):
// the transport library's set-up, address texts, and the queue set that a server
// connection and a client connection share. Game code never includes this.
#include <enet/enet.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/net/Client.h"
#include "engine/net/PacketQueue.h"
#include "engine/net/Server.h"

class CLog;
class CPacketQueue;

namespace netlink {

static_assert(CServer::kMaxQueues == CClient::kMaxQueues);
static_assert(CServer::kMaxJoinData == CClient::kMaxJoinData);

constexpr int kMaxQueues = CServer::kMaxQueues;
// Channel 0 carries control packets (the join data), channel 1 + i queue i.
constexpr int kControlChannel = 0;
constexpr int kChannelCount = 1 + kMaxQueues;
// Every queue transmission starts with its stamp (CTransmissionStamp): u32 the
// sender's update sequence, u32 its clock in milliseconds, u8 1 when its queue is
// reliable (0 otherwise: the transport may still carry a large one reliably),
// then u8 a mask of queues and, for each queue in it (the lowest index first),
// u16 the number of transmissions the sender had sent on that reliable queue
// before this one, little-endian; the queue's own bytes follow. A reliable
// queue's transmission names no queue; an unreliable one names the reliable
// queues its sender has sent on, and, to a queue that waits for them
// (CPacketQueue::WaitsForReliable), is handed over only after each of those
// transmissions: what a sender sent unreliably never comes before what it sent
// reliably first. One shorter than its stamp is no transmission of ours and is
// passed over.
constexpr size_t kStampBytes = 10;  // without the counts
// Unreliable transmissions kept for reliable ones sent before them, at the most;
// beyond them the oldest is given up, as the network might have lost it.
constexpr size_t kMaxHeldBackBytes = 1024u * 1024u;
constexpr size_t kMaxHeldBack = 1024;
// The data of every connect request of ours; other connect requests are refused.
constexpr enet_uint32 kConnectMagic = 0x51524E31u;
// Largest packet the transport accepts from a peer: a 64 KiB message, its length
// and some slack. Bounds what a misbehaving peer can make us hold.
constexpr size_t kMaxPacketSize = 65536 + 64;
// Transmissions that arrive for queues not yet attached are kept up to these
// bounds; beyond them the connection is closed.
constexpr size_t kMaxWaitingBytes = 4u * 1024u * 1024u;
constexpr size_t kMaxWaitingPackets = 4096;
// ReadyToSend answers 0 while more bytes than this were sent but not delivered.
constexpr size_t kSendWindow = 512u * 1024u;
// Work bounds of one update call.
constexpr int kMaxEventsPerUpdate = 8192;
constexpr int kMaxTakesPerQueue = 1024;
// The library's own time-outs of a link (detail/LinkWatch.h gives a link up
// first, once its oldest command unacknowledged was sent kLinkGivesUpMs ago): it
// gives a peer up when kTimeoutMaximum milliseconds passed without any
// acknowledgement since a command it had to send again was sent, or
// kTimeoutMinimum once such a command's wait grew kTimeoutLimit-fold. They
// stand behind that rule for the peers it does not watch (a server's connection
// still shaking hands), and for the rest are never reached first.
constexpr enet_uint32 kTimeoutLimit = 128;
constexpr enet_uint32 kTimeoutMinimum = 2 * CTransmissionStamp::kLinkGivesUpMs;
constexpr enet_uint32 kTimeoutMaximum = 2 * CTransmissionStamp::kLinkGivesUpMs;

// A connected peer's settings: the time-outs above, and unreliable transmissions
// never shed by the sender. The library's throttle drops a share of them at the
// sender whenever a round trip comes in slower than the last few (up to all of
// them, for seconds): on a path whose delay jitters or steps up, or a busy
// machine's, a player's statuses would go unsent while every datagram would have
// arrived. Statuses are a few dozen bytes a frame; what a link truly loses is
// the link's doing. Each side sets its own peer; the library tells the other.
void SetUpConnectedPeer(ENetPeer* peer);
// A client's peer whose connect request is not answered yet: the library never
// gives it up (nor does the link watch); its caller decides how long to try.
void SetUpConnectingPeer(ENetPeer* peer);

// Why a connection was closed, carried in the transport's disconnect data.
enum DisconnectReason : enet_uint32 {
    kReasonNone = 0,
    kReasonBadConnect = 1,     // a connect request that is not ours
    kReasonJoinTooLong = 2,    // join data above the limit
    kReasonJoinTimeout = 3,    // no join data in time
    kReasonDropped = 4,        // the game dropped the connection
    kReasonServerStopped = 5,  // the server stopped
    kReasonClientLeft = 6,     // the client disconnected
    kReasonOverflow = 7,       // too much data waiting for queues not attached
    kReasonGivenUp = 8,        // nothing acknowledged in time (detail/LinkWatch.h)
};

// What a disconnect's data say, for the log ("the client left", ...); 0, which
// the library's own time-out sends, is "timed out".
const char* DisconnectReasonText(enet_uint32 reason);

// The transport library is initialised while any user holds it.
bool AcquireTransport();
void ReleaseTransport();

// "host:port" or "host" (defaultPort) into an address; names are resolved by
// the system, unless the environment variable QR_HOSTS_ONLY is set (to anything
// but "" or "0", as the test support sets it): then only a dotted address is
// taken and a name fails without asking anything off the machine.
// False for an empty or malformed text or a port outside 1..65535.
bool ParseAddress(const char* text, int defaultPort, ENetAddress* out);
// The address's IP as text ("127.0.0.1").
std::string AddressIp(const ENetAddress& address);
// "ip:port".
std::string AddressText(const ENetAddress& address);

// Copies text into out (room bytes, always terminated when room > 0).
void CopyText(char* out, int room, const std::string& text);

// Bytes handed to the transport and not yet released by it. Shared by a queue
// set and the packets it sent, so it outlives whichever goes first.
struct SendLedger {
    size_t bytes = 0;
    int refs = 1;
};

// The quickest transmission of a connection, which lateness counts from: of the
// transmissions' arrival less their sending time ("apart": milliseconds of this
// side's clock less the sender's), the least of the running span of
// CTransmissionStamp::kQuickestSpanMs and of the last one before it that brought
// any. A span starts with the first transmission past the running one's end (or
// before its start: this side's clock went back).
class CQuickestTrip {
public:
    // How much later than the quickest one (milliseconds, never below 0) a
    // transmission came that arrived at `now` and took `apart`, once counted.
    uint32_t LateMs(uint32_t apart, uint32_t now);

private:
    bool m_known = false;
    uint32_t m_spanStart = 0;
    uint32_t m_running = 0;   // the least apart of the running span
    uint32_t m_previous = 0;  // and of the one before it
};

// The queues of one connection, and what arrived for queue indices before a
// queue was attached there.
class CQueueSet {
public:
    CQueueSet();
    ~CQueueSet();
    CQueueSet(const CQueueSet&) = delete;
    CQueueSet& operator=(const CQueueSet&) = delete;

    // Attaches (queue non-null) or detaches. On attach the waiting transmissions
    // of that index are handed over in order and the latency is written. False
    // for a bad index.
    bool Attach(int index, CPacketQueue* queue, float latency);
    void DetachAll();
    // A transmission received on a queue channel (its stamp first): handed to its
    // queue with its stamp, or kept (held back for reliable transmissions sent
    // before it, or for its queue). False when the data kept for an unattached
    // queue would pass the bounds (the caller closes the connection).
    // Control-channel and out-of-range channels, and transmissions shorter than
    // their stamp, are ignored.
    bool Receive(int channel, const uint8_t* data, size_t length);
    void SetLatency(float seconds);
    // Takes every attached queue's transmissions and gives them to the peer, each
    // stamped with this update's sequence and the transport clock.
    // scratch is a buffer of at least CPacketQueue::kMinTakeRoom + kStampBytes
    // bytes (made so when shorter).
    void Send(ENetPeer* peer, std::vector<uint8_t>& scratch, CLog* log);
    size_t BytesInFlight() const { return m_ledger->bytes; }

private:
    struct Waiting {
        std::vector<uint8_t> bytes;
        CTransmissionStamp stamp;
    };
    // An unreliable transmission held back for the reliable ones counted in its
    // stamp (counts of the queues in mask).
    struct HeldBack {
        int index = 0;
        Waiting transmission;
        uint8_t mask = 0;
        std::array<uint16_t, kMaxQueues> counts{};
    };
    // A stamp as it is written before a transmission.
    struct Stamp {
        std::array<uint8_t, kStampBytes + 2 * kMaxQueues> bytes{};
        size_t size = 0;
        void Put(uint8_t byte) { bytes[size++] = byte; }
    };
    // The queue's next transmission as a packet (with its flags and stamp), or null
    // when it has none or gave one that does not fit. *ok gets TakeOutgoing's answer.
    static ENetPacket* TakePacket(CPacketQueue& queue, int index, int room, const Stamp& stamp,
                                  std::vector<uint8_t>& scratch, CLog* log, int* ok);
    // The stamp of this update's transmissions on a reliable queue, or an
    // unreliable one.
    Stamp StampFor(bool reliable, uint32_t now) const;
    // The stamp a transmission carries, with how late it came (now: the transport
    // clock when it is taken in).
    CTransmissionStamp ReadStamp(const uint8_t* data, uint32_t now);
    // Whether every reliable transmission a held-back one counts has come.
    bool MayHandOver(const HeldBack& held) const;
    // Hands a transmission to its queue, or keeps it for the queue; false past the
    // bounds.
    bool HandOver(int index, Waiting transmission);
    // Hands over the held-back transmissions that may go now, each queue's in order.
    bool ReleaseHeldBack();

    std::array<CPacketQueue*, kMaxQueues> m_queues{};
    std::array<std::deque<Waiting>, kMaxQueues> m_waiting;
    size_t m_waitingBytes = 0;
    size_t m_waitingCount = 0;
    SendLedger* m_ledger;
    uint32_t m_sequence = 0;  // of the last update that sent
    // Reliable transmissions sent and received, by queue (counted modulo 2^16),
    // and the queues sent on reliably at all.
    std::array<uint16_t, kMaxQueues> m_reliableSent{};
    std::array<uint16_t, kMaxQueues> m_reliableReceived{};
    uint8_t m_reliableQueues = 0;
    std::deque<HeldBack> m_heldBack;
    size_t m_heldBackBytes = 0;
    CQuickestTrip m_quickest;
};

// The latency of a peer in seconds (its round trip).
float PeerLatency(const ENetPeer* peer);

// The library walks every peer slot of a host on each service and flush, and a
// server's host has a slot for every connection it may take, mostly empty. Between
// updates a host of `slots` slots is shown only those up to the last one in use
// (ShowUsedPeers); every other slot is unused, so the library misses nothing there.
// A datagram addressed to a slot it is not shown (a connect request carries the id
// of no slot at all) gives it every slot back before the library reads it
// (ShowAllPeersFor, called from the host's intercept with the datagram received),
// so a new peer finds a free slot as it always did.
void ShowUsedPeers(ENetHost* host, size_t slots);
void ShowAllPeersFor(ENetHost* host, size_t slots);

}  // namespace netlink
