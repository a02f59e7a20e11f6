#pragma once
// CHunterEngine: the one match controller. It runs at most one match at a time in
// one of the run modes below, owns the match's local peer (which owns the agents),
// its physics world and the profile database, and is where every subsystem
// reaches the running match.
//
// A match starts through one of the starters (single-player, hosted or dedicated,
// joined, wildlife observation), which report a failure to the game-event listener
// with an exit reason; a running match ends from inside through SetPhase(reason):
// the first reason set sticks and the next Update stops the match with it.
// Inside a match, games follow one another: CreateLevelAgent starts one (the
// level and its animals), LeaveMatch ends it (the scene agents go; the match and
// player agents stay).
//
// Clocks: the frame time is the frame's seconds; the match clock (the sum of the
// frame times since the controller was reset) and the game time (the engine
// clock, taken once a frame) are doubles counted from a start point taken when
// the process starts, so weeks of running never cost them their precision.
//
// The implementation is split by theme: HunterEngine.cpp (life, frame, controls,
// settings and music), HunterEngineStart.cpp (the starters and the stop),
// HunterEngineGame.cpp (games, hunters, spectators), HunterEngineServer.cpp
// (publishing, accepting, searching), HunterEngineRequests.cpp (requests,
// votes, chat, cheats, kills) and HunterEngineRecording.cpp (recordings and
// playbacks).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "common/ControlBinding.h"
#include "common/GameSettings.h"
#include "match/MatchRecords.h"
#include "match/MusicStream.h"
#include "match/SettingsApplier.h"

class CAgent;
class CDatabase;
class CEngineInterface;
class CEngineResourceLoader;
class CFPSPhysics;
class CHunterInitData;
class CLevelAgent;
class CLevelResource;
class CLoadingListener;
class CLocalPeer;
class CMatchAgent;
class CMatchContext;
class CMatchEventListener;
class CMatchResource;
class CNetworkPeerFactory;
class CPlayerInitData;
class CRemotePeer;
class CRemoteRecordingPeer;
struct CWeatherFrame;
class CSpectatorInitData;
class CSndfx;
class CZelvo;
class HuntRulesBlock;
class ObservationRulesBlock;
class ProfileParameterBlock;
struct CKillRecord;
struct CServices;

// The start-up network settings record handed to Setup.
struct NetworkSettings {
    int32_t port = 0;
    float gravity = 0.0f;  // the physics world's gravity is this value x 10
};
// Fills the defaults: port 23456 and 10.0 (start-up then sets the port to 23457).
void InitNetworkSettings(NetworkSettings* settings);

// Where and how a client joins: the server's address (with or without ":port")
// and the match's password.
struct CJoinSettings {
    std::string address;
    std::string password;
};

// The value of game control `control` from a table of 29 bindings: fixed controls
// answer the low 16 bits of the binding's first word; every other control the sum
// of its two inputs read through the listener (an input code below 0 counts 0),
// kept within the 16-bit range. 0 without bindings, without a listener or for a
// control outside 0-28.
int16_t ReadControlValue(const ControlBinding* bindings, CMatchEventListener* listener,
                         int control);

class CHunterEngine {
public:
    // Makes the agents the controller creates (match, player, level, hunter,
    // spectator); the agent factory's CreateAgent unless a test gives its own.
    using AgentMaker = std::function<std::unique_ptr<CAgent>(int kind)>;
    // The pending request's type when none waits.
    static constexpr int32_t kNoRequest = CVoteMessage::kTypeCount;
    static constexpr double kClientWaitSeconds = 4.0;
    static constexpr int kWorkBufferBytes = 16384;
    static constexpr int kJoinBufferBytes = 2048;
    static constexpr int kAddressBytes = 260;
    static constexpr int kConnectionDataBytes = 512;

    CHunterEngine();
    virtual ~CHunterEngine();
    CHunterEngine(const CHunterEngine&) = delete;
    CHunterEngine& operator=(const CHunterEngine&) = delete;

