#pragma once
// The shell's side of the screens' seam (screens/ShellServices.h): the numbered
// game commands, the match controller, the player profiles, the settings, the
// pause, the playback controls, the trophy export and the main loop's requests,
// handed to the UI manager at start-up.
#include "screens/ShellServices.h"

class CShellScreenServices : public CShellServices {
public:
    int ExecuteCommand(GameCommand command, const char* argument) override;
    CHunterEngine* GetMatch() override;
    int IsMatchActive() override;
    const char* GetVersionText() override;
    std::vector<CPlayerProfile>& GetProfiles() override;
    int GetSelectedProfileIndex() override;
    void SelectProfile(int index) override;
    CGameSettings* GetSettings() override;
    int ApplySettings(CGameSettings& settings) override;
    int ApplyGamma(const CGameSettings& settings) override;
    int ApplyVolume(const CGameSettings& settings) override;
    int ApplyMusicVolume(const CGameSettings& settings) override;
    CLoadingListener* GetLoadingListener() override;
    int SetMusicStreamFile(const char* file) override;
    void StopMusicStream() override;
    int IsGamePaused() override;
    int SetGamePaused(int on) override;
    int GetPlaybackView() override;
    void SetPlaybackView(int view) override;
    int GetPlaybackSpeed() override;
    void SetPlaybackSpeed(int speed) override;
    int ExportTrophy(const std::string& playerName, const TrophyRecord& trophy,
                     const char* path) override;
    void RequestHosting() override;
    bool TakeConnectRequest(std::string* address) override;
    void SetGameKeys(int on) override;
    void SetListenerEnabled(int on) override;
    CObservationCamera* GetObservationCamera() override;
};
