/*
 * Holds a hunter's skill levels and free points, clamps the skills before writing them, and grows
 * the free points under two caps.
 */
#include "agents/HunterSkills.h"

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

void HunterSkills::ClampSkills() {
    for (float& s : skills) s = ClampSkill(s);
}

int HunterSkills::Write(uint8_t* buffer, int room) {
    ClampSkills();
    return WriteFields(*this, buffer, room);
}

int HunterSkills::Read(const uint8_t* buffer, int room) {
    return ReadWholeFields(*this, buffer, room);
}

void HunterSkills::AddSkillPoints(int32_t n) {
    // Example: points 90 and n 20 gives n 10, up to 100.
    if (points + static_cast<int64_t>(n) > 100)
        n = 100 - points;
    if (n < 0)
        return;
    int64_t spent = 0;
    // Example: skills summing 1.2 spend 120, so with points 60 the room is 20, and an n of 30
    // becomes 20.
    for (int i = 0; i < 7; ++i) spent += FloatToInt(skills[static_cast<size_t>(i)] * 100.0f);
    const int64_t room = 200 - static_cast<int64_t>(points) - spent;
    if (room < n)
        n = room > 0 ? static_cast<int32_t>(room) : 0;
    points += n;
}
