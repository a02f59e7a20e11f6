#pragma once
// CSettingsApplier: puts the game settings into effect on the engine (sound
// output, video mode, system mixer volume, gamma) and keeps the copy of the
// values it applied last, so that only what changed is applied again. The
// settings screens' single-value handlers change one value at a time. The match
// reads the applied copy through CAppliedSettings.
#include <cstdint>
#include <functional>

#include "common/GameSettings.h"
#include "match/AppliedSettings.h"

struct CServices;

class CSettingsApplier : public CAppliedSettings {
public:
    // The running level's share of an application, between the video mode and
    // the mixer: it takes the values about to be applied (the applied copy still
    // holds the last ones); false fails the application.
    using LevelStep = std::function<bool(const int32_t* values)>;

    // Applies `settings` through the engine services (may be null: only the mixer
    // and the applied copy change); listener (may be null) follows the steps.
    // The sound output and the video mode are set again only when they differ
    // from the applied copy, and never on the first application. 1 on success, 0
    // when a step failed: the listener then ends with failure and the applied
    // copy stays as it was, so the next application tries the values again.
    int Apply(CServices* services, CGameSettings& settings, CGameSettings* listener,
              const LevelStep& level = {});
    // The settings screens' single-value handlers; each answers 1.
    int ApplyGamma(CServices* services, const CGameSettings& settings);
    int ApplyVolume(const CGameSettings& settings);
    int ApplyStored(const CGameSettings& settings);

    int IsApplied() const override { return m_applied; }
    const int32_t* GetApplied() const override { return m_values; }

private:
    bool ApplySoundOutput(CServices* services, const int32_t* v, CGameSettings* listener);
    bool ApplyVideoMode(CServices* services, const int32_t* v, CGameSettings* listener);

    int m_applied = 0;
    int32_t m_values[SettingsCount] = {};
};

// The gamma the engine takes for a settings gamma value (0..100 and beyond).
float GammaFromSetting(int32_t value);
