#pragma once
// CMatchGameFlow: the games inside a match. A game starts on the match's Location
// (the match agent's clock, the level agent with its animals and bottles, after
// the clients had time to hear of it) and ends when the day runs out, at the
// first trophy of a "First_Trophy" game, or when a request ends it; between the
// two the local player has a hunter or a spectator, driven by the control
// bindings kept here, and single-player games may use the two cheats. Kills are
// reported to their shooter and may be logged.
#include <cstdint>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/TrophyRecord.h"
#include "common/ControlBinding.h"

class CAgent;
class CHunterInitData;
class CLevelResource;
class CMatchEventListener;
class CMatchHosting;
class CMatchRecorder;
class CMatchStarter;
class CMatchState;
class CSerializable;
class CSpectatorInitData;
struct CKillRecord;

// The value of game control `control` from a table of 29 bindings: fixed controls
// answer the low 16 bits of the binding's first word; every other control the sum
// of its two inputs read through the listener (an input code below 0 counts 0),
// kept within the 16-bit range. 0 without bindings, without a listener or for a
// control outside 0-28.
int16_t ReadControlValue(const ControlBinding* bindings, CMatchEventListener* listener,
                         int control);

// The cheats of a single-player game, by their numbers.
enum MatchCheat : int { kCheatSuperGPS = 0, kCheatNoFearAnimals = 1, kMatchCheatCount = 2 };

class CMatchGameFlow {
public:
    static constexpr double kClientWaitSeconds = 4.0;

    // The starter ends the match when a game cannot start; it may be constructed
    // after this part (it is only called later).
    CMatchGameFlow(CMatchState& state, CMatchRecorder& recorder, CMatchHosting& hosting,
                   CMatchStarter& starter)
        : m_state(state), m_recorder(recorder), m_hosting(hosting), m_starter(starter) {}

    // No game signals, no control bindings, no cheats.
    void Reset();
    // The match stopped: the game signals of this match are forgotten.
    void OnMatchStopped();

    // Starts a game on the match's Location. 0 (the match stopped with the
    // reason) on failure, 0 at once while a game runs.
    int CreateLevelAgent();
    // A host with clients waits 4 s for them (network passes every 200 ms);
    // 0 when the listener cancels.
    int WaitForClients();
    // The local player's hunter (replacing an earlier one) or spectator. 0 when it
    // cannot be made (the match stopped with 16), or in a dedicated, playback or
    // wildlife match (hunters only).
    int CreateHunterAgent(const ControlBinding* bindings, const CHunterInitData& hunter);
    int CreateSpectatorAgent(const ControlBinding* bindings, const CSpectatorInitData& data);
    // The local player's hunter or spectator is driven by `bindings` (29 entries)
    // from its next frame on: a key rebound while he plays acts at once. Nothing
    // while no bindings are kept (no hunter or spectator was made since the
    // match's reset) or for null.
    void UpdateControlBindings(const ControlBinding* bindings);
    // Ends the running game (nothing without one): cheats and kicks forgotten, the
    // match agent posts the results, a recording is discarded, a playback ends, the
    // scene agents go.
    void LeaveMatch(int reason, int flag);
    // Once a frame: the end of the day and the first trophy, which end the game
    // (or the match).
    void RunGameChecks();
    // The level of a game stands: it is the match's world from now on, and the
    // walkers stand on it and stay inside its limits.
    void OnLevelReady(CLevelResource& level);

    // Cheats (MatchCheat: "Super GPS", "No Fear Animals"): single-player games only.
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

    // Control readers: 0 without control bindings or without an event listener.
    int16_t GetControlValue(int control) const;
    int16_t GetInputValue(int input) const;

private:
    int FailGame(ExitReason reason, const char* line);
    int CreateLevel(const std::string& location);
    int CreateMovableLocal(int kind, const CSerializable& data, const char* name);
    void KeepBindings(const ControlBinding* bindings);

    CMatchState& m_state;
    CMatchRecorder& m_recorder;
    CMatchHosting& m_hosting;
    CMatchStarter& m_starter;
    const ControlBinding* m_controlBindings = nullptr;
    std::vector<ControlBinding> m_controlCopy;
    int m_endOfDay = 0;
    int m_localEvent = 0;
    int m_cheatUsed = 0;
    int m_cheats[kMatchCheatCount] = {};
};
