/*
 * Packs and unpacks the records agents send each other: a base event holding only the sender's id,
 * a vote message, a player record for chat, votes and scores, and a hunter's status record for
 * actions such as firing, reloading, hits and zoom. The two agent records write the sender id
 * first (through the base event), then a kind byte, then a payload chosen by that kind. Each Read
 * must take the fields in exactly the order its Write put them. Writers refuse an out-of-range
 * kind with -1 before packing anything. Readers refuse an unknown kind byte, and some out-of-range
 * enum bytes, with -1.
 */
#include "match/AgentEvents.h"

#include "common/Packing.h"
#include "common/Random.h"

namespace {

// "s8": the low byte of the value, 0xFF for any negative value.
uint8_t ToS8(int32_t v) {
    // Round trip with FromS8: 3 goes out as 0x03 and reads back as 3; -1 and -40 both go out as
    // 0xFF and read back as -1, so -1 is the only negative value that survives.
    return v < 0 ? 0xFF : static_cast<uint8_t>(v);
}
int32_t FromS8(uint8_t b) {
    return b == 0xFF ? -1 : b;
}

// Reads one byte as an s8. On a failed read it returns false and leaves *out as it was, so a
// caller that ignores the result keeps the field's old value.
bool ReadS8(CUnpacker& u, int32_t* out) {
    uint8_t b = 0;
    if (!u.U8(b))
        return false;
    *out = FromS8(b);
    return true;
}

// Like ReadS8, but without the 0xFF mapping, so the value is always 0..255. That is why the
// readers below only check an upper bound.
bool ReadU8(CUnpacker& u, int32_t* out) {
    uint8_t b = 0;
    if (!u.U8(b))
        return false;
    *out = b;
    return true;
}

// Which payload a vote type carries.
enum VotePayload {
    kPayloadNone = 0,
    kPayloadMap = 1,
    kPayloadValue = 2,
    kPayloadTarget = 3,
    kPayloadGameType = 4
};
// Indexed by vote type in kTypeNames order: "finish" carries nothing, "change_map" a map name and
// byte, "time_limit" a 32-bit value, "game_type" a game-type byte, and "kick" and "ban" a target.
constexpr int kVotePayloadOf[CVoteMessage::kTypeCount] = {0, 1, 2, 4, 3, 3};

}  // namespace

// Only the sender's id, as 32 bits; both derived records call these first, so the id always leads
// their bytes.
int CAgentEvent::Write(uint8_t* buffer, int room) const {
    return PackU32(SenderId, buffer, room);
}

int CAgentEvent::Read(const uint8_t* buffer, int room) {
    return UnpackU32(buffer, room, &SenderId);
}

const char* const CVoteMessage::kTypeNames[CVoteMessage::kTypeCount] = {
    "finish", "change_map", "time_limit", "game_type", "kick", "ban"};

int CVoteMessage::Write(uint8_t* buffer, int room) const {
    // Checked before Type indexes kVotePayloadOf, which has kTypeCount entries.
    if (Type < 0 || Type >= kTypeCount)
        return -1;
    CPacker p(buffer, room);
    p.U8(static_cast<uint8_t>(Type));
    switch (kVotePayloadOf[Type]) {
        case kPayloadMap:
            p.String(MapName);
            p.U8(static_cast<uint8_t>(MapByte));
            break;
        case kPayloadValue:
            p.U32(Value);
            break;
        case kPayloadTarget:
            // Once the packer has failed, the target is not handed its cursor and room. Otherwise
            // it writes itself there, and Step moves past what it reports.
            if (p.Ok())
                p.Step(Target.Write(p.Cursor(), p.Room()));
            break;
        case kPayloadGameType:
            p.U8(static_cast<uint8_t>(GameType));
            break;
        default:
            break;
    }
    return p.Result();
}

int CVoteMessage::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    int32_t type = 0;
    // The type comes from an unsigned byte, so only the upper bound is needed before it indexes
    // kVotePayloadOf.
    if (!ReadU8(u, &type) || type >= kTypeCount)
        return -1;
    Type = type;
    switch (kVotePayloadOf[Type]) {
        case kPayloadMap:
            u.String(MapName);
            // A map byte above 2 is clamped, not refused: 7 reads as 2.
            if (ReadU8(u, &MapByte) && MapByte > 2)
                MapByte = 2;
            break;
        case kPayloadValue:
            u.U32(Value);
            break;
        case kPayloadTarget:
            if (u.Ok())
                u.Step(Target.Read(u.Cursor(), u.Room(), false));
            break;
        case kPayloadGameType:
            // A game type of 3 or more rejects the whole message, although Type and GameType have
            // already been overwritten by then.
            if (ReadU8(u, &GameType) && GameType >= 3)
                return -1;
            break;
        default:
            break;
    }
    return u.Result();
}

