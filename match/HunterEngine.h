#pragma once
// CHunterEngine: the one match controller. It runs at most one match at a time in
// one of the run modes (agents/AgentContext.h), and is where every subsystem
// reaches the running match. It owns the match's state (match/MatchState.h: the
// local peer, which owns the agents, the physics world, the profile database, the
// listeners and the clocks) and the parts that work on it, each with its own
// state:
//   CMatchStarter      starting a match (single-player, hosted or dedicated,
//                      joined, wildlife, playback) and stopping it;
//   CMatchGameFlow     the games inside a match, the local hunter or spectator
//                      and its controls, cheats, trophies and kills;
//   CMatchRecorder     recordings and playbacks;
//   CMatchHosting      the hosted match on the network: its published
//                      information, the clients it takes in, kicks and bans;
//   CMatchRequests     the requests votes and administrators post, votes, chat;
//   CMatchServerSearch the search for servers to join.
// The controller itself keeps the life (Setup, Init, Release), the frame (Update,
// Draw) and the calls the program makes, which forward to the parts.
//
// Clocks: the frame time is the frame's seconds; the match clock (the sum of the
// frame times since the controller was reset) and the game time (the engine
// clock, taken once a frame) are doubles counted from a start point taken when
// the match starts, so weeks of running never cost them their precision.
//
// The game settings and the music are the shell's (shell/SettingsAndMusic.h);
// the match reads the applied settings through the seam the shell hands in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "common/ControlBinding.h"
#include "match/MatchGameFlow.h"
#include "match/MatchHosting.h"
#include "match/MatchRecorder.h"
#include "match/MatchRecords.h"
#include "match/MatchRequests.h"
#include "match/MatchServerSearch.h"
#include "match/MatchStarter.h"
#include "match/MatchState.h"

class CAgent;
class CAppliedSettings;
class CDatabase;
class CEngineInterface;
class CFPSPhysics;
class CHunterAgent;
class CHunterInitData;
class CHunterItemFactory;
class CLevelAgent;
class CLevelResource;
class CLoadingListener;
class CLocalPeer;
class CMatchAgent;
class CMatchContext;
class CMatchEventListener;
class CMovableAgent;
class CNetworkPeerFactory;
class CPlayerInitData;
struct CWeatherFrame;
class CSpectatorInitData;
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

class CHunterEngine {
public:
    using AgentMaker = CMatchState::AgentMaker;
    // The pending request's type when none waits.
    static constexpr int32_t kNoRequest = CMatchRequests::kNoRequest;
    static constexpr double kClientWaitSeconds = CMatchGameFlow::kClientWaitSeconds;
    static constexpr int kWorkBufferBytes = CMatchHosting::kWorkBufferBytes;
    static constexpr int kJoinBufferBytes = CMatchStarter::kJoinBufferBytes;
    static constexpr int kAddressBytes = CMatchStarter::kAddressBytes;
    static constexpr int kConnectionDataBytes = CMatchHosting::kConnectionDataBytes;

    CHunterEngine();
    virtual ~CHunterEngine();
    CHunterEngine(const CHunterEngine&) = delete;
    CHunterEngine& operator=(const CHunterEngine&) = delete;

    // Back to no match: no local peer, database, physics or world, no listeners,
    // run mode none, no game, clocks 0, not recording or playing back, no search,
    // exit reason none, no request, no cheats. The work buffer stays.
    void Reset();
    // Release first; keeps the network settings, the engine, the title and the
    // version; publishes the engine handle, its services block, this controller
    // and its agent context in the program's globals. Answers 1 (0 for a null
    // engine).
    int Setup(CZelvo* engine, const char* title, const char* version,
              const NetworkSettings& settings);
    // Ends any match, deletes the database, frees the work buffer, Reset, and
    // clears the controller's globals (when they are this one's).
    void Release();
    // Creates the profile database and loads the five profile kinds in order with
    // `productTag` as filter name; progress (may be null) follows the loading.
    // 1 when all five kinds loaded, else 0.
    int Init(const char* productTag, CLoadingListener* progress);

    // ---- match starters (CMatchStarter)
    int StartSinglePlayer(const CPlayerInitData* player, const HuntRulesBlock& rules,
                          CMatchEventListener* listener, CLoadingListener* loading) {
        return m_starter.StartSinglePlayer(player, rules, listener, loading);
    }
    int StartHosted(const CPlayerInitData* player, const ProfileParameterBlock& parameters,
                    CMatchEventListener* listener, CLoadingListener* loading) {
        return m_starter.StartHosted(player, parameters, listener, loading);
    }
    int JoinServer(const CPlayerInitData* player, const CJoinSettings& connection,
                   CMatchEventListener* listener, CLoadingListener* loading) {
        return m_starter.JoinServer(player, connection, listener, loading);
    }
    int StartObservation(const ObservationRulesBlock& rules, CMatchEventListener* listener,
                         CLoadingListener* loading) {
        return m_starter.StartObservation(rules, listener, loading);
    }
    int StartPlayback(const char* fileName, CMatchEventListener* listener,
                      CLoadingListener* loading) {
        return m_starter.StartPlayback(fileName, listener, loading);
    }
    void StopSession(ExitReason reason) { m_starter.StopSession(reason); }
    void SetPhase(ExitReason reason) { m_starter.SetPhase(reason); }

