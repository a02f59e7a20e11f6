/*
 * Encodes what travels on the three peer queues: the queue flags and seeds, the connection
 * message, and two builders that pack messages no longer than a queue item and hand each finished
 * one to a sink. The connection message is read and written through one field list.
 * CAgentMessageWriter builds one message at a time in its buffer: a u16 entry count, the entries,
 * a u16 group count placed where the groups begin, then the groups. Send fills in both counts,
 * passes the bytes on and starts over. When a piece does not fit, the message is sent and the
 * piece is retried in a fresh one; failing again fails the writer for good. CStatusMessageWriter
 * works the same way with one count.
 */
#include "match/PeerMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "common/Packing.h"
#include "match/HunterEngine.h"
#include "match/Peer.h"

namespace {

constexpr int kCountBytes = 2;        // a u16 count
// A group head is the 8-byte reference plus the 1-byte kind, so its count byte sits 8 + 1 = 9
// bytes after the head's start, where CloseGroup patches it.
constexpr int kGroupCountOffset = 9;  // a group head: ref, kind, then the event count
constexpr int kMaxCount = std::numeric_limits<uint16_t>::max();

// A record through its own Write: the record classes of agents answer by their
// most derived class, which only the virtual call knows.
bool WriteRecord(CPacker& s, const CSerializable& record) {
    // Skipped once the packer has failed, so a chain of writes stops at the first piece that does
    // not fit.
    return s.Ok() && s.Step(record.Write(s.Cursor(), s.Room()));
}

void PutCount(uint8_t* at, int count) {
    PackU16(static_cast<uint16_t>(count), at, kCountBytes);
}

int32_t SignedSum(const std::string& text) {
    int32_t sum = 0;
    // Each character counts as a signed byte, so bytes above 0x7F subtract; for example, "ab" sums
    // to 97 + 98 = 195.
    for (char c : text) sum += static_cast<int8_t>(c);
    return sum;
}

}  // namespace

int PeerQueueFlag(int queue) {
    // Only the status queue is unreliable; the connection queue, the agent queue and any other
    // number get 1.
    return queue == kQueueStatuses ? 0 : 1;
}

uint32_t PeerQueueSeed(int queue, const std::string& title, const std::string& version) {
    if (queue == kQueueConnection)
        return kPeerQueueSeedConstant;
    // Example: title "A" and version "1" sum to 65 + 49 = 114, so queue 2 gets the constant plus
    // 116.
    const int32_t sums = SignedSum(title) + SignedSum(version);
    return kPeerQueueSeedConstant + static_cast<uint32_t>(sums) + static_cast<uint32_t>(queue);
}

bool IsClientAgentKind(int kind) {
    return kind == kAgentPlayer || kind == kAgentHunter || kind == kAgentSpectator;
}

bool IsAgentOfKind(const CAgent& agent, int kind) {
    // GetType(-1) gives the most derived type, so an agent whose class derives from the kind's
    // class still does not match.
    return agent.GetType(-1) == kind;
}

// ---- queue 0

ConnectionMessage ConnectionMessage::Accept(int32_t id, const std::string& name) {
    ConnectionMessage m;
    m.type = kAccept;
    m.connectionId = id;
    // snprintf cuts a long name to fit playerName and always terminates it.
    std::snprintf(m.playerName, sizeof m.playerName, "%s", name.c_str());
    return m;
}

ConnectionMessage ConnectionMessage::Refuse(int reason) {
    ConnectionMessage m;
    m.type = kRefuse;
    m.reason = reason;
    return m;
}

// The same steps serve the reading stream (ReadFields) and the writing one (WriteFields), so the
// layout is stated once; Reading keeps only the first failed check.
template <class Self, class Stream>
bool ConnectionMessage::Fields(Self& self, Stream& s, Reading& r) {
    namespace bad = bad_packet;
    if (!s.U8(self.type))
        return r.Fail(bad::kTypeUnreadable);
    if (!s.Check(self.type == kAccept || self.type == kRefuse))
        return r.Fail(bad::kTypeUnknown);
    if (self.type == kAccept) {
        if (!s.Check(!r.joined))
            return r.Fail(bad::kAcceptWhileJoined);
        if (!s.I32(self.connectionId))
            return r.Fail(bad::kAcceptIdUnreadable);
        if (!s.Range(self.connectionId, 0, kMaxConnectionId))
            return r.Fail(bad::kAcceptIdInvalid);
        if (!s.String(self.playerName))
            return r.Fail(bad::kAcceptNameUnreadable);
        return true;
    }
    if (!s.Check(!r.joined))
        return r.Fail(bad::kRefuseWhileJoined);
    // A reason outside the table would re-arm or confuse the exit reason.
    if (!s.U8(self.reason) || !s.Range(self.reason, 0, kExitReasonCount - 1))
        return r.Fail(bad::kRefuseReasonUnreadable);
    return true;
}