int CAgentEventRecord::Write(uint8_t* buffer, int room) const {
    // Kind must lie in kChat..kScore. The sender id goes out before the kind byte, matching Read.
    if (Kind < kChat || Kind > kScore)
        return -1;
    CPacker p(buffer, room);
    p.Step(CAgentEvent::Write(p.Cursor(), p.Room()));
    p.U8(static_cast<uint8_t>(Kind));
    switch (Kind) {
        case kChat:
            p.String(Text);
            break;
        case kVoteRequest:
            if (p.Ok())
                p.Step(Vote.Write(p.Cursor(), p.Room()));
            break;
        case kVote:
            p.U8(static_cast<uint8_t>(VoteValue));
            break;
        case kScore:
            // Out and Taken travel as one unsigned byte each, so they read back as 0..255.
            p.U8(static_cast<uint8_t>(Out));
            p.U8(static_cast<uint8_t>(Taken));
            p.Float(TotalScore);
            p.Float(BestScore);
            break;
        default:
            break;
    }
    return p.Result();
}

int CAgentEventRecord::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    u.Step(CAgentEvent::Read(u.Cursor(), u.Room()));
    int32_t kind = 0;
    // The kind byte is never negative, so only the upper bound is checked here.
    if (!ReadU8(u, &kind) || kind > kScore)
        return -1;
    Kind = kind;
    switch (Kind) {
        case kChat:
            u.String(Text);
            break;
        case kVoteRequest:
            if (u.Ok())
                u.Step(Vote.Read(u.Cursor(), u.Room()));
            break;
        case kVote:
            // If the byte cannot be read, VoteValue keeps its previous value.
            ReadU8(u, &VoteValue);
            break;
        case kScore:
            ReadU8(u, &Out);
            ReadU8(u, &Taken);
            u.Float(TotalScore);
            u.Float(BestScore);
            break;
        default:
            break;
    }
    return u.Result();
}

std::unique_ptr<CAgentEventRecord> CAgentEventRecord::MakeChat(int32_t senderId,
                                                               const std::string& text) {
    // A text of exactly kMaxChatLength is accepted. One character more gives null, not a shortened
    // message.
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
    // Two records in this order: the request itself, then the requester's own vote with value 1,
    // so asking for a vote also casts one.
    std::vector<std::unique_ptr<CAgentEventRecord>> records;
    auto ask = std::make_unique<CAgentEventRecord>();
    ask->SenderId = senderId;
    ask->Kind = kVoteRequest;
    ask->Vote = request;
    records.push_back(std::move(ask));
    records.push_back(MakeVote(senderId, 1));
    return records;
}

std::unique_ptr<CAgentEventRecord> CAgentEventRecord::MakeVote(int32_t senderId, int32_t value) {
    auto record = std::make_unique<CAgentEventRecord>();
    record->SenderId = senderId;
    record->Kind = kVote;
    record->VoteValue = value;
    return record;
}

