#pragma once
// The messages of the peer protocol: what travels on the three queues of a
// network connection (match/RemoteNetworkPeer.h), the seeds of those queues, the
// numbers of the receive checks, and the pieces a recording shares with it (an
// agent entry, an event group, the kind check of what arrives for an agent).
//
// Little-endian; a reference is 8 bytes (id, index); a text is a u8 length n and
// n bytes.
//
// Queue 0, connection (host to client):
//   u8 type: 0 accept, 1 refuse
//   accept: i32 the client's connection id (0..9999998), its player name (a text
//           of at most 47 characters)
//   refuse: u8 reason, an exit reason (0..18)
// Queue 1, agents and events (both ways):
//   u16 N, then N agent entries: ref, u8 kind; kind 15 ends the entry (the agent
//     was removed); kinds 0..14: the kind's creation data, u8 has-status (0 or 1),
//     then, when 1, the kind's status record
//   u16 M, then M event groups: ref, u8 kind (0..14), u8 count n (1..255), then n
//     event records of the kind's event class
// Queue 2, statuses (both ways):
//   u16 N, then N times: ref, the status record of the agent's kind (the receiver
//   takes the kind from its own copy of the agent)
//
// No message exceeds what a queue item frames (65535 bytes): the writers below
// spread the entries, groups and statuses of one frame over as many messages as
// they need, and the events of one agent over as many groups; the receiver reads
// the messages in order, so nothing changes for it.
#include <cstdint>
#include <functional>
#include <string>

#include "common/NameUtils.h"
#include "common/Serializable.h"

class CAgent;
class CAgentEvent;
class CAgentStatus;

// ---- queues
enum PeerQueue : int {
    kQueueConnection = 0,
    kQueueAgents = 1,
    kQueueStatuses = 2,
    kPeerQueueCount = 3,
};

// The longest message a queue carries (its u16 length frames it).
constexpr int kMaxPeerMessage = 0xFFFF;
// An agent's reference in a message: its id and index, four bytes each.
constexpr int kPeerRefBytes = 8;
// The kind of an agent entry that removes the agent.
constexpr int32_t kRemovedAgentKind = 15;
// The most events one group carries (its count is one byte).
constexpr int kMaxGroupEvents = 255;

// The fixed part of every queue seed. Queue 0 is seeded from it alone, so a
// client of another title or version still reads its refusal; queues 1 and 2 add
// the sums of the title's and the version's characters (each taken as a signed
// byte) and the queue index, so only equal copies of the program read each
// other's agents and statuses.
constexpr uint32_t kPeerQueueSeedConstant = 0x5B3C71E9u;
// The flag of each queue (1: reliable and ordered; 0: unreliable, sequenced).
int PeerQueueFlag(int queue);
uint32_t PeerQueueSeed(int queue, const std::string& title, const std::string& version);

// ---- the numbers of the receive checks ("*** BadPacket #%d")
namespace bad_packet {
// queue 0
constexpr int kTypeUnreadable = 1;
constexpr int kAcceptIdUnreadable = 2;
constexpr int kAcceptIdInvalid = 3;  // negative, or above the last connection id
constexpr int kAcceptNameUnreadable = 4;
constexpr int kPlayerNotMade = 5;
constexpr int kPlayerInitFailed = 6;
constexpr int kPlayerNotRegistered = 7;
constexpr int kAcceptWhileJoined = 8;
constexpr int kRefuseReasonUnreadable = 9;  // or not an exit reason
constexpr int kRefuseWhileJoined = 10;
constexpr int kTypeUnknown = 11;
constexpr int kConnectionLeftOver = 12;
constexpr int kConnectionEmpty = 13;
// queue 1
constexpr int kAgentCountUnreadable = 14;
constexpr int kEntryRefUnreadable = 15;
constexpr int kEntryRefForeign = 16;
constexpr int kEntryKindUnreadable = 17;
constexpr int kEntryAgentExists = 18;
constexpr int kEntryNoRecord = 19;
constexpr int kEntryRecordUnreadable = 20;
constexpr int kEntryNoAgent = 21;
constexpr int kEntryInitFailed = 22;
constexpr int kEntryNotAdded = 23;
constexpr int kEntryStatusFlagUnreadable = 24;  // or neither 0 nor 1
constexpr int kEntryNoStatus = 25;
constexpr int kEntryStatusUnreadable = 26;
constexpr int kGroupCountUnreadable = 27;
constexpr int kGroupRefUnreadable = 28;
constexpr int kGroupRefForeign = 29;
constexpr int kGroupKindUnreadable = 30;
constexpr int kGroupKindInvalid = 31;
constexpr int kGroupEventCountUnreadable = 32;
constexpr int kGroupEmpty = 33;
constexpr int kEventNoRecord = 34;
constexpr int kEventUnreadable = 35;
constexpr int kAgentLeftOver = 36;
constexpr int kAgentEmpty = 37;
// queue 2
constexpr int kStatusCountUnreadable = 38;
constexpr int kStatusRefUnreadable = 39;
constexpr int kStatusRefForeign = 40;
constexpr int kStatusNoRecord = 41;
constexpr int kStatusUnreadable = 42;
constexpr int kStatusLeftOver = 43;
constexpr int kStatusEmpty = 44;
// an event group whose kind is not its agent's
constexpr int kGroupKindMismatch = 45;
// a new agent whose class is not of the entry's kind
constexpr int kEntryKindMismatch = 46;
// a client announcing an agent of a kind only the host makes (anything but its
// player, hunter or spectator)
constexpr int kEntryKindNotClients = 47;
// a client's agent that is not its own to make: a second player, or a hunter whose
// creation data names a player other than the client's
constexpr int kEntryNotClientsOwn = 48;
}  // namespace bad_packet

