#include "shell/SettingsAndMusic.h"

#include <algorithm>
#include <initializer_list>

#include "common/GameSettings.h"
#include "engine/Zelvo.h"
#include "match/HunterEngine.h"
#include "world/PlayableLevel.h"

CSettingsAndMusic::~CSettingsAndMusic() {
    m_music.StopNow(Sound());
}

int CSettingsAndMusic::ApplySettings(CGameSettings& settings, CGameSettings* listener) {
    int before[SettingsCount];
    std::copy(m_settings.GetApplied(), m_settings.GetApplied() + SettingsCount, before);
    const int wasApplied = m_settings.IsApplied();
    if (!m_settings.Apply(m_services, settings, listener))
        return 0;
    return RemakeLevelEffects(before, wasApplied);
}

// A level agent follows the applied "Terrain Detail" on its own; the level's
// ground cover and weather are made again when their settings changed.
int CSettingsAndMusic::RemakeLevelEffects(const int32_t* before, int wasApplied) {
    CLevelResource* world = m_match ? m_match->GetWorld() : nullptr;
    CPlayableLevel* level = world ? CPlayableLevel::Of(*world) : nullptr;
    if (!level)
        return 1;
    const int32_t* now = m_settings.GetApplied();
    auto changed = [&](std::initializer_list<int> words) {
        for (int w : words)
            if (!wasApplied || before[w] != now[w])
                return true;
        return false;
    };
    if (changed({SettingGroundObjects, SettingBendingGrass}))
        level->ApplyGroundObjectSettings();
    if (changed({SettingDayNightFX, SettingSkyQuality, SettingWeatherFX}))
        return level->ApplyWeatherSettings();
    return 1;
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
    m_music.Play(Sound(), dt, m_settings.GetApplied()[SettingMusicVol]);
}

int CSettingsAndMusic::SetMusicStreamFile(const char* file) {
    return m_music.SetNextFile(m_services ? m_services->disk : nullptr, file);
}

void CSettingsAndMusic::StopMusicStream(int fade) {
    m_music.Stop(Sound(), fade);
}