    // Per frame. Nothing while no match runs (run mode none).
    void Update(float dt);
    void Draw();

    // ---- games inside a match (CMatchGameFlow)
    int CreateLevelAgent() { return m_game.CreateLevelAgent(); }
    int WaitForClients() { return m_game.WaitForClients(); }
    int CreateHunterAgent(const ControlBinding* bindings, const CHunterInitData& hunter) {
        return m_game.CreateHunterAgent(bindings, hunter);
    }
    int CreateSpectatorAgent(const ControlBinding* bindings, const CSpectatorInitData& data) {
        return m_game.CreateSpectatorAgent(bindings, data);
    }
    void UpdateControlBindings(const ControlBinding* bindings) {
        m_game.UpdateControlBindings(bindings);
    }
    void LeaveMatch(int reason, int flag) { m_game.LeaveMatch(reason, flag); }
    int EnableCheat(int n) { return m_game.EnableCheat(n); }
    void ClearCheats() { m_game.ClearCheats(); }
    int IsCheatEnabled(int n) const { return m_game.IsCheatEnabled(n); }
    int IsCheatUsed() const { return m_game.IsCheatUsed(); }
    void OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) {
        m_game.OnLocalAgentEvent(hunter, trophy);
    }
    void ReportAnimalKilled(CAgent* animal, const CKillRecord& record) {
        m_game.ReportAnimalKilled(animal, record);
    }
    void SignalEndOfDay() { m_game.SignalEndOfDay(); }
    int16_t GetControlValue(int control) const { return m_game.GetControlValue(control); }
    int16_t GetInputValue(int input) const { return m_game.GetInputValue(input); }

    // ---- recordings and playbacks (CMatchRecorder)
    int StartRecording(const char* fileName) { return m_recorder.StartRecording(fileName); }
    void StopRecording(int save) { m_recorder.StopRecording(save); }
    // The game ends while recording: the recording is saved under its name.
    void KeepRecordingAtGameEnd() { m_recorder.KeepRecordingAtGameEnd(); }
    int ReadRecordingInfo(const char* fileName, RecordingHeader* header) {
        return m_recorder.ReadRecordingInfo(fileName, header);
    }
    float GetPlaybackTime() const { return m_recorder.GetPlaybackTime(); }
    int IsRecording() const { return m_recorder.IsRecording(); }
    std::string GetRecordingFileName() const { return m_recorder.GetRecordingFileName(); }
    int IsPlayingBack() const { return m_recorder.IsPlayingBack(); }
    const RecordingHeader& GetRecordingHeader() const { return m_recorder.GetRecordingHeader(); }

    // ---- the hosted match on the network (CMatchHosting, CMatchServerSearch)
    int UpdateServerInfo() { return m_hosting.UpdateServerInfo(); }
    void AcceptConnections() { m_hosting.AcceptConnections(); }
    int KickPlayer(const CObjectRef& player) { return m_hosting.KickPlayer(player); }
    int BanPlayer(const CObjectRef& player) { return m_hosting.BanPlayer(player); }
    const ServerInfoRecord& GetServerInfo() const { return m_hosting.GetServerInfo(); }
    std::vector<std::string>& GetBannedList() { return m_hosting.GetBannedList(); }
    std::vector<std::string>& GetKickedList() { return m_hosting.GetKickedList(); }
    int StartNetworkSearch(const char* address) { return m_search.Start(address); }
    int StopNetworkSearch() { return m_search.Stop(); }
    int ReadFoundServer(ServerInfoRecord* entry) { return m_search.ReadFoundServer(entry); }
    int IsSearchRunning() const { return m_search.IsRunning(); }
    // The remote peers of network play (made by the peer protocol); null: none.
    void SetNetworkPeerFactory(CNetworkPeerFactory* factory) { m_state.peerFactory = factory; }
    // The items of the hunters (made by the item family); null: none.
    void SetItemFactory(CHunterItemFactory* factory) { m_state.itemFactory = factory; }
    CHunterItemFactory* GetItemFactory() const { return m_state.itemFactory; }

    // ---- requests, votes and chat (CMatchRequests)
    void SetPendingRequest(const CVoteMessage& request) { m_requests.SetPendingRequest(request); }
    const CVoteMessage& GetPendingRequest() const { return m_requests.GetPendingRequest(); }
    void DispatchPendingRequest() { m_requests.DispatchPendingRequest(); }
    int ChangeMap(const char* mapName, int season) { return m_requests.ChangeMap(mapName, season); }
    int SetTimeLimit(int minutes) { return m_requests.SetTimeLimit(minutes); }
    int ChangeGameType(int gameType) { return m_requests.ChangeGameType(gameType); }
    int CallVote(const CVoteMessage& request) { return m_requests.CallVote(request); }
    int CastVote(int yes) { return m_requests.CastVote(yes); }
    int GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft) {
        return m_requests.GetCurrentVote(needed, yes, no, secondsLeft);
    }
    int SendChat(const char* text) { return m_requests.SendChat(text); }

    // ---- the applied game settings, which the shell applies (null: none applied)
    void SetAppliedSettings(const CAppliedSettings* settings) { m_appliedSettings = settings; }
    const CAppliedSettings* GetAppliedSettings() const { return m_appliedSettings; }

    // ---- what the program reads of the match
    int GetRunMode() const { return m_state.runMode; }
    // Non-zero while a level runs in the match: on a deciding side between
    // CreateLevelAgent and LeaveMatch, on a client while the host's level agent is
    // here.
    int IsGameStarted() const { return m_state.IsGameStarted(); }
    // The match's local peer; null when no match exists.
    CLocalPeer* GetLocalPeer() const { return m_state.localPeer.get(); }
    // The local player's hunter and spectator as their classes; null without
    // them (what the interface reads of them, match/PlayerView.h, and asks of
    // them go through these).
    CHunterAgent* GetLocalHunterAgent() const;
    CMovableAgent* GetLocalSpectatorAgent() const;
    // The local peer's match and level agents; null without them.
    CMatchAgent* GetMatchAgent() const { return m_state.MatchAgent(); }
    CLevelAgent* GetLevelAgent() const { return m_state.LevelAgent(); }
    // The level of the running game; null while none stands.
    CLevelResource* GetWorld() const { return m_state.world; }
    CFPSPhysics* GetPhysics() const { return m_state.physics.get(); }
    // The profile database made by Init; null before it and after Release.
    CDatabase* GetDatabase() const { return m_state.database.get(); }
    float GetFrameTime() const { return m_state.frameTime; }
    // The game time taken this frame: engine seconds since the running match
    // started (its starter's call), in double precision.
    double GetGameTime() const { return m_state.engineTime; }
    double GetMatchClock() const { return m_state.matchClock; }
    ExitReason GetExitReason() const { return m_starter.GetExitReason(); }
    int GetNetworkPort() const { return m_state.networkPort; }
    float GetGravitySetting() const { return m_state.gravity; }
    const std::string& GetGameTitle() const { return m_state.gameTitle; }
    const std::string& GetVersion() const { return m_state.version; }
    const std::string& GetProductTag() const { return m_state.productTag; }
    CMatchEventListener* GetEventListener() const { return m_state.eventListener; }
    CLoadingListener* GetLoadingListener() const { return m_state.loadingListener; }
    CServices* Services() const { return m_state.Services(); }
    // The engine interface object; null without an engine.
    CEngineInterface* Engine() const { return m_state.Engine(); }

    // The match's debug agent: the one agent whose workings the debug aids show
    // (an animal's path with the TestAnimalPathBuilding tweak); invalid: none.
    // A match starts without one.
    const CObjectRef& GetDebugAgent() const { return m_state.debugAgent; }
    void SetDebugAgent(const CObjectRef& agent) { m_state.debugAgent = agent; }

    // ---- what the agent context needs
    // The level of a game stands: it is the match's world from now on.
    void OnLevelReady(CLevelResource& level) { m_game.OnLevelReady(level); }
    void SetAgentMaker(AgentMaker maker) { m_state.agentMaker = std::move(maker); }
    std::unique_ptr<CAgent> MakeAgent(int kind) const;
    // The match agent's weather, wind, day and clock as the level's weather reads
    // them this frame (world/WeatherEffects.h).
    CWeatherFrame WeatherFrame() const;

private:
    // The match every part works on, and the parts; each part is handed what it
    // needs here (the game flow the starter, which is made after it).
    CMatchState m_state;
    std::unique_ptr<CMatchContext> m_context;
    const CAppliedSettings* m_appliedSettings = nullptr;
    CMatchRecorder m_recorder{m_state, *this};
    CMatchServerSearch m_search{m_state};
    CMatchHosting m_hosting{m_state};
    CMatchGameFlow m_game{m_state, m_recorder, m_hosting, m_starter};
    CMatchRequests m_requests{m_state, m_game, m_hosting};
    CMatchStarter m_starter{m_state, m_game, m_recorder, m_hosting, m_requests};
};
