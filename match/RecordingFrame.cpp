/*
 * Serialises a CRecordingFrame through one template, Fields, which both the writing and the
 * reading stream run, so the field order is defined once. Stream::IsReading() selects the branches
 * that create records through the agent factories by kind, and the ones that only check values.
 * Each list entry has a functor or overload here. Records held by pointer go through PolyRecord so
 * their own class writes and reads them. Read clears the frame before reading and again on
 * failure, so a failed read leaves it empty.
 */
#include "match/RecordingFrame.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "agents/AgentKind.h"
#include "common/Packing.h"
#include "match/AgentFactory.h"

namespace {

// A record held by pointer travels through its own Write/Read (its class decides
// the fields), never through a base class's field function.
template <class Stream, class Ptr>
bool PolyRecord(Stream& s, Ptr& record) {
    // Fails on a null record: on writing a missing one, on reading a factory that made none for
    // the kind.
    if (!s.Require(record != nullptr))
        return false;
    using Base = std::conditional_t<Stream::IsReading(), CSerializable&, const CSerializable&>;
    return s.Record(static_cast<Base>(*record));
}

// The agent kind byte: one of the kinds the factories know.
template <class Stream, class Kind>
bool KindByte(Stream& s, Kind& kind) {
    // On writing, a kind out of range is refused before its byte goes out. On reading, the Range
    // check after the byte catches it.
    if constexpr (!Stream::IsReading())
        s.Require(kind >= 0 && kind < kAgentKindCount);
    s.U8(kind);
    return s.Range(kind, 0, kAgentKindCount - 1);
}

struct NewAgentEntry {
    template <class Entry, class Stream>
    bool operator()(Entry& e, Stream& s) const {
        s.Ref(e.ref);
        if (!KindByte(s, e.kind))
            return false;
        if constexpr (Stream::IsReading())
            e.data = CreateAgentResource(e.kind);
        return PolyRecord(s, e.data);
    }
};

struct RemovalEntry {
    template <class Ref, class Stream>
    bool operator()(Ref& ref, Stream& s) const {
        return s.Ref(ref);
    }
};

struct EventGroupEntry {
    template <class Stream>
    bool operator()(const RecordedEvents& g, Stream& s) const {
        s.Ref(g.ref);
        KindByte(s, g.kind);
        // At most kMaxGroupEvents are written. The count byte states the number actually written,
        // and later events are dropped.
        const int n = std::min(static_cast<int>(g.events.size()), kMaxGroupEvents);
        s.U8(n);
        for (int i = 0; i < n && s.Ok(); ++i) PolyRecord(s, g.events[static_cast<size_t>(i)]);
        return s.Ok();
    }
    template <class Stream>
    bool operator()(RecordedEvents& g, Stream& s) const {
        s.Ref(g.ref);
        if (!KindByte(s, g.kind))
            return false;
        int32_t n = 0;
        s.U8(n);
        // Bounded before resize: with 40 bytes left, at most 10 events of kMinEventBytes each can
        // be claimed.
        if (!s.Require(n <= s.Room() / CRecordingFrame::kMinEventBytes))
            return false;
        g.events.resize(static_cast<size_t>(n));
        for (auto& event : g.events) {
            event = CreateAgentEvent(g.kind);
            if (!PolyRecord(s, event))
                return false;
        }
        return s.Ok();
    }
};

// The statuses by reference: written in reference order; a reader refuses a
// count the bytes left cannot hold and a reference that comes twice.
template <class Stream>
bool StatusList(const std::map<CObjectRef, RecordedStatus>& list, Stream& s) {
    // std::map iterates in key order, so statuses go out sorted by reference.
    s.U32(static_cast<uint32_t>(list.size()));
    for (const auto& [ref, entry] : list) {
        s.Ref(ref);
        KindByte(s, entry.kind);
        PolyRecord(s, entry.status);
    }
    return s.Ok();
}

template <class Stream>
bool StatusList(std::map<CObjectRef, RecordedStatus>& list, Stream& s) {
    uint32_t n = 0;
    s.U32(n);
    // The same room bound as for events, applied before any status record is created.
    if (!s.Require(n <= static_cast<uint32_t>(s.Room() / CRecordingFrame::kMinStatusBytes)))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        CObjectRef ref;
        RecordedStatus entry;
        s.Ref(ref);
        if (!KindByte(s, entry.kind))
            return false;
        entry.status = CreateAgentStatus(entry.kind);
        // emplace reports false for a reference already present, which refuses the second status
        // of one agent.
        if (!PolyRecord(s, entry.status) || !s.Require(list.emplace(ref, std::move(entry)).second))
            return false;
    }
    return s.Ok();
}

}  // namespace

template <class Self, class Stream>
bool CRecordingFrame::Fields(Self& self, Stream& s) {
    s.Float(self.time);
    // A non-finite time fails the stream, on writing as well as on reading.
    s.Check(std::isfinite(self.time));
    s.List32(self.newAgents, kMinAgentBytes, NewAgentEntry{});
    if (!s.Ok() || !StatusList(self.statuses, s))
        return false;
    s.List32(self.eventGroups, kMinGroupBytes, EventGroupEntry{});
    s.List32(self.removed, kRemovalBytes, RemovalEntry{});
    return s.Ok();
}

void CRecordingFrame::Clear() {
    time = 0.0f;
    newAgents.clear();
    statuses.clear();
    eventGroups.clear();
    removed.clear();
}

bool CRecordingFrame::IsEmpty() const {
    return newAgents.empty() && statuses.empty() && eventGroups.empty() && removed.empty();
}

int CRecordingFrame::EstimateSize() const {
    int64_t size = 3 + 8 + 4 + 4 + 4 + 4;
    // Per-entry fixed parts match the wire minimums: 9 per agent or status, 10 per group, 8 per
    // removal, plus each record's GetSize.
    for (const RecordedAgent& a : newAgents) size += 9 + (a.data ? a.data->GetSize() : 0);
    for (const auto& [ref, s] : statuses) size += 9 + (s.status ? s.status->GetSize() : 0);
    for (const RecordedEvents& g : eventGroups) {
        size += 10;
        for (const auto& e : g.events) size += e ? e->GetSize() : 0;
    }
    size += 8 * static_cast<int64_t>(removed.size());
    // The sum is taken in 64 bits and clamped to 1 << 30, so the int result cannot overflow.
    return static_cast<int>(std::min<int64_t>(size, 1 << 30));
}

int CRecordingFrame::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CRecordingFrame::Read(const uint8_t* buffer, int room) {
    Clear();
    const int used = ReadFields(*this, buffer, room);
    if (used < 0)
        Clear();
    return used;
}
