#pragma once
// CKillRecord: how an animal died from a shot, as the animal agent fills it and
// hands it to the match controller (the agent context's OnAnimalKilled), which
// logs it and tells the shooter.
#include <cstdint>

#include "common/Serializable.h"

struct CKillRecord {
    // Kill zones and their names in the kill log.
    enum KillZone : int32_t { kPrimary = 0, kSecondary = 1, kOutside = 2, kZoneCount = 3 };
    static constexpr const char* kZoneNames[kZoneCount] = {"PRI", "SEC", "OUT"};

    int32_t gender = 0;  // AnimalGender: 0 Male, 1 Female, 2 Fawn
    CObjectRef shooter;  // the hunter agent that fired
    int32_t weaponItemId = -1;
    float distance = 0.0f;  // metres
    int32_t cleanShot = 0;
    int32_t killZone = kOutside;
    float time = 0.0f;  // the local game time it was filled at
};
