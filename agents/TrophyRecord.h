#pragma once
// The record of one taken animal: carried by the hunter's kill event, kept in
// the trophy list of a player profile, written into trophy exports and carried
// in the match results. The animal that was killed fills it; the trophy screens
// show it.
//
// The wire is TrophyRecord::Fields below, in field order: u8 fields hold the
// low byte of their value, and a value read above its limit is brought down to
// it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct TrophyHit {
    std::string weaponName;
    int32_t kind = 0;  // 0..2
    vec3 position;
    vec3 direction;
    uint32_t part = 0;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.String(self.weaponName);
        s.U8(self.kind);
        s.Clamp(self.kind, 0, 2);
        s.Vector3(self.position);
        s.Vector3(self.direction);
        return s.U32(self.part);
    }

    bool operator==(const TrophyHit&) const = default;
};

struct TrophyRecord {
    static constexpr uint8_t kVersion = 10;
    static constexpr int kBonusCount = 11;  // one per weapon trophy-bonus type
    // Fewest bytes one hit entry takes on the wire (empty weapon name).
    static constexpr int kMinHitBytes = 1 + 1 + 12 + 12 + 4;
    // Fewest bytes a whole record takes (empty texts, no hits).
    static constexpr int kMinWireBytes = 102;

    std::string speciesName;   // the animal's profile name
    int32_t gender = 0;        // AnimalGender: 0 Male, 1 Female, 2 Fawn
    int32_t modelIndex = 0;    // from the animal's creation data
    uint32_t skinIndex = 0;    // from the animal's creation data
    float sizeFactor = 0.0f;   // 0..1 within the species' size range
    int32_t hasAntlers = 0;    // 1 when the animal carries antlers
    uint32_t antlerData = 0;   // rebuilds the antlers (with the gameplay level)
    float weight = 0.0f;       // the class's range minimum + sizeFactor x its width
    uint32_t antlerValue = 0;  // 0 without antlers
    float score = 0.0f;        // antler score, 0 without antlers
    int32_t recordFlag = 0;    // antler flag, 0 without antlers (recordings count it)
    std::array<uint32_t, kBonusCount> bonus{};
    int32_t gameplayLevel = 0;  // 0..2
    int32_t antlerType = 4;     // 4 without antlers
    std::string locationName;   // the level's name
    int32_t customLocation = 0;
    uint32_t locationLength = 0;
    int32_t season = 0;        // 0..2
    int32_t quality = 0;       // 0..3
    std::string locationText;  // the Location parameter of the match
    std::string secondName;    // a further name the animal gives its trophy
    std::string weaponName;    // empty without a weapon
    float distance = 0.0f;
    std::vector<TrophyHit> hits;
    int32_t year = 0;
    int32_t month = 0, day = 0, hour = 0, minute = 0, second = 0;

    // Bytes used or -1 (room short, a text longer than 255, a NaN float).
    int Write(uint8_t* buffer, int room) const;
    // Bytes used or -1 (room short, another version, a NaN float, a hit count
    // larger than the bytes left could hold). Values above their limit are
    // brought down to it as the table above says.
    int Read(const uint8_t* buffer, int room);

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);

    bool operator==(const TrophyRecord&) const = default;
};

template <class Self, class Stream>
bool TrophyRecord::Fields(Self& self, Stream& s) {
    s.Tag(kVersion);
    s.String(self.speciesName);
    s.U8(self.gender);
    s.Clamp(self.gender, 0, 2);
    s.U8(self.modelIndex);
    s.U32(self.skinIndex);
    s.Float(self.sizeFactor);
    s.U8(self.hasAntlers);
    s.U32(self.antlerData);
    s.Float(self.weight);
    s.U32(self.antlerValue);
    s.Float(self.score);
    s.U8(self.recordFlag);
    for (auto& b : self.bonus) s.U32(b);
    s.U8(self.gameplayLevel);
    s.Clamp(self.gameplayLevel, 0, 2);
    s.U8(self.antlerType);
    s.Clamp(self.antlerType, 0, 4);
    s.String(self.locationName);
    s.U8(self.customLocation);
    s.U32(self.locationLength);
    s.U8(self.season);
    s.Clamp(self.season, 0, 2);
    s.U8(self.quality);
    s.Clamp(self.quality, 0, 3);
    s.String(self.locationText);
    s.String(self.secondName);
    s.String(self.weaponName);
    s.Float(self.distance);
    s.List32(self.hits, kMinHitBytes);
    s.U16(self.year);
    s.U8(self.month);
    s.U8(self.day);
    s.U8(self.hour);
    s.U8(self.minute);
    return s.U8(self.second);
}
