#pragma once
// CHunterEngine: the one match controller. It runs at most one match at a time in
// one of the run modes below, owns the match's local peer and the profile
// database, and is where every subsystem reaches the running match.
//
// What stands here is the controller's life outside a match: construction and
// Reset, Setup (publishes the engine and this controller in the program's
// globals), Init (creates the profile database and loads every profile kind with
// progress), Release, the per-frame Update and Draw (nothing to do while no match
// runs) and the control and input readers. The game settings are applied by its
// CSettingsApplier and the music played by its CMusicStream; the controller only
// forwards to them. The match starters, the local peer and the agents extend it.
#include <cstdint>
#include <memory>
#include <string>

#include "common/ControlBinding.h"
#include "common/GameSettings.h"
#include "match/MusicStream.h"
#include "match/SettingsApplier.h"

class CLocalPeer;
class CZelvo;
struct CServices;
class CDatabase;
class CLoadingListener;
class CEngineResourceLoader;
class CMatchEventListener;
class CSndfx;

enum RunMode : int {
    RunModeSinglePlayer = 0,
    RunModeHost = 1,       // host with a local player
    RunModeDedicated = 2,  // host without a local player
    RunModeClient = 3,
    RunModePlayback = 4,
    RunModeWildlife = 5,
    RunModeNone = 6,  // no match
};

// The exit reason that means "none set yet" (reasons 0-18 end a match).
constexpr int kExitReasonNone = 19;

// The start-up network settings record handed to Setup.
struct NetworkSettings {
    int32_t port = 0;
    float gravity = 0.0f;  // the physics world's gravity is this value x 10
};
// Fills the defaults: port 23456 and 10.0 (start-up then sets the port to 23457).
void InitNetworkSettings(NetworkSettings* settings);

// The value of game control `control` from a table of 29 bindings: fixed controls
// answer the low 16 bits of the binding's first word; every other control the sum
// of its two inputs read through the listener (an input code below 0 counts 0),
// kept within the 16-bit range. 0 without bindings, without a listener or for a
// control outside 0-28.
int16_t ReadControlValue(const ControlBinding* bindings, CMatchEventListener* listener,
                         int control);

class CHunterEngine {
public:
    CHunterEngine();
    virtual ~CHunterEngine();
    CHunterEngine(const CHunterEngine&) = delete;
    CHunterEngine& operator=(const CHunterEngine&) = delete;

    // Back to no match: no local peer, no database, no listeners, run mode none, no
    // game, clocks 0, not recording or playing back, exit reason none, music idle.
    // The applied settings and the applied-once flag stay.
    void Reset();
    // Release first; keeps the network settings, the engine, the title and the
    // version; publishes the engine handle, its services block and this controller
    // in the program's globals. Answers 1 (0 for a null engine).
    int Setup(CZelvo* engine, const char* title, const char* version,
              const NetworkSettings& settings);
    // Ends any match, releases the keep-alive sound, deletes the database, Reset,
    // stops the music at once and clears the controller's global (when it is this).
    void Release();
    // Creates the profile database and loads the five profile kinds in order with
    // `productTag` as filter name; progress (may be null) follows the loading.
    // 1 when all five kinds loaded, else 0.
    int Init(const char* productTag, CLoadingListener* progress);

    // Per frame. Nothing while no match runs (run mode none).
    void Update(float dt);
    void Draw();

    // Applies the game settings to the engine (sound output, video mode, mixer
    // volume, gamma), comparing with the copy applied last; listener (may be null)
    // follows the steps. 1 on success, 0 when a step failed.
    int ApplySettings(CGameSettings& settings, CGameSettings* listener);
    // The settings screens' single-value handlers; each answers 1.
    int ApplyGammaSetting(const CGameSettings& settings);
    int ApplyVolumeSetting(const CGameSettings& settings);
    int ApplyStoredSetting(const CGameSettings& settings);
    int IsSettingsApplied() const { return m_settings.IsApplied(); }
    const int32_t* GetAppliedSettings() const { return m_settings.GetApplied(); }

    // Streamed music: once per frame; the next file to cross-fade to (answers
    // whether the file exists); stop with a fade-out or at once.
    void PlayMusicStream(float dt);
    int SetMusicStreamFile(const char* file);
    void StopMusicStream(int fade);
    const std::string& GetMusicFile() const { return m_music.GetFile(); }
    int IsMusicPlaying() const;

    // Control readers (the movable agents read them every frame): 0 without
    // control bindings or without an event listener.
    int16_t GetControlValue(int control) const;
    int16_t GetInputValue(int input) const;

    int GetRunMode() const { return m_runMode; }
    // Non-zero while a level runs in the match.
    int IsGameStarted() const { return m_gameStarted; }
    // Non-zero while the running game is being recorded.
    int IsRecording() const { return m_recording; }
    int IsPlayingBack() const { return m_playingBack; }
    // The match's local peer; null when no match exists.
    CLocalPeer* GetLocalPeer() const { return m_localPeer; }
    // The profile database made by Init; null before it and after Release.
    CDatabase* GetDatabase() const { return m_database.get(); }
    // Seconds of the current frame, and the engine time taken once per frame.
    float GetFrameTime() const { return m_frameTime; }
    float GetGameTime() const { return m_engineTime; }
    float GetMatchClock() const { return m_matchClock; }
    int GetExitReason() const { return m_exitReason; }
    int GetNetworkPort() const { return m_networkPort; }
    float GetGravitySetting() const { return m_gravity; }
    const std::string& GetGameTitle() const { return m_gameTitle; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetProductTag() const { return m_productTag; }
    CMatchEventListener* GetEventListener() const { return m_eventListener; }

    // Whether this build of the controller can start matches (single, hosted,
    // joined, observation, playback). False until the match starters, the local
    // peer and the agents exist; the shell uses it to tell an operator so.
    static bool HasMatchStarters() { return false; }

    // Sends a chat line of the local player (the match agent's server message on a
    // dedicated server). The text is data, never a format. 0 when no agent of the
    // match can carry it.
    int SendChat(const char* text);

private:
    CServices* Services() const;
    CSndfx* Sound() const;

    // Kept across Reset.
    CSettingsApplier m_settings;
    int32_t m_networkPort = 0;
    float m_gravity = 0.0f;
    CZelvo* m_engine = nullptr;
    std::string m_gameTitle;
    std::string m_version;
    std::string m_productTag;

    // Reset.
    CLocalPeer* m_localPeer = nullptr;
    std::unique_ptr<CDatabase> m_database;
    std::unique_ptr<CEngineResourceLoader> m_resourceLoader;
    CMatchEventListener* m_eventListener = nullptr;
    CLoadingListener* m_loadingListener = nullptr;
    const ControlBinding* m_controlBindings = nullptr;
    int m_runMode = RunModeNone;
    int m_gameStarted = 0;
    float m_frameTime = 0.0f;
    float m_matchClock = 0.0f;
    float m_previousMatchClock = 0.0f;
    float m_engineTime = 0.0f;
    int m_recording = 0;
    int m_playingBack = 0;
    int m_exitReason = kExitReasonNone;

    CMusicStream m_music;
};

// The program's match controller; null before start-up makes it and after shutdown.
CHunterEngine* GetHunterEngine();
void SetHunterEngine(CHunterEngine* engine);
