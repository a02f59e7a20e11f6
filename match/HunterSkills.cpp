/*
 * Holds a hunter's skill values, kept between 0 and 1, and two point counters. It stores them in a
 * versioned binary layout and caps how many skill points can be added.
 */
#include "match/HunterSkills.h"

#include <cmath>

#include "common/Packing.h"
#include "common/Rounding.h"

namespace {

float ClampSkill(float v) {
    if (!(v >= 0.0f))
        return 0.0f;  // negative or not a number
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

void HunterSkills::Init() {
    skills.fill(0.0f);
    points = 50;
    spare = 0;
}

int HunterSkills::Write(uint8_t* buffer, int room) {
    // Write clamps the stored values in place before packing them, so the object itself changes.
    for (float& s : skills) s = ClampSkill(s);
    CPacker p(buffer, room);
    p.U8(kVersion);
    for (float s : skills) p.Float(s);
    p.I32(points);
    p.I32(spare);
    return p.Result();
}

int HunterSkills::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    uint8_t version = 0;
    if (!u.U8(version) || version != kVersion)
        return -1;
    std::array<float, kSkillCount> read{};
    for (float& s : read) u.Float(s);
    int32_t readPoints = 0, readSpare = 0;
    u.I32(readPoints);
    u.I32(readSpare);
    // Values are read into temporaries and kept only when every field was read, so a short buffer
    // leaves the skills unchanged.
    if (!u.Ok())
        return -1;
    for (size_t i = 0; i < read.size(); ++i) skills[i] = ClampSkill(read[i]);
    points = readPoints;
    spare = readSpare;
    return u.Result();
}

void HunterSkills::AddSkillPoints(int32_t n) {
    // Two caps apply: points may reach at most 100, and points plus the first seven skills counted
    // in hundredths at most 200. For example, points 40 and n 80 give n 60; if the skills then add
    // up to 150, the room is 200 - 40 - 150 = 10 and points end at 50. A negative n changes
    // nothing.
    if (points + static_cast<int64_t>(n) > 100)
        n = 100 - points;
    if (n < 0)
        return;
    int64_t spent = 0;
    for (int i = 0; i < 7; ++i) spent += FloatToInt(skills[static_cast<size_t>(i)] * 100.0f);
    const int64_t room = 200 - static_cast<int64_t>(points) - spent;
    if (room < n)
        n = room > 0 ? static_cast<int32_t>(room) : 0;
    points += n;
}
