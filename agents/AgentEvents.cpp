/*
 * Reads and writes every event record through one Fields template per class. That template runs
 * with a packing stream to write and an unpacking stream to read, so both directions share a
 * single field order. A record's kind or type picks a payload function from a table indexed by
 * that value. SelectedPayload moves the u8 selector, refuses one outside the table, then runs the
 * chosen payload. The factories at the end build the records that the player agent and items
 * queue.
 */
#include "agents/AgentEvents.h"

#include "common/Packing.h"
#include "common/Random.h"

namespace {

// ---- the payloads of a vote request, by type

template <class Self, class Stream>
bool NoPayload(Self& r, Stream& s) {
    // Adds nothing after the selector; the answer is the stream's state after the fields already
    // handled.
    return s.Ok();
}

template <class Self, class Stream>
bool MapPayload(Self& v, Stream& s) {
    s.String(v.MapName);
    s.U8(v.MapByte);
    // Unlike the ranged fields, this byte is clamped instead of refused. A wire value of 7 still
    // reads and is kept as 2.
    return s.Clamp(v.MapByte, 0, 2);
}

template <class Self, class Stream>
bool ValuePayload(Self& v, Stream& s) {
    // Value is not bounded, so any u32 time limit passes the wire.
    return s.U32(v.Value);
}

template <class Self, class Stream>
bool GameTypePayload(Self& v, Stream& s) {
    s.U8(v.GameType);
    return s.Range(v.GameType, 0, 2);
}

// A player to kick or ban must be a real one.
template <class Self, class Stream>
bool TargetPayload(Self& v, Stream& s) {
    return s.Ref(v.Target, false);
}

template <class Self, class Stream>
using Payload = bool (*)(Self&, Stream&);

// The entries' order must follow VoteType, because SelectedPayload indexes the table by Type.
template <class Self, class Stream>
constexpr Payload<Self, Stream> kVotePayloads[CVoteMessage::kTypeCount] = {
    NoPayload,        // kFinish
    MapPayload,       // kChangeMap
    ValuePayload,     // kTimeLimit
    GameTypePayload,  // kGameType
    TargetPayload,    // kKick
    TargetPayload,    // kBan
};

// ---- the payloads of the player's record, by kind

template <class Self, class Stream>
bool ChatPayload(Self& r, Stream& s) {
    s.String(r.Text);
    return s.Check(r.Text.size() <= CAgentEventRecord::kMaxChatLength);
}

template <class Self, class Stream>
bool VoteRequestPayload(Self& r, Stream& s) {
    return s.Record(r.Vote);
}

template <class Self, class Stream>
bool VotePayload(Self& r, Stream& s) {
    s.U8(r.VoteValue);
    return s.Range(r.VoteValue, 0, 1);
}

template <class Self, class Stream>
bool ScorePayload(Self& r, Stream& s) {
    s.U8(r.Out);
    s.U8(r.Taken);
    s.Float(r.TotalScore);
    return s.Float(r.BestScore);
}

// The entries are indexed by RecordKind from 0. The table's size of four is what refuses kind 4
// and above.
template <class Self, class Stream>
constexpr Payload<Self, Stream> kPlayerPayloads[] = {
    ChatPayload,         // kChat
    VoteRequestPayload,  // kVoteRequest
    VotePayload,         // kVote
    ScorePayload,        // kScore
};

// ---- the payloads of the hunter's record, by kind ("s8" fields travel as S8)

template <class Self, class Stream>
bool HandPayload(Self& r, Stream& s) {
    return s.S8(r.HandIndex);
}

template <class Self, class Stream>
bool HandCountPayload(Self& r, Stream& s) {
    // kFire and kReload share this layout: the hand slot, then Count, both as s8.
    s.S8(r.HandIndex);
    return s.S8(r.Count);
}

template <class Self, class Stream>
bool ProjectilePayload(Self& r, Stream& s) {
    s.S8(r.ItemIndex);
    s.U32(r.Seed);
    s.Vector3(r.Vector1);
    return s.Vector3(r.Vector2);
}

template <class Self, class Stream>
bool PositionPayload(Self& r, Stream& s) {
    return s.Vector3(r.Vector1);
}

template <class Self, class Stream>
bool PlacementPayload(Self& r, Stream& s) {
    // kEnterBlind and kCreateBlind share this layout, so a blind's position and facing travel the
    // same way for both.
    s.Vector3(r.Vector1);
    return s.Orientation(r.Orientation);
}

// Targets may be invalid: the receiver then simply finds no agent.
template <class Self, class Stream>
bool AgentPayload(Self& r, Stream& s) {
    return s.Ref(r.Target, true);
}

template <class Self, class Stream>
bool KillPayload(Self& r, Stream& s) {
    return s.Record(r.Trophy);
}

template <class Self, class Stream>
bool HitPayload(Self& r, Stream& s) {
    s.Ref(r.Target, true);
    s.S8(r.ItemIndex);
    s.Float(r.HitValue);
    s.U8(r.HitKind);
    s.Range(r.HitKind, 0, 2);
    s.Vector3(r.Vector1);
    s.Vector3(r.Vector2);
    s.S8(r.HitPart);
    s.U8(r.HitGrade);
    return s.Range(r.HitGrade, 0, 4);
}

template <class Self, class Stream>
bool ZoomPayload(Self& r, Stream& s) {
    s.S8(r.HandIndex);
    return s.U8(r.ZoomLevel);
}

template <class Self, class Stream>
bool OutOfHuntPayload(Self& r, Stream& s) {
    s.U8(r.OutValue);
    return s.Range(r.OutValue, 0, 3);
}

template <class Self, class Stream>
bool TauntPayload(Self& r, Stream& s) {
    return s.S8(r.Taunt);
}

template <class Self, class Stream>
bool ItemVectorsPayload(Self& r, Stream& s) {
    s.S8(r.ItemIndex);
    s.Vector3(r.Vector1);
    return s.Vector3(r.Vector2);
}

template <class Self, class Stream>
bool ItemPayload(Self& r, Stream& s) {
    return s.S8(r.ItemIndex);
}

template <class Self, class Stream>
bool CallPayload(Self& r, Stream& s) {
    s.S8(r.HandIndex);
    return s.U8(r.CallMode);
}

// There is one entry per EventKind, in the enum's order. SelectedPayload uses the kind directly as
// the index, so adding a kind means adding its payload at the same place.
template <class Self, class Stream>
constexpr Payload<Self, Stream> kHunterPayloads[EventStatusRecord::kKindCount] = {
    HandPayload,         // kUseItem
    HandCountPayload,    // kFire
    HandCountPayload,    // kReload
    ProjectilePayload,   // kProjectile
    PositionPayload,     // kLeaveVehicle
    PositionPayload,     // kLeaveConcealment
    PlacementPayload,    // kEnterBlind
    AgentPayload,        // kTrophyTaken
    AgentPayload,        // kShotReported
    KillPayload,         // kKillReported
    HitPayload,          // kHit
    ZoomPayload,         // kZoomIn
    ZoomPayload,         // kZoomOut
    OutOfHuntPayload,    // kOutOfHunt
    TauntPayload,        // kTaunt
    PlacementPayload,    // kCreateBlind
    NoPayload,           // kMountConcealment
    ItemVectorsPayload,  // kItemVectors
    ItemPayload,         // kItemOperation
    CallPayload,         // kCall
    NoPayload,           // kPeopleShooter
    AgentPayload,        // kBottleHit
};

// The u8 selector of a payload table, then the payload it selects. A
// selector outside the table is refused on both sides (there is no payload
// to write or read).
template <class Self, class Selector, class Stream, size_t N>
bool SelectedPayload(Self& self, Selector& selector,
                     const Payload<Self, Stream> (&payloads)[N], Stream& s) {
    s.U8(selector);
    // For example, a hunter record with Kind kNone (-1), or a selector byte of 22, fails here, and
    // no payload runs.
    if (!s.Require(selector >= 0 && static_cast<size_t>(selector) < N))
        return false;
    return payloads[selector](self, s);
}

}  // namespace

