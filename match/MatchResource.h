#pragma once
// The match parameters record given to the match agent at every match start.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Serializable.h"
#include "match/MatchParameters.h"

// Wire form: the base record (no bytes), the 23 parameters in match order
// (version 6), u32 seed, f32 ElapsedSeconds.
class CMatchResource : public CNetRecord {
public:
    static constexpr uint32_t kDefaultSeed = 28061975;
    static constexpr int kRecordSize = 752;

    CMatchParameterBlock parameters;
    uint32_t seed = kDefaultSeed;
    // The game's elapsed seconds, kept up to date by the match agent.
    float ElapsedSeconds = 0.0f;

    std::unique_ptr<CSerializable> Clone() const override { return CloneOf(*this); }
    int GetSize() const override { return kRecordSize; }
    int Write(uint8_t* buffer, int room) const override;
    int Read(const uint8_t* buffer, int room) override;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

    // The match-order block alone.
    static int ReadParameters(const uint8_t* buffer, int room, CMatchParameterBlock* block);
};
