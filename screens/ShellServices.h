#pragma once
// CShellServices: what the screens need of the program that runs them. The shell
// implements it (shell/ShellScreenServices.h) and hands it to the UI manager at
// start-up; the screens reach it through UIManager::Services() and never include
// the shell. Tests give the UI manager a stand-in of their own.
//
// What a screen changes in the match goes through the numbered game commands and
// the requests below (the few things the in-game screens ask of the local
// player's hunter or spectator, carried out on the match this interface gives);
// what it reads of the match it reads through the player view the UI manager
// makes of that match (UIManager::Player(), match/PlayerView.h). The player profiles, the
// settings, the pause, the playback controls, the trophy export, the pending
// requests of the main loop and the settings and music calls of the match are
// the shell's, reached here.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "screens/GameCommand.h"

class CFPSBody;
class CGameSettings;
class CHunterAgent;
class CHunterEngine;
class CObservationCamera;
class CLoadingListener;
class CPlayerProfile;
struct TrophyRecord;

class CShellServices {
public:
    virtual ~CShellServices() = default;

    // ---- the numbered game commands (screens/GameCommand.h)
    // Runs the command with a copy of `argument` (null for none); the command's
    // answer (non-zero for success).
    virtual int ExecuteCommand(GameCommand command, const char* argument) = 0;

    // ---- the match
    // The match controller, or null while there is none: the UI manager's player
    // view reads it, the requests below act on it.
    virtual CHunterEngine* GetMatch() = 0;
    // Set while a match is connected or being connected (the join page starts no
    // search while it is set).
    virtual int IsMatchActive() = 0;
    // The program's version text ("1.0").
    virtual const char* GetVersionText() = 0;

    // ---- the player profiles
    virtual std::vector<CPlayerProfile>& GetProfiles() = 0;
    // The selected index, -1 for none.
    virtual int GetSelectedProfileIndex() = 0;
    // Makes profile `index` the selected one (its flag set, every other's cleared);
    // an index outside the list is ignored.
    virtual void SelectProfile(int index) = 0;
    // The selected profile, or null.
    CPlayerProfile* GetSelectedProfile();

    // ---- the settings
    // The settings object (31 values), or null.
    virtual CGameSettings* GetSettings() = 0;
    // Applies the video and sound settings of `settings` (with the engine's own
    // fades and progress); non-zero on success.
    virtual int ApplySettings(CGameSettings& settings) = 0;
    // Gamma = value / 200 + 0.25; non-zero on success.
    virtual int ApplyGamma(const CGameSettings& settings) = 0;
    // Master volume = value / 100; non-zero on success.
    virtual int ApplyVolume(const CGameSettings& settings) = 0;
    // Stores the music volume; answers 1.
    virtual int ApplyMusicVolume(const CGameSettings& settings) = 0;
    // The loading-progress object of the shell (begin, progress, done), which
    // shows the loading screen.
    virtual CLoadingListener* GetLoadingListener() = 0;

    // ---- music
    // When the file exists, makes it the next streamed music; non-zero then.
    virtual int SetMusicStreamFile(const char* file) = 0;
    virtual void StopMusicStream() = 0;

    // ---- the game pause and the playback controls
    virtual int IsGamePaused() = 0;
    // Accepted (1) only while a game runs in a single-player, playback or wildlife
    // match; otherwise the pause is cleared and the answer is 0.
    virtual int SetGamePaused(int on) = 0;
    // The playback view (0, 1, 3, 4) and speed (0 normal, 1 slow, 2 fast, 3 stopped).
    virtual int GetPlaybackView() = 0;
    virtual void SetPlaybackView(int view) = 0;
    virtual int GetPlaybackSpeed() = 0;
    virtual void SetPlaybackSpeed(int speed) = 0;

    // ---- files
    // Writes the export file of a trophy at path ("Trophies\<name>.qrt"); 1 when
    // it was written whole, 0 otherwise (nothing partial is left).
    virtual int ExportTrophy(const std::string& playerName, const TrophyRecord& trophy,
                             const char* path) = 0;

    // ---- requests to the main loop
    // The start-hosting request: the main loop runs MatchHost once at its next
    // frame.
    virtual void RequestHosting() = 0;
    // The connect request given at start-up ("-Connect:"): answers it once (true
    // with the address), then false.
    virtual bool TakeConnectRequest(std::string* address) = 0;

    // ---- the interface's requests of the running match: the local player's
    // hunter and spectator, the level's weather (each does nothing without a
    // match, or without the hunter or spectator it is for)
    // The hunter plays his taunt `index`.
    void PlayTaunt(int index);
    // The hunter's intro ends (Escape during it).
    void EndHuntIntro();
    // The hunter's camera goes to `mode` (CHunterCamera's modes).
    void SetHunterCameraMode(int mode);
    // The hunter's gesture request (his taunt key), read by the in-game screen,
    // is taken away.
    void ClearGestureRequest();
    // Every control value of the hunter, this frame's and the last, = value.
    void SetHunterControls(int value);
    // The spectator's body moves to position, and turns to pitch and heading.
    void PlaceSpectator(const vec3& position);
    void TurnSpectator(float pitch, float heading);
    // The running level's weather is heard at `value` (0..1).
    void SetWeatherLevelValue(float value);
    // The local player's hunter or spectator is driven by the selected profile's
    // key bindings from its next frame on (a key rebound during a game acts at
    // once).
    void UseSelectedControls();

    // ---- the in-game screen
    // The game-event listener's game keys (off while an in-game dialog is open)
    // and its enabled flag (off while the chat input is open): while either is
    // off the game reads no key.
    virtual void SetGameKeys(int on) { (void)on; }
    virtual void SetListenerEnabled(int on) { (void)on; }
    // The wildlife observation camera the main loop drives, or null.
    virtual CObservationCamera* GetObservationCamera() { return nullptr; }

private:
    // The local hunter and the spectator's body the requests are for, or null.
    CHunterAgent* RequestedHunter();
    CFPSBody* RequestedSpectatorBody();
};