int CAgentEvent::Write(uint8_t* buffer, int room) const {
    // Each record class repeats this override so that WriteFields receives *this with that class's
    // own type.
    return WriteFields(*this, buffer, room);
}

int CAgentEvent::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

const char* const CVoteMessage::kTypeNames[CVoteMessage::kTypeCount] = {
    "finish", "change_map", "time_limit", "game_type", "kick", "ban"};

template <class Self, class Stream>
bool CVoteMessage::Fields(Self& self, Stream& s) {
    return SelectedPayload(self, self.Type, kVotePayloads<Self, Stream>, s);
}

// The match agent's messages nest a vote request (match/MatchMessage.cpp).
template bool CVoteMessage::Fields<const CVoteMessage, CPacker>(const CVoteMessage&, CPacker&);
// Writing uses the const type with the packer and reading uses the mutable type with the unpacker,
// the same pair every record's Fields runs with.
template bool CVoteMessage::Fields<CVoteMessage, CUnpacker>(CVoteMessage&, CUnpacker&);

int CVoteMessage::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CVoteMessage::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

template <class Self, class Stream>
bool CAgentEventRecord::Fields(Self& self, Stream& s) {
    // SenderId comes before the selector, so a reader needs the whole base before it learns the
    // kind.
    CAgentEvent::Fields(self, s);
    return SelectedPayload(self, self.Kind, kPlayerPayloads<Self, Stream>, s);
}

int CAgentEventRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int CAgentEventRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

std::unique_ptr<CAgentEventRecord> CAgentEventRecord::MakeChat(int32_t senderId,
                                                               const std::string& text) {
    // This uses the same limit that ChatPayload checks, so no line made here fails that check.
    if (text.size() > kMaxChatLength)
        return nullptr;
    auto record = std::make_unique<CAgentEventRecord>();
    record->SenderId = senderId;
    record->Kind = kChat;
    record->Text = text;
    return record;
}

std::vector<std::unique_ptr<CAgentEventRecord>> CAgentEventRecord::MakeVoteRequest(
    int32_t senderId, const CVoteMessage& request) {
    std::vector<std::unique_ptr<CAgentEventRecord>> records;
    // For example, senderId 5 gives two records: a kVoteRequest holding a copy of request, then a
    // kVote of 1, both sent by 5.
    auto ask = std::make_unique<CAgentEventRecord>();
    ask->SenderId = senderId;
    ask->Kind = kVoteRequest;
    ask->Vote = request;
    records.push_back(std::move(ask));
    records.push_back(MakeVote(senderId, 1));
    return records;
}

std::unique_ptr<CAgentEventRecord> CAgentEventRecord::MakeVote(int32_t senderId, int32_t value) {
    // Nothing here limits value; the 0-1 range is VotePayload's.
    auto record = std::make_unique<CAgentEventRecord>();
    record->SenderId = senderId;
    record->Kind = kVote;
    record->VoteValue = value;
    return record;
}

template <class Self, class Stream>
bool EventStatusRecord::Fields(Self& self, Stream& s) {
    CAgentEvent::Fields(self, s);
    return SelectedPayload(self, self.Kind, kHunterPayloads<Self, Stream>, s);
}

bool EventStatusRecord::NamesHandItem() const {
    // The kinds listed are exactly those whose payload carries HandIndex: the Hand, HandCount,
    // Zoom and Call payloads.
    switch (Kind) {
        case kUseItem:
        case kFire:
        case kReload:
        case kZoomIn:
        case kZoomOut:
        case kCall:
            return true;
        default:
            return false;
    }
}

bool EventStatusRecord::NamesItem() const {
    // Likewise, these are exactly the kinds whose payload carries ItemIndex, and no kind is in
    // both lists.
    switch (Kind) {
        case kProjectile:
        case kHit:
        case kItemVectors:
        case kItemOperation:
            return true;
        default:
            return false;
    }
}

int EventStatusRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int EventStatusRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

std::unique_ptr<EventStatusRecord> EventStatusRecord::MakeProjectile(int32_t senderId,
                                                                     int32_t itemIndex,
                                                                     CRandom& random,
                                                                     const vec3& cameraPosition,
                                                                     const vec3& cameraDirection) {
    auto record = std::make_unique<EventStatusRecord>();
    record->SenderId = senderId;
    record->Kind = kProjectile;
    record->ItemIndex = itemIndex;
    record->Seed = static_cast<uint32_t>(random.NextMod(9999999));
    record->Vector1 = cameraPosition;
    record->Vector2 = cameraDirection;
    return record;
}