// The kinds of agent a client makes and announces to its host.
bool IsClientAgentKind(int kind);

// Whether what arrived for an agent under `kind` (an event group, a status, a new
// agent's records) is of the agent's class: its most derived kind must be that
// kind, so that no record of one class ever reaches an agent of another.
bool IsAgentOfKind(const CAgent& agent, int kind);

// ---- queue 0
struct ConnectionMessage {
    enum Type : int32_t { kAccept = 0, kRefuse = 1 };

    int32_t type = kAccept;
    int32_t connectionId = 0;
    char playerName[kNameRoom] = {};
    int32_t reason = 0;

    static ConnectionMessage Accept(int32_t id, const std::string& name);
    static ConnectionMessage Refuse(int reason);

    // -1 when it does not fit (or the name is longer than 47 characters).
    int Write(uint8_t* buffer, int room) const;
    // Reads a whole message: 0 when it read and used every byte, else the number
    // of the check that failed. `joined`: the client was accepted already (an
    // accept or a refusal then is refused).
    int Read(const uint8_t* buffer, int room, bool joined);

    // What reading tells: the first failed check, and the state it is judged by.
    struct Reading {
        bool joined = false;
        int bad = 0;
        bool Fail(int number) {
            if (bad == 0)
                bad = number;
            return false;
        }
    };
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s, Reading& r);
};

// ---- queues 1 and 2: building messages
// Each finished message goes to the sink; a false answer (the queue could not
// take it) fails the build, so nothing is ever dropped quietly.
using PeerMessageSink = std::function<bool(const uint8_t* bytes, int length)>;

// Builds queue-1 messages in a buffer: first every agent entry, then the event
// groups (an entry added after the groups began is refused). A message that has
// no room for the next piece is sent and a new one begun. Every call answers
// false once anything failed: a piece that does not fit an empty message, a
// record that cannot be written, or a sink that refused.
class CAgentMessageWriter {
public:
    // buffer holds room bytes; messages use at most kMaxPeerMessage of them.
    CAgentMessageWriter(uint8_t* buffer, int room, PeerMessageSink sink);

    // A new agent: its creation data and, when it has one, its status.
    bool AddAgent(const CObjectRef& ref, int kind, const CSerializable& data,
                  const CAgentStatus* status);
    // An agent that was removed.
    bool AddRemoval(const CObjectRef& ref);
    // The events of one agent, in order: groups of at most 255 events, a group
    // continued in the next message when the room runs out.
    bool AddEvents(const CObjectRef& ref, int kind, const CAgentEvent* const* events, int count);
    // Sends the message being built, when it holds anything.
    bool Finish();

    bool Ok() const { return m_ok; }
    int MessageCount() const { return m_messages; }
    int64_t ByteCount() const { return m_bytes; }

private:
    void Begin();
    void BeginGroups();
    bool OpenGroup(const CObjectRef& ref, int kind);
    void CloseGroup();
    bool Send();
    bool WriteEntry(const CObjectRef& ref, int kind, const CSerializable* data,
                    const CAgentStatus* status);
    bool Entry(const CObjectRef& ref, int kind, const CSerializable* data,
               const CAgentStatus* status);
    bool WriteEvent(const CAgentEvent& event);
    bool Fail() { return m_ok = false; }

    uint8_t* m_buffer;
    int m_room;
    PeerMessageSink m_sink;
    bool m_ok = true;
    bool m_groupsBegun = false;  // entries may no longer follow
    int m_pos = 0;
    int m_entries = 0;
    bool m_inGroups = false;
    int m_groupCountAt = 0;
    int m_groups = 0;
    int m_groupAt = -1;  // where the open group's head begins; -1: none open
    int m_groupEvents = 0;
    int m_messages = 0;
    int64_t m_bytes = 0;
};

// Builds queue-2 messages: as many statuses as fit in each.
class CStatusMessageWriter {
public:
    CStatusMessageWriter(uint8_t* buffer, int room, PeerMessageSink sink);
    bool AddStatus(const CObjectRef& ref, const CAgentStatus& status);
    // A status already encoded by Encode (the same bytes AddStatus would write).
    bool AddEncoded(const uint8_t* bytes, int length);
    bool Finish();

    // A status as a message holds it (its reference, then the record) in out:
    // the bytes written, -1 when they do not fit in room.
    static int Encode(const CObjectRef& ref, const CAgentStatus& status, uint8_t* out, int room);

    bool Ok() const { return m_ok; }
    int MessageCount() const { return m_messages; }
    int64_t ByteCount() const { return m_bytes; }

private:
    bool Write(const CObjectRef& ref, const CAgentStatus& status);
    bool WriteEncoded(const uint8_t* bytes, int length);
    template <typename WriteOne>
    bool Add(const WriteOne& write);
    bool Send();

    uint8_t* m_buffer;
    int m_room;
    PeerMessageSink m_sink;
    bool m_ok = true;
    int m_pos = 2;
    int m_count = 0;
    int m_messages = 0;
    int64_t m_bytes = 0;
};
