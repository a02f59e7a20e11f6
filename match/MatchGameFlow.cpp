/*
 * Runs the life of one game inside a match. CreateLevelAgent posts the game start and level name,
 * waits on a host for its clients, and builds the level agent with its animals and bottles. The
 * local hunter or spectator follows, with the player's control bindings copied for input reads.
 * Each frame, RunGameChecks turns the end-of-day and first-trophy flags into LeaveMatch or a
 * session stop. All steps share the CMatchState (peer, physics, world, listener, gameStarted) and
 * report failures through the starter's StopSession.
 */
#include "match/MatchGameFlow.h"

#include <algorithm>
#include <cmath>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/FPSPhysics.h"
#include "agents/HunterInitData.h"
#include "agents/HunterView.h"
#include "agents/KillRecord.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchEventListener.h"
#include "match/MatchHosting.h"
#include "match/MatchParameters.h"
#include "match/MatchRecorder.h"
#include "match/MatchStarter.h"
#include "match/MatchState.h"
#include "match/PlayerAgent.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentRecord.h"
#include "world/PlayableLevel.h"

namespace {

// WaitForClients pumps the network once per step, so the wait runs kClientWaitSeconds*1000/200
// rounds at most.
constexpr int kWaitStepMilliseconds = 200;

const char* const kKillGenderNames[3] = {"Male", "Female", "Fawn"};

// The index is clamped into the table, so a bad gender or zone still logs a name. For example,
// gender 7 with three names reads "Fawn" and -1 reads "Male".
const char* PickKillName(const char* const* names, int count, int index) {
    return names[std::clamp(index, 0, count - 1)];
}

// Null without a database; the tweak checks below then count every tweak as off.
const CGlobalsResource* GameFlowGlobals(const CMatchState& state) {
    return state.database ? static_cast<const CGlobalsResource*>(
                                state.database->GetFirstOfKind(kProfileGlobals))
                          : nullptr;
}

}  // namespace

// Returns 0 without bindings or a listener, or for a control outside the table. Fixed controls
// store a value in primary, and its low 16 bits are returned: 0x10005 gives 5. Bound controls sum
// the listener values of both inputs, skipping negative (unbound) ones, then clamp to int16. For
// example, two axes at 30000 and 10000 give 32767.
int16_t ReadControlValue(const ControlBinding* bindings, CMatchEventListener* listener,
                         int control) {
    if (bindings == nullptr || listener == nullptr || control < 0 || control >= kGameControlCount)
        return 0;
    const ControlBinding& binding = bindings[control];
    if (control >= kFirstFixedControl)
        return static_cast<int16_t>(static_cast<uint32_t>(binding.primary) & 0xFFFFu);
    int sum = 0;
    for (int32_t input : {binding.primary, binding.secondary})
        if (input >= 0)
            sum += listener->IsKeyDown(input);
    return static_cast<int16_t>(std::clamp(sum, -32768, 32767));
}

// Unlike OnMatchStopped, this also drops the kept bindings and clears the cheats.
void CMatchGameFlow::Reset() {
    m_controlBindings = nullptr;
    m_controlCopy.clear();
    m_endOfDay = 0;
    m_localEvent = 0;
    ClearCheats();
}

void CMatchGameFlow::OnMatchStopped() {
    m_endOfDay = 0;
    m_localEvent = 0;
}

// ---- the start of a game

int CMatchGameFlow::FailGame(ExitReason reason, const char* line) {
    // FailGame always returns 0, so a failing step can return its result directly.
    if (line)
        LogGameError(line);
    m_starter.StopSession(reason);
    return 0;
}

int CMatchGameFlow::CreateLevelAgent() {
    // A call while a game is marked started returns 0 and posts nothing.
    if (m_state.gameStarted)
        return 0;
    m_state.gameStarted = 1;
    CMatchAgent* match = m_state.MatchAgent();
    if (!match) {
        m_starter.StopSession(ExitReason::kInternalError);
        LogGameError("*** Not match agent!!!");
        return 0;
    }
    // Taken as a copy, so later changes to the parameters record do not alter the name used below.
    const std::string location = match->GetText(kParamLocation);
    // Start first (clock to 0, countdown to 30 s), then the level name: clients hear both during
    // the wait.
    match->PostMessageType1();
    match->PostMessageType4(location.c_str());
    // A wait cancelled by the listener ends the session as finished by the user.
    if (!WaitForClients()) {
        m_starter.StopSession(ExitReason::kFinishedByUser);
        return 0;
    }
    return CreateLevel(location);
}

