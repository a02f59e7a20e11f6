#pragma once
// CSettingsAndMusic: the shell's side of the game settings and the music. It
// applies the settings to the engine (CSettingsApplier: sound output, video mode,
// mixer volume, gamma), remakes the running level's ground cover and weather
// when their settings changed, and plays the streamed music (CMusicStream) at the
// applied music volume. Start-up makes one beside the match controller and hands
// the controller its applier (CHunterEngine::SetAppliedSettings), through which
// the match reads the applied values; the main loop plays the music each frame.
#include <cstdint>
#include <string>

#include "shell/MusicStream.h"
#include "shell/SettingsApplier.h"

class CGameSettings;
class CHunterEngine;
struct CServices;

class CSettingsAndMusic {
public:
    // `services` (may be null) is the engine's block; `match` (may be null) is the
    // controller whose level follows the settings. Both outlive this object's
    // calls; its destructor touches neither but the services.
    CSettingsAndMusic(CServices* services, CHunterEngine* match)
        : m_services(services), m_match(match) {}
    // Stops the music at once.
    ~CSettingsAndMusic();
    CSettingsAndMusic(const CSettingsAndMusic&) = delete;
    CSettingsAndMusic& operator=(const CSettingsAndMusic&) = delete;

    // Applies the game settings to the engine and the running level, comparing
    // with the copy applied last; listener (may be null) follows the steps. 1 on
    // success, 0 when a step failed (the level's weather could not be made again,
    // say): the listener then ends with failure and the values stay unapplied.
    int ApplySettings(CGameSettings& settings, CGameSettings* listener);
    // The settings screens' single-value handlers; each answers 1.
    int ApplyGammaSetting(const CGameSettings& settings);
    int ApplyVolumeSetting(const CGameSettings& settings);
    int ApplyStoredSetting(const CGameSettings& settings);
    int IsSettingsApplied() const { return m_settings.IsApplied(); }
    const int32_t* GetAppliedSettings() const { return m_settings.GetApplied(); }
    // What the match reads of the applied settings.
    const CSettingsApplier& Applier() const { return m_settings; }

    // Streamed music: once per frame; the next file to cross-fade to (answers
    // whether the file exists); stop with a fade-out or at once.
    void PlayMusicStream(float dt);
    int SetMusicStreamFile(const char* file);
    void StopMusicStream(int fade);
    const std::string& GetMusicFile() const { return m_music.GetFile(); }
    int IsMusicPlaying() const;

private:
    CSndfx* Sound() const;
    // The level's share of an application (CSettingsApplier::LevelStep): its
    // ground cover and weather are made again with `values` where they changed;
    // false when the weather cannot be.
    bool RemakeLevelEffects(const int32_t* values);

    CServices* m_services;
    CHunterEngine* m_match;
    CSettingsApplier m_settings;
    CMusicStream m_music;
};
