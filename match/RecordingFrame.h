#pragma once
// One frame of a recording: what the local peer would have sent a network peer
// since the frame before (new agents with their creation data, changed statuses,
// events, removals), stamped with the match clock. The recording peer collects
// the frame, writes it into the frame stream, and reads it back in a playback.
//
// Wire (little-endian):
//   f32 time                  the match clock when the frame was written
//   u32 count, then per new agent: ref (8), u8 kind, the kind's creation data
//   u32 count, then per status:    ref, u8 kind, the kind's status record
//   u32 count, then per group:     ref, u8 kind, u8 n, n event records of the
//                                  kind's event class (at most kMaxGroupEvents,
//                                  255, are written)
//   u32 count, then per removal:   ref
// Records are made by kind with the agent factories. A reader refuses a time that
// is not finite, a kind outside 0..14, a count the bytes left could not hold (before
// anything is allocated for it), an invalid reference, a record that does not read
// and two statuses of one agent.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "common/Serializable.h"
#include "match/PeerMessages.h"

struct RecordedAgent {
    CObjectRef ref;
    int32_t kind = 0;
    std::unique_ptr<CSerializable> data;  // the kind's creation-data record
};

struct RecordedStatus {
    int32_t kind = 0;
    std::unique_ptr<CAgentStatus> status;
};

struct RecordedEvents {
    CObjectRef ref;
    int32_t kind = 0;
    std::vector<std::unique_ptr<CAgentEvent>> events;  // in the order posted
};

class CRecordingFrame {
public:
    // Fewest bytes of each entry on the wire.
    static constexpr int kMinAgentBytes = 9;   // ref, kind
    static constexpr int kMinStatusBytes = 9;  // ref, kind
    static constexpr int kMinGroupBytes = 10;  // ref, kind, count
    static constexpr int kMinEventBytes = 4;   // the sender id of the event base
    static constexpr int kRemovalBytes = 8;

    float time = 0.0f;
    std::vector<RecordedAgent> newAgents;
    std::map<CObjectRef, RecordedStatus> statuses;
    std::vector<RecordedEvents> eventGroups;
    std::vector<CObjectRef> removed;

    void Clear();
    bool IsEmpty() const;
    // What the frame is expected to take: the fixed parts and each record's storage
    // size. Records with texts may take more on the wire.
    int EstimateSize() const;

    // Bytes used, or -1 when the frame does not fit or a record refuses to be
    // written (a null record, a kind outside 0..14, a value that is not a number).
    int Write(uint8_t* buffer, int room) const;
    // Bytes used, or -1 (see above); on -1 the frame is left empty.
    int Read(const uint8_t* buffer, int room);

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};
