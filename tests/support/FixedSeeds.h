#pragma once
// The program's generators at fixed seeds. A test match draws from them (the hunter's
// action scan, animals, weather, hit spreads); left at their clock seeds a test would
// play a different game depending on the second it starts, and a check that holds
// for most seeds would fail now and then. Every fixture that makes agents, replays
// input or waits frames calls this before it makes anything.
#include <cstdint>

#include "common/Random.h"

namespace fixed_seeds {

inline constexpr int32_t kGlobal = 20261211;
inline constexpr int32_t kSecond = 4409;

inline void SeedGeneratorsFixedly() {
    GetGlobalRandom().SetSeed(kGlobal);
    GetSecondRandom().SetSeed(kSecond);
    GetFixedRandom().SetSeed(CRandom::kDefaultSeed);
}

}  // namespace fixed_seeds
