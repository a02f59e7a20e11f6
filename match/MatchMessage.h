#pragma once
// CMatchMessage: the event record of the match agent, handled by every copy of it
// alike (parameter changes, the clock, the level, results, votes, server texts).
//
// Wire, after SenderId (CAgentEvent): u8 Type (0..9, a larger one refused), then
//   0 parameter change  u8 SubKind (parameter 0..22, larger refused), then Text
//                       (string) for a text parameter, else Value (u32)
//   1 game start        nothing
//   2 new seed          u32 Seed
//   3 clock             f32 Clock
//   4 level change      string Text (the level name)
//   5 results           u8 ResultCode (0..4), u8 entry count, each entry: Hunter
//                       (8 bytes), string Name, u8 IsWinner, u8 IsOut, u8 Taken,
//                       f32 TotalScore, f32 BestScore, and the entry's Trophy
//                       (TrophyRecord) only when IsWinner is set
//   6 vote started      Ref (the caller, 8 bytes), VoteRequest (CVoteMessage),
//                       u8 VotesNeeded
//   7 vote cast         u8 VotesYes, u8 VotesNo, Ref (the voter, 8 bytes)
//   8 vote ended        u8 VotePassed
//   9 text message      string Text
// References on the wire must be valid.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/TrophyRecord.h"

// One hunter's line of the results.
struct CMatchResultEntry {
    // Fewest bytes an entry takes on the wire (empty name, no trophy).
    static constexpr int kMinWireBytes = 8 + 1 + 1 + 1 + 1 + 4 + 4;

    CObjectRef Hunter;
    std::string Name;
    int32_t IsWinner = 0;
    int32_t IsOut = 0;
    int32_t Taken = 0;
    float TotalScore = -1.0f;
    float BestScore = -1.0f;
    TrophyRecord Trophy;  // the hunter's best trophy

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Ref(self.Hunter);
        s.String(self.Name);
        s.U8(self.IsWinner);
        s.U8(self.IsOut);
        s.U8(self.Taken);
        s.Float(self.TotalScore);
        s.Float(self.BestScore);
        if (self.IsWinner)
            s.Record(self.Trophy);
        return s.Ok();
    }
};

class CMatchMessage : public CAgentEvent {
public:
    enum MessageType : int32_t {
        kNone = -1,
        kParameter = 0,
        kGameStart = 1,
        kSeed = 2,
        kClock = 3,
        kLevel = 4,
        kResults = 5,
        kVoteStarted = 6,
        kVoteCast = 7,
        kVoteEnded = 8,
        kText = 9,
        kTypeCount = 10,
    };
    // Result codes: no winner after a normal end, one winner, several winners,
    // no winner after a game ended otherwise (3) or after the match stopped (4).
    static constexpr int32_t kResultCodeCount = 5;

    int32_t Type = kNone;
    int32_t SubKind = 23;
    std::string Text;
    uint32_t Value = 0;
    float Clock = 0.0f;
    int32_t ResultCode = 5;
    std::vector<CMatchResultEntry> Results;
    CObjectRef Ref;
    CVoteMessage VoteRequest;
    int32_t VotesNeeded = -1;
    int32_t VotePassed = 0;
    int32_t VotesYes = -1;
    int32_t VotesNo = -1;
    uint32_t Seed = 0xFFFFFFFFu;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return 156; }
    // -1 also for a Type outside 0..9 or a parameter outside 0..22.
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

    // Whether match parameter `index` travels as text (its format code is 0 or 1).
    static bool IsTextParameter(int index);
};