int CMatchGameFlow::CreateLevel(const std::string& location) {
    // The level of an earlier game may go while this one loads.
    m_state.world = nullptr;
    if (m_state.physics)
        m_state.physics->SetLevel(nullptr);
    std::unique_ptr<CAgent> agent = m_state.MakeAgent(kAgentLevel);
    if (!agent)
        return FailGame(ExitReason::kInternalError,
                        "*** Not enough memory to create \"CLevelAgent\"!!!");
    LevelAgentRecord record;
    record.levelName = location;
    // Init fails with an error code that separates a missing level (map not found) from any other
    // failure (map not working). An agent that is not a CLevelAgent counts as a load failure.
    if (!agent->Init(&record, 1)) {
        const auto* failed = dynamic_cast<const CLevelAgent*>(agent.get());
        const int code = failed ? failed->GetErrorCode() : CLevelAgent::kLevelLoadFailed;
        if (CLog* log = GetGameLog())
            log->Error("*** LEVEL INIT ERROR: %s", failed ? failed->GetErrorText() : "");
        agent.reset();
        m_starter.StopSession(code == CLevelAgent::kLevelNotFound ? ExitReason::kMapNotFound
                                                                  : ExitReason::kMapNotWorking);
        LogGameError("*** Error while calling \"CLevelAgent::Init\"!!!");
        return 0;
    }
    // The peer takes ownership; from here the level is reached through LevelAgent.
    if (!m_state.localPeer->CreateLocalAgent(std::move(agent)))
        return FailGame(ExitReason::kInternalError,
                        "*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
    // The agents the level makes come from the controller's maker (its context's
    // MakeAgent).
    CLevelAgent* level = m_state.LevelAgent();
    const CGlobalsResource* globals = GameFlowGlobals(m_state);
    // The kDontCreateAnimals tweak skips only the animal groups; bottles are created either way.
    const bool animals = !(globals && globals->GetTweak(CGlobalsResource::kDontCreateAnimals));
    if (level && ((animals && !level->CreateAnimalGroups()) || !level->CreateBottles())) {
        if (CLog* log = GetGameLog())
            log->Error("*** LEVEL INIT ERROR: %s", level->GetErrorText());
        return FailGame(ExitReason::kMapNotWorking, nullptr);
    }
    // Each player agent already on the peer is reset for the new game.
    for (const auto& [ref, a] : m_state.localPeer->GetAgents())
        if (auto* player = dynamic_cast<CPlayerAgent*>(a.get()))
            player->ResetOnGameStart();
    if (CLog* log = GetGameLog(); log && level)
        log->Normal("*** Level \"%s\" loaded: %d animals in %d groups.", level->GetName(),
                    static_cast<int>(level->GetAnimalCount()),
                    static_cast<int>(level->GetGroupCount()));
    // The listener hears of the game only once the level, animals and bottles all succeeded.
    if (m_state.eventListener)
        m_state.eventListener->OnGameStarted();
    return 1;
}

int CMatchGameFlow::WaitForClients() {
    CLocalPeer* peer = m_state.localPeer.get();
    // Without a peer or without remote peers there is nothing to wait for.
    if (!peer || peer->GetRemotePeers().empty())
        return 1;
    CMatchEventListener* listener = m_state.eventListener;
    const float wait = static_cast<float>(kClientWaitSeconds);
    // The game start and the level's name go out to the clients while the host
    // keeps its network going; loading the level next holds the loop still.
    if (CLog* log = GetGameLog()) {
        const size_t clients = peer->GetRemotePeers().size();
        log->Normal(
            "*** Sending the game start to %zu connected client%s: waiting %.0f s for "
            "it to reach them before the level loads.",
            clients, clients == 1 ? "" : "s", kClientWaitSeconds);
    }
    // The first report carries the full wait; an answer of 0 cancels the level start.
    if (listener && !listener->OnSendingInfo(wait))
        return 0;
    const double start = GetTimeDouble();
    // At most the rounds that fit the wait, whatever the clock says.
    const int rounds = static_cast<int>(kClientWaitSeconds * 1000.0) / kWaitStepMilliseconds;
    // The loop also ends if the local peer goes away during the wait.
    for (int round = 0; round < rounds && m_state.localPeer; ++round) {
        m_state.localPeer->UpdateNetwork();
        // The clients are other programs: the wait takes real time, and the
        // seconds it counts are the ones it waited, on a stepped clock too.
        WaitMilliseconds(kWaitStepMilliseconds);
        const double elapsed = GetTimeDouble() - start;
        // Elapsed real time ends the wait even when rounds remain, since each step can last longer
        // than 200 ms.
        if (elapsed >= kClientWaitSeconds)
            break;
        // Each round reports the seconds left. For example, 1.2 s elapsed of a 4 s wait reports
        // 2.8.
        if (m_state.eventListener &&
            !m_state.eventListener->OnSendingInfo(wait - static_cast<float>(elapsed)))
            return 0;
    }
    // The closing report of 0.0 can still cancel; with no listener the wait always succeeds.
    return !m_state.eventListener || m_state.eventListener->OnSendingInfo(0.0f) ? 1 : 0;
}

void CMatchGameFlow::OnLevelReady(CLevelResource& level) {
    // The world is recorded even when physics or the playable view is missing; only the physics
    // set-up is skipped then.
    m_state.world = &level;
    CPlayableLevel* playable = CPlayableLevel::Of(level);
    CFPSPhysics* physics = m_state.physics.get();
    if (!physics || !playable)
        return;
    physics->SetLevel(playable->GetLevel());
    CFPSWorldParameters parameters;
    physics->GetWorldParameters(&parameters);
    // Walls are switched on at the playable level's half sizes; every other physics parameter
    // keeps the value just read.
    parameters.WorldWalls = 1;
    parameters.HalfSizeX = playable->GetWorldLimitX();
    parameters.HalfSizeZ = playable->GetWorldLimitZ();
    physics->SetWorldParameters(parameters);
}

// ---- the local player's hunter or spectator

int CMatchGameFlow::CreateMovableLocal(int kind, const CSerializable& data, const char* name) {
    // The name is used only in log lines.
    std::unique_ptr<CAgent> agent = m_state.MakeAgent(kind);
    if (!agent) {
        if (CLog* log = GetGameLog())
            log->Error("*** Not enough memory to create \"%s\"!!!", name);
        m_starter.StopSession(ExitReason::kInternalError);
        return 0;
    }
    if (!agent->Init(&data, 1)) {
        agent.reset();
        if (CLog* log = GetGameLog())
            log->Error("*** Error while calling \"%s::Init\"!!!", name);
        m_starter.StopSession(ExitReason::kInternalError);
        return 0;
    }
    // CreateLocalAgent takes the agent; it is gone from here whatever the result.
    if (!m_state.localPeer->CreateLocalAgent(std::move(agent)))
        return FailGame(ExitReason::kInternalError,
                        "*** Error while calling \"CLocalPeer::CreateLocalAgent\"!!!");
    return 1;
}

void CMatchGameFlow::KeepBindings(const ControlBinding* bindings) {
    // Exactly kGameControlCount entries are copied; null bindings leave an empty copy and a null
    // table, so every control then reads 0.
    m_controlCopy.assign(bindings, bindings ? bindings + kGameControlCount : bindings);
    m_controlBindings = bindings ? m_controlCopy.data() : nullptr;
}

void CMatchGameFlow::UpdateControlBindings(const ControlBinding* bindings) {
    // Only a table kept earlier is refreshed; the copy then already holds kGameControlCount
    // entries.
    if (m_controlBindings == nullptr || bindings == nullptr)
        return;
    // The table is kept as a copy: the profile it came from may be renamed,
    // deleted or moved while the game runs.
    std::copy(bindings, bindings + kGameControlCount, m_controlCopy.begin());
}

int CMatchGameFlow::CreateHunterAgent(const ControlBinding* bindings,
                                      const CHunterInitData& hunter) {
    const int mode = m_state.runMode;
    CLocalPeer* peer = m_state.localPeer.get();
    // No local hunter exists on a dedicated server, in a playback, in wildlife mode or without a
    // peer.
    if (mode == RunModeDedicated || mode == RunModePlayback || mode == RunModeWildlife || !peer)
        return 0;
    // A previous local hunter is removed first, so at most one is created through here.
    if (CAgent* old = peer->GetLocalHunter())
        peer->RemoveAgent(old->GetRef());
    // The player's bindings are in place before the hunter's Init, which reads the
    // "Hunt Intro" setting from them: the intro hands the camera its first view.
    KeepBindings(bindings);
    return CreateMovableLocal(kAgentHunter, hunter, "CHunterAgent");
}

int CMatchGameFlow::CreateSpectatorAgent(const ControlBinding* bindings,
                                         const CSpectatorInitData& data) {
    if (!m_state.localPeer || !CreateMovableLocal(kAgentSpectator, data, "CSpectatorAgent"))
        return 0;
    // The spectator's bindings are kept only after it was created; a failed creation keeps the
    // earlier table.
    KeepBindings(bindings);
    return 1;
}

int16_t CMatchGameFlow::GetControlValue(int control) const {
    return ReadControlValue(m_controlBindings, m_state.eventListener, control);
}

int16_t CMatchGameFlow::GetInputValue(int input) const {
    // Raw inputs bypass the binding table; a negative code reads 0.
    if (m_state.eventListener == nullptr || input < 0)
        return 0;
    return m_state.eventListener->IsKeyDown(input);
}

// ---- the end of a game

void CMatchGameFlow::LeaveMatch(int reason, int flag) {
    // Runs at most once per game: gameStarted is cleared before anything else is told.
    if (!m_state.gameStarted)
        return;
    ClearCheats();
    m_state.gameStarted = 0;
    // Hosting learns of the end before the match agent posts the results.
    m_hosting.OnGameEnded();
    // A playback that failed to open has no match agent to tell.
    if (CMatchAgent* match = m_state.MatchAgent())
        match->OnGameEnded(reason, flag);
    // The results are out: the game's end reaches the listener.
    if (m_state.eventListener)
        m_state.eventListener->OnGameFinished();
    // A recording running when the game ends is one the player asked for: it is
    // kept under its name.
    m_recorder.KeepRecordingAtGameEnd();
    // A playback ends with the game.
    m_recorder.EndPlayback();
    // Transient agents of the finished game are removed from the peer.
    if (m_state.localPeer)
        m_state.localPeer->RemoveTransientAgents();
}

void CMatchGameFlow::RunGameChecks() {
    // In single player or wildlife mode the end of the day stops the whole session. Elsewhere the
    // game is left with reason 1 and the match goes on.
    if (m_state.gameStarted && m_endOfDay) {
        m_endOfDay = 0;
        if (m_state.runMode == RunModeSinglePlayer || m_state.runMode == RunModeWildlife) {
            m_starter.StopSession(ExitReason::kEndOfDay);
            return;
        }
        LeaveMatch(1, 0);
    }
    if (m_state.gameStarted && m_localEvent) {
        // The first-trophy flag is cleared even when the game type does not end the game, so an
        // older trophy cannot end a later game.
        m_localEvent = 0;
        CMatchAgent* agent = m_state.MatchAgent();
        // Game type 2 ends the game on a male trophy, with reason 0.
        if (agent && agent->GetValue(kParamGameType) == 2)
            LeaveMatch(0, 0);
    }
}

// ---- cheats, trophies and kills

int CMatchGameFlow::EnableCheat(int n) {
    // Cheats work only in single player while a game runs, and only for indexes
    // 0..kMatchCheatCount-1.
    if (m_state.runMode != RunModeSinglePlayer || !m_state.gameStarted || n < 0 ||
        n >= kMatchCheatCount)
        return 0;
    // m_cheatUsed stays set until ClearCheats, which LeaveMatch and Reset call.
    m_cheatUsed = 1;
    m_cheats[n] = 1;
    return 1;
}

void CMatchGameFlow::ClearCheats() {
    m_cheatUsed = 0;
    for (int& cheat : m_cheats) cheat = 0;
}

int CMatchGameFlow::IsCheatEnabled(int n) const {
    return n >= 0 && n < kMatchCheatCount ? m_cheats[n] : 0;
}

void CMatchGameFlow::OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) {
    // A male animal taken: with "First_Trophy" the next frame ends the game.
    if (trophy.gender == 0)
        m_localEvent = 1;
    // A recording counts the trophies in its summary.
    m_recorder.OnTrophy(hunter, trophy);
}

