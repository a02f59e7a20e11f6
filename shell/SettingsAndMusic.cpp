/*
 * Forwards settings application to the CSettingsApplier member and the music to the CMusicStream
 * member. The sound and disk services are read from m_services on each call, so a null services
 * block yields null services. ApplySettings hands the applier a callback that remakes the running
 * level's ground cover and weather, comparing them against the copy applied before.
 */
#include "shell/SettingsAndMusic.h"

#include <initializer_list>

#include "common/GameSettings.h"
#include "engine/Zelvo.h"
#include "match/HunterEngine.h"
#include "world/PlayableLevel.h"

CSettingsAndMusic::~CSettingsAndMusic() {
    // Stopping uses the sound service, which is why the services must still exist when this object
    // is destroyed.
    m_music.StopNow(Sound());
}

int CSettingsAndMusic::ApplySettings(CGameSettings& settings, CGameSettings* listener) {
    // The applier calls the lambda with the values about to be applied, while the old copy is
    // still the applied one, so RemakeLevelEffects can compare old with new.
    return m_settings.Apply(m_services, settings, listener,
                            [this](const int32_t* values) { return RemakeLevelEffects(values); });
}

// A level agent follows the applied "Terrain Detail" on its own; the level's
// ground cover and weather are made again with the values about to be applied
// when they differ from the applied copy (all count as changed when none were
// applied).
bool CSettingsAndMusic::RemakeLevelEffects(const int32_t* values) {
    CLevelResource* world = m_match ? m_match->GetWorld() : nullptr;
    CPlayableLevel* level = world ? CPlayableLevel::Of(*world) : nullptr;
    // No match, no world, or a world that is not a playable level answers true, so a missing level
    // never fails the application.
    if (!level)
        return true;
    const int32_t* applied = m_settings.GetApplied();
    // With nothing applied yet, every word counts as changed, so the first application builds both
    // effects. If only SettingSkyQuality differs, the weather is remade and the ground objects are
    // left alone.
    auto changed = [&](std::initializer_list<int> words) {
        for (int w : words)
            if (!m_settings.IsApplied() || applied[w] != values[w])
                return true;
        return false;
    };
    if (changed({SettingGroundObjects, SettingBendingGrass}))
        level->ApplyGroundObjectSettings(values[SettingGroundObjects], values[SettingBendingGrass]);
    // Only the weather's result can fail the step; remaking the ground objects reports nothing.
    if (changed({SettingDayNightFX, SettingSkyQuality, SettingWeatherFX}))
        return level->ApplyWeatherSettings(values[SettingDayNightFX], values[SettingSkyQuality],
                                           values[SettingWeatherFX]);
    return true;
}

int CSettingsAndMusic::ApplyGammaSetting(const CGameSettings& settings) {
    return m_settings.ApplyGamma(m_services, settings);
}

int CSettingsAndMusic::ApplyVolumeSetting(const CGameSettings& settings) {
    return m_settings.ApplyVolume(settings);
}

int CSettingsAndMusic::ApplyStoredSetting(const CGameSettings& settings) {
    return m_settings.ApplyStored(settings);
}

CSndfx* CSettingsAndMusic::Sound() const {
    return m_services ? m_services->sndfx : nullptr;
}

int CSettingsAndMusic::IsMusicPlaying() const {
    return m_music.IsPlaying(Sound());
}

void CSettingsAndMusic::PlayMusicStream(float dt) {
    // Playback uses the applied music volume, not the value being edited.
    m_music.Play(Sound(), dt, m_settings.GetApplied()[SettingMusicVol]);
}

int CSettingsAndMusic::SetMusicStreamFile(const char* file) {
    return m_music.SetNextFile(m_services ? m_services->disk : nullptr, file);
}

void CSettingsAndMusic::StopMusicStream(int fade) {
    m_music.Stop(Sound(), fade);
}