int ConnectionMessage::Write(uint8_t* buffer, int room) const {
    // A default Reading has joined false, so the joined checks never stop a write.
    Reading unused;
    return WriteFields(*this, buffer, room, unused);
}

int ConnectionMessage::Read(const uint8_t* buffer, int room, bool joined) {
    if (!buffer || room <= 0)
        return bad_packet::kConnectionEmpty;
    Reading r;
    r.joined = joined;
    ConnectionMessage read;
    const int used = ReadFields(read, buffer, room, r);
    if (used < 0)
        return r.bad != 0 ? r.bad : bad_packet::kTypeUnreadable;
    // Trailing bytes reject the message; *this is only replaced after every check passed, so a
    // rejected message leaves it unchanged.
    if (used != room)
        return bad_packet::kConnectionLeftOver;
    *this = read;
    return 0;
}

// ---- queue 1

CAgentMessageWriter::CAgentMessageWriter(uint8_t* buffer, int room, PeerMessageSink sink)
    : m_buffer(buffer), m_room(std::min(room, kMaxPeerMessage)), m_sink(std::move(sink)) {
    // Room is already capped at one queue item. Less than two counts cannot hold any message, and
    // m_ok false makes every later call fail.
    if (!m_buffer || m_room < 2 * kCountBytes)
        m_ok = false;
    Begin();
}

void CAgentMessageWriter::Begin() {
    // The first two bytes stay free for the entry count.
    m_pos = kCountBytes;
    m_entries = 0;
    m_inGroups = false;
    m_groups = 0;
    m_groupAt = -1;
    m_groupEvents = 0;
}

void CAgentMessageWriter::BeginGroups() {
    // The group count follows the last entry, wherever that falls.
    m_groupCountAt = m_pos;
    m_pos += kCountBytes;
    m_inGroups = true;
}

bool CAgentMessageWriter::Send() {
    // Closing first counts the open group, or takes back its empty head.
    CloseGroup();
    // A message with no entries and no groups is not sent; the buffer is just reset.
    if (m_entries == 0 && m_groups == 0) {
        Begin();
        return m_ok;
    }
    PutCount(m_buffer, m_entries);
    // A message of entries only still carries a group count of 0.
    if (!m_inGroups)
        BeginGroups();
    PutCount(m_buffer + m_groupCountAt, m_groups);
    if (!m_sink || !m_sink(m_buffer, m_pos))
        return Fail();
    ++m_messages;
    m_bytes += m_pos;
    Begin();
    return true;
}

bool CAgentMessageWriter::WriteEntry(const CObjectRef& ref, int kind, const CSerializable* data,
                                     const CAgentStatus* status) {
    // The group count still follows the entries: keep its two bytes free.
    CPacker s(m_buffer + m_pos, m_room - m_pos - kCountBytes);
    s.Ref(ref);
    s.U8(kind);
    // A removal entry is only its reference and kind.
    if (kind != kRemovedAgentKind) {
        WriteRecord(s, *data);
        s.Flag(status != nullptr);
        if (status)
            WriteRecord(s, *status);
    }
    if (!s.Ok())
        return false;
    m_pos += s.Used();
    ++m_entries;
    return true;
}

bool CAgentMessageWriter::Entry(const CObjectRef& ref, int kind, const CSerializable* data,
                                const CAgentStatus* status) {
    // m_groupsBegun is never reset, so once AddEvents ran, no entry is accepted for the writer's
    // life.
    if (!m_ok || m_groupsBegun)
        return Fail();
    // The count is a u16: at 65535 entries the message goes out before the next entry.
    if (m_entries == kMaxCount && !Send())
        return false;
    if (WriteEntry(ref, kind, data, status))
        return true;
    // No room left: the entry opens the next message, which it must fit alone.
    if (m_entries == 0 || !Send() || !WriteEntry(ref, kind, data, status))
        return Fail();
    return true;
}

bool CAgentMessageWriter::AddAgent(const CObjectRef& ref, int kind, const CSerializable& data,
                                   const CAgentStatus* status) {
    // Kind 15 is the removal marker, so a new agent's kind must be 0..14.
    if (kind < 0 || kind >= kRemovedAgentKind)
        return Fail();
    return Entry(ref, kind, &data, status);
}

bool CAgentMessageWriter::AddRemoval(const CObjectRef& ref) {
    return Entry(ref, kRemovedAgentKind, nullptr, nullptr);
}

bool CAgentMessageWriter::OpenGroup(const CObjectRef& ref, int kind) {
    if (m_groups == kMaxCount && !Send())
        return false;
    if (!m_inGroups)
        BeginGroups();
    // No room is held back here: the group count already sits before the groups.
    CPacker s(m_buffer + m_pos, m_room - m_pos);
    s.Ref(ref);
    s.U8(kind);
    s.U8(0);  // the count, set when the group closes
    // A false answer here does not fail the writer; AddEvents sends the message and tries the head
    // again.
    if (!s.Ok())
        return false;
    m_groupAt = m_pos;
    m_groupEvents = 0;
    m_pos += s.Used();
    return true;
}

