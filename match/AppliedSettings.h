#pragma once
// CAppliedSettings: the game settings as last put into effect on the engine, as
// the match reads them (the level's detail, ground cover and weather follow
// them). The shell applies the settings and hands its applier to the match
// controller (CHunterEngine::SetAppliedSettings).
#include <cstdint>

class CAppliedSettings {
public:
    virtual ~CAppliedSettings() = default;
    // Non-zero once the settings were applied in full.
    virtual int IsApplied() const = 0;
    // The applied values, indexed by the settings' words (common/GameSettings.h).
    virtual const int32_t* GetApplied() const = 0;
};