    // Back to no match: no local peer, database, physics or world, no listeners,
    // run mode none, no game, clocks 0, not recording or playing back, no search,
    // exit reason none, no request, no cheats, music idle. The applied settings,
    // the applied-once flag and the work buffer stay.
    void Reset();
    // Release first; keeps the network settings, the engine, the title and the
    // version; publishes the engine handle, its services block, this controller
    // and its agent context in the program's globals. Answers 1 (0 for a null
    // engine).
    int Setup(CZelvo* engine, const char* title, const char* version,
              const NetworkSettings& settings);
    // Ends any match, releases the keep-alive sound, deletes the database, frees
    // the work buffer, Reset, stops the music at once and clears the controller's
    // globals (when they are this one's).
    void Release();
    // Creates the profile database and loads the five profile kinds in order with
    // `productTag` as filter name; progress (may be null) follows the loading.
    // 1 when all five kinds loaded, else 0.
    int Init(const char* productTag, CLoadingListener* progress);

    // ---- match starters: 1 when the match started; otherwise the listener heard
    // OnMatchEnded with the reason (15 no player, 14 a dedicated server with a
    // player, 10 no connection, 16 anything else) and the run mode is none.
    int StartSinglePlayer(const CPlayerInitData* player, const HuntRulesBlock& rules,
                          CMatchEventListener* listener, CLoadingListener* loading);
    // player null for a dedicated server (the parameters' "Dedicated Server").
    int StartHosted(const CPlayerInitData* player, const ProfileParameterBlock& parameters,
                    CMatchEventListener* listener, CLoadingListener* loading);
    int JoinServer(const CPlayerInitData* player, const CJoinSettings& connection,
                   CMatchEventListener* listener, CLoadingListener* loading);
    int StartObservation(const ObservationRulesBlock& rules, CMatchEventListener* listener,
                         CLoadingListener* loading);
    // Ends the match with that exit reason (reported once to the listener of a
    // match that ran).
    void StopSession(int reason);
    // The first reason set since the match started sticks; 19 re-arms.
    void SetPhase(int reason);

    // Per frame. Nothing while no match runs (run mode none).
    void Update(float dt);
    void Draw();

    // ---- games inside a match
    // Starts a game on the match's Location: the match agent's clock, the level
    // agent with its animals and bottles. 0 (the match stopped with the reason)
    // on failure, 0 at once while a game runs.
    int CreateLevelAgent();
    // A host with clients waits 4 s for them (network passes every 200 ms);
    // 0 when the listener cancels.
    int WaitForClients();
    // The local player's hunter (replacing an earlier one) or spectator. 0 when it
    // cannot be made (the match stopped with 16), or in a dedicated, playback or
    // wildlife match (hunters only).
    int CreateHunterAgent(const ControlBinding* bindings, const CHunterInitData& hunter);
    int CreateSpectatorAgent(const ControlBinding* bindings, const CSpectatorInitData& data);
    // Ends the running game (nothing without one): cheats and kicks forgotten, the
    // match agent posts the results, a recording is discarded, a playback ends, the
    // scene agents go.
    void LeaveMatch(int reason, int flag);

    // ---- recordings and playbacks (the recording peer, id 9999999)
    // Starts recording the running game into a file below "Rec\". 0 while a
    // recording runs, without a game, or when the file cannot be started.
    int StartRecording(const char* fileName);
    // Ends the recording: save 1 writes the file, 0 discards it. Nothing while none
    // runs.
    void StopRecording(int save);
    // Plays back a recording below "Rec\" as a match of its own (run mode playback).
    // 1 when it plays (a recording of one frame has played when this answers);
    // otherwise the listener heard why (18 for a file that cannot be played, 16
    // when memory is short) or the playback's first step failed (the next Update
    // ends it with 18).
    int StartPlayback(const char* fileName, CMatchEventListener* listener,
                      CLoadingListener* loading);
    // The summary of a recording below "Rec\" (its version and texts checked); 1 on
    // success.
    int ReadRecordingInfo(const char* fileName, RecordingHeader* header);
    // Seconds played back since the first frame; -1.0 while not playing back.
    float GetPlaybackTime() const;