int EventStatusRecord::Write(uint8_t* buffer, int room) const {
    // Refused before anything is packed, so a bad Kind writes no bytes.
    if (Kind < 0 || Kind >= kKindCount)
        return -1;
    CPacker p(buffer, room);
    p.Step(CAgentEvent::Write(p.Cursor(), p.Room()));
    p.U8(static_cast<uint8_t>(Kind));
    // Shared by the three target-only kinds and by kHit. It skips the target once the packer has
    // failed.
    auto target = [&] {
        if (p.Ok())
            p.Step(Target.Write(p.Cursor(), p.Room()));
    };
    switch (Kind) {
        case kUseItem:
            p.U8(ToS8(HandIndex));
            break;
        case kFire:
        case kReload:
            p.U8(ToS8(HandIndex));
            // A negative count goes out as 0xFF, which the weapon reads back as an empty magazine.
            p.U8(ToS8(Count));
            break;
        case kProjectile:
            // Vector1 is the shooter's eye and Vector2 its view direction (see MakeProjectile).
            // Together with Seed, they let each copy trace the same shot.
            p.U8(ToS8(ItemIndex));
            p.U32(Seed);
            p.Vector3(Vector1);
            p.Vector3(Vector2);
            break;
        case kLeaveVehicle:
        case kLeaveConcealment:
            p.Vector3(Vector1);
            break;
        case kEnterBlind:
        case kCreateBlind:
            p.Vector3(Vector1);
            p.Orientation(Orientation);
            break;
        case kTrophyTaken:
        case kShotReported:
        case kBottleHit:
            target();
            break;
        case kKillReported:
            if (p.Ok())
                p.Step(Trophy.Write(p.Cursor(), p.Room()));
            break;
        case kHit:
            // The hit's field order here must match Read exactly: target, item, value, kind, two
            // vectors, part, grade.
            target();
            p.U8(ToS8(ItemIndex));
            p.Float(HitValue);
            p.U8(static_cast<uint8_t>(HitKind));
            p.Vector3(Vector1);
            p.Vector3(Vector2);
            p.U8(ToS8(HitPart));
            p.U8(static_cast<uint8_t>(HitGrade));
            break;
        case kZoomIn:
        case kZoomOut:
            p.U8(ToS8(HandIndex));
            p.U8(static_cast<uint8_t>(ZoomLevel));
            break;
        case kOutOfHunt:
            p.U8(static_cast<uint8_t>(OutValue));
            break;
        case kTaunt:
            p.U8(ToS8(Taunt));
            break;
        case kItemVectors:
            p.U8(ToS8(ItemIndex));
            p.Vector3(Vector1);
            p.Vector3(Vector2);
            break;
        case kItemOperation:
            p.U8(ToS8(ItemIndex));
            break;
        case kCall:
            p.U8(ToS8(HandIndex));
            p.U8(static_cast<uint8_t>(CallMode));
            break;
        default:  // kMountConcealment, kPeopleShooter: no payload
            break;
    }
    return p.Result();
}

int EventStatusRecord::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    u.Step(CAgentEvent::Read(u.Cursor(), u.Room()));
    int32_t kind = 0;
    // An unsigned kind byte, so only kinds at or above kKindCount are refused.
    if (!ReadU8(u, &kind) || kind >= kKindCount)
        return -1;
    Kind = kind;
    auto target = [&] {
        if (u.Ok())
            u.Step(Target.Read(u.Cursor(), u.Room(), true));
    };
    switch (Kind) {
        case kUseItem:
            ReadS8(u, &HandIndex);
            break;
        case kFire:
        case kReload:
            ReadS8(u, &HandIndex);
            ReadS8(u, &Count);
            break;
        case kProjectile:
            ReadS8(u, &ItemIndex);
            u.U32(Seed);
            u.Vector3(Vector1);
            u.Vector3(Vector2);
            break;
        case kLeaveVehicle:
        case kLeaveConcealment:
            u.Vector3(Vector1);
            break;
        case kEnterBlind:
        case kCreateBlind:
            u.Vector3(Vector1);
            u.Orientation(Orientation);
            break;
        case kTrophyTaken:
        case kShotReported:
        case kBottleHit:
            target();
            break;
        case kKillReported:
            if (u.Ok())
                u.Step(Trophy.Read(u.Cursor(), u.Room()));
            break;
        case kHit:
            target();
            ReadS8(u, &ItemIndex);
            u.Float(HitValue);
            // HitKind must be 0..2 and, below, HitGrade 0..4. Either one out of range rejects the
            // record after Target and the earlier fields are already filled.
            if (ReadU8(u, &HitKind) && HitKind >= 3)
                return -1;
            u.Vector3(Vector1);
            u.Vector3(Vector2);
            ReadS8(u, &HitPart);
            if (ReadU8(u, &HitGrade) && HitGrade > 4)
                return -1;
            break;
        case kZoomIn:
        case kZoomOut:
            ReadS8(u, &HandIndex);
            // ZoomLevel, like CallMode below, is taken as any byte 0..255 without a range check.
            ReadU8(u, &ZoomLevel);
            break;
        case kOutOfHunt:
            // OutValue must be 0..3; 4 or more rejects the record.
            if (ReadU8(u, &OutValue) && OutValue >= 4)
                return -1;
            break;
        case kTaunt:
            ReadS8(u, &Taunt);
            break;
        case kItemVectors:
            ReadS8(u, &ItemIndex);
            u.Vector3(Vector1);
            u.Vector3(Vector2);
            break;
        case kItemOperation:
            ReadS8(u, &ItemIndex);
            break;
        case kCall:
            ReadS8(u, &HandIndex);
            ReadU8(u, &CallMode);
            break;
        default:
            break;
    }
    return u.Result();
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
    // Drawn from the sender's generator. The receiving weapon seeds its shot generator with it, so
    // every copy draws the same pellet turns.
    record->Seed = static_cast<uint32_t>(random.NextMod(9999999));
    record->Vector1 = cameraPosition;
    record->Vector2 = cameraDirection;
    return record;
}