void CMatchGameFlow::ReportAnimalKilled(CAgent* animal, const CKillRecord& record) {
    // The shooter is looked up by ref; one that is unknown or not a hunter view gives no shot
    // report.
    CAgent* shooter = m_state.localPeer ? m_state.localPeer->FindAgent(record.shooter) : nullptr;
    auto* hunter = dynamic_cast<CHunterView*>(shooter);
    if (hunter && animal)
        hunter->ReportShot(animal->GetRef());
    const CGlobalsResource* globals = GameFlowGlobals(m_state);
    CLog* log = GetGameLog();
    // The kill is logged only when the kLogWeaponShotInfo tweak is on and a log exists.
    if (!log || !globals || !globals->GetTweak(CGlobalsResource::kLogWeaponShotInfo))
        return;
    const char* gender = PickKillName(kKillGenderNames, 3, record.gender);
    const char* name = animal ? animal->GetName() : "";
    const char* zone =
        PickKillName(CKillRecord::kZoneNames, CKillRecord::kZoneCount, record.killZone);
    if (!hunter) {
        log->Debug("*** ANIMAL KILLED: %s %s, killzone = %s (no hunter info)", gender, name, zone);
        return;
    }
    log->Debug("*** ANIMAL KILLED: %s %s, killzone = %s, by \"%s\" using %s at %dm%s", gender, name,
               zone, hunter->GetPlayerName(), hunter->GetItemName(record.weaponItemId),
               std::isfinite(record.distance) ? static_cast<int>(std::lround(record.distance)) : 0,
               record.cleanShot ? " (clean shot)" : "");
}
