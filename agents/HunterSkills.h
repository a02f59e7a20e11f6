#pragma once
// The skills block of a player profile's hunter: eight skill levels 0..1 in
// this order: Tracking, Stealth, Calling, Presence, Hardiness, Horsemanship,
// Weapons, Responsibility; the free skill points and a spare value.
//
// Wire (41 bytes): u8 version 4, the eight floats, int32 points, int32 spare.
#include <array>
#include <cstdint>

struct HunterSkills {
    static constexpr uint8_t kVersion = 4;
    static constexpr int kSkillCount = 8;
    static constexpr int kWireSize = 41;
    enum Skill {
        kTracking = 0,
        kStealth,
        kCalling,
        kPresence,
        kHardiness,
        kHorsemanship,
        kWeapons,
        kResponsibility,
    };

    std::array<float, kSkillCount> skills{};
    int32_t points = 50;
    int32_t spare = 0;

    // All skills 0.0, points 50, spare 0.
    void Init();
    // Clamps every skill into [0, 1]; a value that is not a number becomes 0.0.
    void ClampSkills();
    // Clamps the skills (ClampSkills), keeping the clamped values, then writes.
    // Bytes used or -1.
    int Write(uint8_t* buffer, int room);
    // -1 on short data, another version or a NaN skill (nothing changes then);
    // read skills are clamped.
    int Read(const uint8_t* buffer, int room);

    // The fields as they travel; a record that nests the skills clamps them
    // (ClampSkills) before it writes.
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Tag(kVersion);
        for (auto& skill : self.skills) {
            s.Float(skill);
            s.Clamp(skill, 0.0f, 1.0f);
        }
        s.I32(self.points);
        return s.I32(self.spare);
    }

    // Adds n free points: the free points never exceed 100, and the free points
    // plus the first seven skills (each x 100, rounded) never exceed 200. A
    // negative n, or no room left under either cap, changes nothing.
    void AddSkillPoints(int32_t n);

    bool operator==(const HunterSkills&) const = default;
};