    // ---- the hosted match on the network
    // Publishes the match's server information (name, version, level, game type,
    // players, password flag). 0 without a match agent or when it cannot be
    // published.
    int UpdateServerInfo();
    // Takes the connections waiting at the server object (at most Max Players a
    // frame): each becomes a remote peer that admits or refuses its client.
    void AcceptConnections();
    // Searches the LAN (null or empty address) or one address for servers.
    int StartNetworkSearch(const char* address);
    // 1 when a search was running.
    int StopNetworkSearch();
    // The next server found: 1 with entry filled (its address, ping -1).
    int ReadFoundServer(ServerInfoRecord* entry);
    int IsSearchRunning() const { return m_searchRunning; }
    const ServerInfoRecord& GetServerInfo() const { return m_serverInfo; }
    // The remote peers of network play (made by the peer protocol); null: none.
    void SetNetworkPeerFactory(CNetworkPeerFactory* factory) { m_peerFactory = factory; }

    // ---- requests, votes, chat, cheats and kills
    // Copies a request to be carried out in the next Update (a passed vote).
    void SetPendingRequest(const CVoteMessage& request);
    const CVoteMessage& GetPendingRequest() const { return m_pendingRequest; }
    void DispatchPendingRequest();
    int ChangeMap(const char* mapName, int season);
    int SetTimeLimit(int minutes);
    int ChangeGameType(int gameType);
    int KickPlayer(const CObjectRef& player);
    int BanPlayer(const CObjectRef& player);
    int CallVote(const CVoteMessage& request);
    int CastVote(int yes);
    int GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft);
    // Sends a chat line of the local player (the match agent's server message on a
    // dedicated server). The text is data, never a format. 0 when no agent of the
    // match can carry it.
    int SendChat(const char* text);
    // Cheats 0 ("Super GPS") and 1 ("No Fear Animals"): single-player games only.
    int EnableCheat(int n);
    void ClearCheats();
    int IsCheatEnabled(int n) const;
    int IsCheatUsed() const { return m_cheatUsed; }
    // The local hunter took a trophy.
    void OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy);
    // An animal died from a shot: the shooter hears of it; the kill may be logged.
    void ReportAnimalKilled(CAgent* animal, const CKillRecord& record);
    // The match agent's day (or time limit) ran out.
    void SignalEndOfDay() { m_endOfDay = 1; }

    // ---- settings and music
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

    // ---- what the program reads of the match
    int GetRunMode() const { return m_runMode; }
    // Non-zero while a level runs in the match: on a deciding side between
    // CreateLevelAgent and LeaveMatch, on a client while the host's level agent is
    // here.
    int IsGameStarted() const;
    // Non-zero while a recording peer records the game.
    int IsRecording() const;
    // The file the running recording goes to; empty while none runs.
    std::string GetRecordingFileName() const;
    int IsPlayingBack() const { return m_playingBack; }
    // The match's local peer; null when no match exists.
    CLocalPeer* GetLocalPeer() const { return m_localPeer.get(); }
    // The local peer's match and level agents; null without them.
    CMatchAgent* GetMatchAgent() const;
    CLevelAgent* GetLevelAgent() const;
    // The level of the running game; null while none stands.
    CLevelResource* GetWorld() const { return m_world; }
    CFPSPhysics* GetPhysics() const { return m_physics.get(); }
    // The profile database made by Init; null before it and after Release.
    CDatabase* GetDatabase() const { return m_database.get(); }
    float GetFrameTime() const { return m_frameTime; }
    // The game time taken this frame: engine seconds since the running match
    // started (its starter's call), in double precision.
    double GetGameTime() const { return m_engineTime; }
    double GetMatchClock() const { return m_matchClock; }
    int GetExitReason() const { return m_exitReason; }
    int GetNetworkPort() const { return m_networkPort; }
    float GetGravitySetting() const { return m_gravity; }
    const std::string& GetGameTitle() const { return m_gameTitle; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetProductTag() const { return m_productTag; }
    CMatchEventListener* GetEventListener() const { return m_eventListener; }
    CLoadingListener* GetLoadingListener() const { return m_loadingListener; }
    std::vector<std::string>& GetBannedList() { return m_bannedList; }
    std::vector<std::string>& GetKickedList() { return m_kickedList; }
    const RecordingHeader& GetRecordingHeader() const { return m_recordingHeader; }
    CServices* Services() const;
    // The engine interface object; null without an engine.
    CEngineInterface* Engine() const;

    // ---- what the agent context needs
    // The level of a game stands: it is the match's world from now on.
    void OnLevelReady(CLevelResource& level);
    void SetAgentMaker(AgentMaker maker) { m_agentMaker = std::move(maker); }
    std::unique_ptr<CAgent> MakeAgent(int kind) const;
    // The match agent's weather, wind, day and clock as the level's weather reads
    // them this frame (world/WeatherEffects.h).
    CWeatherFrame WeatherFrame() const;

private:
    CSndfx* Sound() const;
    // The start every starter shares: the last match stopped, a new physics world.
    bool PrepareStart(CMatchEventListener* listener, CLoadingListener* loading);
    bool PreparePhysics();
    // Fails a start: the listener hears the reason; answers 0.
    int FailStart(int reason);
    // The match agent from its parameters record, registered with the peer.
    bool CreateMatchAgent(CMatchResource& record);
    bool CreatePlayerAgent(const CPlayerInitData& player);
    bool CreateLocalPeer(int32_t id, int authority, int networked);
    int StartServerObject(int port, int localOnly);
    int FailGame(int reason, const char* line);
    int CreateLevel(const std::string& location);
    int CreateMovableLocal(int kind, const CSerializable& data, const char* name);
    void RunGameChecks();
    void AcceptOne(int id, int length, const char* address);
    // The registered recording (or playback) peer; null without one.
    CRemoteRecordingPeer* FindRecordingPeer() const;
    // A recording that ended on its own (a frame it could not write) is removed.
    void DropEndedRecording();
    bool ReadyWorkBuffer();

    // Kept across Reset.
    CSettingsApplier m_settings;
    int32_t m_networkPort = 0;
    float m_gravity = 0.0f;
    CZelvo* m_engine = nullptr;
    std::string m_gameTitle;
    std::string m_version;
    std::string m_productTag;
    std::unique_ptr<uint8_t[]> m_workBuffer;
    std::unique_ptr<CMatchContext> m_context;
    AgentMaker m_agentMaker;
    CNetworkPeerFactory* m_peerFactory = nullptr;

    // Reset.
    std::unique_ptr<CLocalPeer> m_localPeer;
    std::unique_ptr<CDatabase> m_database;
    std::unique_ptr<CEngineResourceLoader> m_resourceLoader;
    std::unique_ptr<CFPSPhysics> m_physics;
    CLevelResource* m_world = nullptr;
    CMatchEventListener* m_eventListener = nullptr;
    CLoadingListener* m_loadingListener = nullptr;
    const ControlBinding* m_controlBindings = nullptr;
    std::vector<ControlBinding> m_controlCopy;
    int m_runMode = RunModeNone;
    int m_gameStarted = 0;
    float m_frameTime = 0.0f;
    double m_matchClock = 0.0;
    double m_previousMatchClock = 0.0;
    double m_engineTime = 0.0;
    double m_matchStartTime = 0.0;
    int m_recording = 0;
    int m_playingBack = 0;
    RecordingHeader m_recordingHeader;
    int m_searchRunning = 0;
    uint8_t m_connectionData[kConnectionDataBytes] = {};
    std::vector<std::string> m_bannedList;
    std::vector<std::string> m_kickedList;
    int m_exitReason = kExitReasonNone;
    int m_endOfDay = 0;
    int m_localEvent = 0;
    CVoteMessage m_pendingRequest;
    ServerInfoRecord m_serverInfo;
    int m_cheatUsed = 0;
    int m_cheats[2] = {};

    CMusicStream m_music;
};

