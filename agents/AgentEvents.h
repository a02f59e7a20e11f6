#pragma once
// Event records that agents post: an agent queues a record on its outgoing
// list, the peers copy it into their messages and into recording frames, and
// every other copy of the agent handles it on arrival.
//
// Every record writes the base (int32 SenderId) first, then its u8 kind and the
// kind's payload. Readers answer -1 on short data or a refused value and leave
// the fields read so far changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agents/TrophyRecord.h"
#include "common/Serializable.h"
#include "engine/core/Math.h"
#include "engine/net/PacketQueue.h"

class CRandom;

// Base of every event record: the id of the peer whose agent posted it, so that
// a record is never sent back to the peer it came from.
class CAgentEvent : public CSerializable {
public:
    static constexpr int32_t kNoSender = -9999999;
    int32_t SenderId = kNoSender;
    // The stamp of the transmission it came in from another peer: which of that
    // peer's updates sent it and when, by that peer's clock. It never travels (a
    // record made on this side, or read from a recording, is not stamped), and a
    // copy keeps it.
    CTransmissionStamp Sent;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 12; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    // The base's fields, which every event record states first.
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        return s.I32(self.SenderId);
    }
};

// A vote request, also the match controller's pending request.
// Wire: u8 Type, then by type: finish nothing; change_map MapName (string) and
// u8 MapByte (above 2 reads as 2); time_limit u32 Value; game_type u8 GameType
// (3 or more refused); kick, ban Target (8 bytes, an invalid one refused).
class CVoteMessage : public CSerializable {
public:
    enum VoteType : int32_t {
        kFinish = 0,
        kChangeMap = 1,
        kTimeLimit = 2,
        kGameType = 3,
        kKick = 4,
        kBan = 5,
        kTypeCount = 6,
    };
    // The words the Callvote command accepts, indexed by Type.
    static const char* const kTypeNames[kTypeCount];

    int32_t Type = kFinish;
    std::string MapName;
    int32_t MapByte = 0;
    uint32_t Value = 0;
    CObjectRef Target;
    int32_t GameType = 0;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return static_cast<int>(sizeof(CVoteMessage)); }
    // -1 also for a Type outside 0..5 (it has no payload to write).
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// The player agent's record: a chat line, a vote request, a vote or a score.
// Wire after SenderId: u8 Kind; chat: Text (string; a line longer than
// kMaxChatLength is refused on reading); vote request: the CVoteMessage wire;
// vote: u8 VoteValue (0 or 1, others refused on reading); score: u8 Out,
// u8 Taken, f32 TotalScore, f32 BestScore. Kinds of 4 or more are refused.
class CAgentEventRecord : public CAgentEvent {
public:
    enum RecordKind : int32_t { kNone = -1, kChat = 0, kVoteRequest = 1, kVote = 2, kScore = 3 };
    // The longest chat line a player may send.
    static constexpr size_t kMaxChatLength = 128;

    int32_t Kind = kNone;
    std::string Text;
    CVoteMessage Vote;
    int32_t VoteValue = 0;
    int32_t Out = 0;
    int32_t Taken = 0;
    float TotalScore = -1.0f;
    float BestScore = -1.0f;

    CAgentEventRecord() { Vote.GameType = 3; }

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 116; }
    // -1 also for a Kind outside 0..3.
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

    // The records the player agent queues (its SendChat, SendVoteRequest and
    // SendVote post exactly these on its outgoing list):
    // a chat line; null when the text is longer than kMaxChatLength.
    static std::unique_ptr<CAgentEventRecord> MakeChat(int32_t senderId, const std::string& text);
    // the request, then the caller's own yes vote.
    static std::vector<std::unique_ptr<CAgentEventRecord>> MakeVoteRequest(
        int32_t senderId, const CVoteMessage& request);
    // a vote (whether this player may still vote is the match agent's to say).
    static std::unique_ptr<CAgentEventRecord> MakeVote(int32_t senderId, int32_t value);
};

// The hunter's record (22 kinds). Fields written as "s8" hold the low byte of
// the value, 0xFF for any negative value; the reader turns 0xFF back into -1
// (so an index of 255 reads as -1).
class EventStatusRecord : public CAgentEvent {
public:
    enum EventKind : int32_t {
        kNone = -1,
        kUseItem = 0,           // s8 HandIndex
        kFire = 1,              // s8 HandIndex, s8 Count
        kReload = 2,            // s8 HandIndex, s8 Count
        kProjectile = 3,        // s8 ItemIndex, u32 Seed, vec3 Vector1, vec3 Vector2
        kLeaveVehicle = 4,      // vec3 Vector1
        kLeaveConcealment = 5,  // vec3 Vector1
        kEnterBlind = 6,        // vec3 Vector1, Orientation
        kTrophyTaken = 7,       // Target
        kShotReported = 8,      // Target
        kKillReported = 9,      // Trophy
        kHit = 10,              // Target, s8 ItemIndex, f32 HitValue, u8 HitKind (<3),
                                // vec3 Vector1, vec3 Vector2, s8 HitPart, u8 HitGrade (<=4)
        kZoomIn = 11,           // s8 HandIndex, u8 ZoomLevel
        kZoomOut = 12,          // s8 HandIndex, u8 ZoomLevel
        kOutOfHunt = 13,        // u8 OutValue (<4)
        kTaunt = 14,            // s8 Taunt
        kCreateBlind = 15,      // vec3 Vector1, Orientation
        kMountConcealment = 16,
        kItemVectors = 17,    // s8 ItemIndex, vec3 Vector1, vec3 Vector2
        kItemOperation = 18,  // s8 ItemIndex
        kCall = 19,           // s8 HandIndex, u8 CallMode
        kPeopleShooter = 20,
        kBottleHit = 21,  // Target
        kKindCount = 22,
    };
    // Targets may be invalid on the wire (the receiver simply finds no agent).

    int32_t Kind = kNone;
    int32_t HandIndex = -1;
    int32_t ItemIndex = -1;
    int32_t Count = 0;
    int32_t ZoomLevel = 0;
    int32_t HitPart = -1;
    int32_t Taunt = -1;
    uint32_t Seed = 0;
    int32_t CallMode = 0;
    vec3 Vector1;
    vec3 Vector2;
    mat3 Orientation;
    float HitValue = 0.0f;
    int32_t HitKind = 0;
    CObjectRef Target;
    TrophyRecord Trophy;
    int32_t OutValue = 4;
    int32_t HitGrade = 4;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 400; }
    // -1 also for a Kind outside 0..21.
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

    // Whether the record names its item by the hand slot it is in (HandIndex: use,
    // fire, reload, zoom, call), or by its place among the hunter's items
    // (ItemIndex: a projectile, a hit, an item's vectors or second operation).
    bool NamesHandItem() const;
    bool NamesItem() const;

    // The projectile record an item makes when its script fires while the
    // owning hunter is the local copy (CItem::CreateEventStatusRecord posts it
    // on the owner's outgoing list): kind 3, the item's index, a seed 0..9999998
    // drawn from random, the owner's camera position and direction.
    static std::unique_ptr<EventStatusRecord> MakeProjectile(int32_t senderId, int32_t itemIndex,
                                                             CRandom& random,
                                                             const vec3& cameraPosition,
                                                             const vec3& cameraDirection);
};