void CAgentMessageWriter::CloseGroup() {
    if (m_groupAt < 0)
        return;
    if (m_groupEvents == 0) {
        m_pos = m_groupAt;  // a head without events is taken back
    } else {
        // The value fits a byte because AddEvents closes a group at 255 events.
        m_buffer[m_groupAt + kGroupCountOffset] = static_cast<uint8_t>(m_groupEvents);
        ++m_groups;
    }
    m_groupAt = -1;
    m_groupEvents = 0;
}

bool CAgentMessageWriter::WriteEvent(const CAgentEvent& event) {
    CPacker s(m_buffer + m_pos, m_room - m_pos);
    if (!WriteRecord(s, event))
        return false;
    m_pos += s.Used();
    ++m_groupEvents;
    return true;
}

bool CAgentMessageWriter::AddEvents(const CObjectRef& ref, int kind,
                                    const CAgentEvent* const* events, int count) {
    if (!m_ok || kind < 0 || kind >= kRemovedAgentKind || count < 0 || (count > 0 && !events))
        return Fail();
    m_groupsBegun = true;
    for (int i = 0; i < count; ++i) {
        if (!events[i])
            return Fail();
        // Example: 600 events that all fit become groups of 255, 255 and 90.
        if (m_groupAt >= 0 && m_groupEvents == kMaxGroupEvents)
            CloseGroup();
        // A head that does not fit is retried once in a fresh message; failing there fails the
        // writer.
        if (m_groupAt < 0 && !OpenGroup(ref, kind) && (!Send() || !OpenGroup(ref, kind)))
            return Fail();
        if (WriteEvent(*events[i]))
            continue;
        // The group goes on in the next message; an event that does not fit an
        // empty message can never be sent.
        const bool fresh = m_entries == 0 && m_groups == 0 && m_groupEvents == 0;
        // Send closes the group with the events written so far, and the same agent's group is
        // reopened in the new message.
        if (fresh || !Send() || !OpenGroup(ref, kind) || !WriteEvent(*events[i]))
            return Fail();
    }
    CloseGroup();
    return m_ok;
}

bool CAgentMessageWriter::Finish() {
    // On a writer holding nothing, Finish sends nothing and answers true.
    return m_ok && Send();
}

// ---- queue 2

CStatusMessageWriter::CStatusMessageWriter(uint8_t* buffer, int room, PeerMessageSink sink)
    : m_buffer(buffer), m_room(std::min(room, kMaxPeerMessage)), m_sink(std::move(sink)) {
    if (!m_buffer || m_room < kCountBytes)
        m_ok = false;
}

int CStatusMessageWriter::Encode(const CObjectRef& ref, const CAgentStatus& status, uint8_t* out,
                                 int room) {
    CPacker s(out, room);
    s.Ref(ref);
    WriteRecord(s, status);
    // No count is written, so these bytes can be added unchanged to any status writer through
    // AddEncoded.
    return s.Ok() ? s.Used() : -1;
}

bool CStatusMessageWriter::Write(const CObjectRef& ref, const CAgentStatus& status) {
    const int used = Encode(ref, status, m_buffer + m_pos, m_room - m_pos);
    if (used < 0)
        return false;
    m_pos += used;
    ++m_count;
    return true;
}

bool CStatusMessageWriter::WriteEncoded(const uint8_t* bytes, int length) {
    // A length beyond what is left answers false without copying, so Add can send the message and
    // retry.
    if (length < 0 || length > m_room - m_pos)
        return false;
    std::memcpy(m_buffer + m_pos, bytes, static_cast<size_t>(length));
    m_pos += length;
    ++m_count;
    return true;
}

bool CStatusMessageWriter::Send() {
    if (m_count > 0) {
        PutCount(m_buffer, m_count);
        // A refused message fails the writer for good.
        if (!m_sink || !m_sink(m_buffer, m_pos))
            return m_ok = false;
        ++m_messages;
        m_bytes += m_pos;
    }
    // Resets even when nothing was sent, keeping the two count bytes free at the front.
    m_pos = kCountBytes;
    m_count = 0;
    return true;
}

// One status into the message, which is sent first when it is full (by count, or
// when the status does not fit in what is left).
template <typename WriteOne>
bool CStatusMessageWriter::Add(const WriteOne& write) {
    if (!m_ok)
        return false;
    if (m_count == kMaxCount && !Send())
        return false;
    if (write())
        return true;
    // A zero count means the status already failed in an empty message, so it can never fit.
    if (m_count == 0 || !Send() || !write())
        return m_ok = false;
    return true;
}

bool CStatusMessageWriter::AddStatus(const CObjectRef& ref, const CAgentStatus& status) {
    return Add([&] { return Write(ref, status); });
}

bool CStatusMessageWriter::AddEncoded(const uint8_t* bytes, int length) {
    return Add([&] { return WriteEncoded(bytes, length); });
}

bool CStatusMessageWriter::Finish() {
    return m_ok && Send();
}
