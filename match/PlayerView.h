#pragma once
// CPlayerView: the running match as the local player sees it, read-only, for the
// interface. The match's side: its run mode and game, its rules, clock, wind and
// votes (the match agent), its recording or playback, its level and profile
// database. The player's side: his hunter or spectator, the hunter the HUD shows
// (in a playback the followed one), whether the screens show the world, the
// other players and the agents the screens name.
//
// The view is a window onto the match controller that gives it (UIManager::
// Player() makes one for each read): it keeps nothing of the match but the
// controller, so every answer is the match's state of that moment (a page that
// ran a command and reads again sees its effect) and no answer is ever stale.
// It changes nothing in the match; what a screen changes goes through the seam
// (screens/ShellServices.h): the game commands and the requests of the running
// match. Without a match it answers none: run mode none, no hunter, no agents,
// no database.
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "engine/core/Math.h"

class CAgent;
class CDatabase;
class CHunterAgent;
class CHunterEngine;
class CLevelResource;
class CMatchAgent;
class CMovableAgent;
class CObjectRef;
class CPlayableLevel;
class CPlayerAgent;
struct RecordingHeader;

class CPlayerView {
public:
    // match: the controller, or null for none.
    explicit CPlayerView(CHunterEngine* match) : m_match(match) {}

    // ---- the match
    // Whether a match exists (the controller holds its local copy).
    bool IsMatchRunning() const;
    // RunModeNone without a match.
    int GetRunMode() const;
    bool IsGameStarted() const;
    // The match agent (rules, clock, votes); null before it arrives.
    const CMatchAgent* GetMatchAgent() const;
    // The wind the match agent gives this frame (the HUD's arrow); false
    // without a match agent.
    bool GetWind(vec3* direction, float* strength) const;
    // The vote under way: its counts and seconds left (any may be null); 0 when
    // none runs.
    int GetCurrentVote(int* needed, int* yes, int* no, float* secondsLeft) const;
    // The level of the running game, and its playable side; null while none
    // stands.
    const CLevelResource* GetWorld() const;
    const CPlayableLevel* GetPlayableLevel() const;
    // The profile database (items, levels, hunters, animals); null before the
    // controller's Init. The screens look profiles up in it; the database itself
    // is the loaded profiles, not the match's state.
    CDatabase* GetDatabase() const;
    // The frame's seconds and the match's game time (0 without a match).
    float GetFrameTime() const;
    double GetGameTime() const;

    // ---- the recording and the playback
    bool IsRecording() const;
    std::string GetRecordingFileName() const;
    // The playback's position in seconds; negative while none plays.
    float GetPlaybackTime() const;
    // The playback's recording header (its length, the followed player).
    const RecordingHeader& GetRecordingHeader() const;
    // Reads the header of a recording file (the playback list); 1 when it reads.
    int ReadRecordingInfo(const char* fileName, RecordingHeader* header) const;

    // ---- the local player
    // His hunter; null before he entered the game.
    const CHunterAgent* GetHunter() const;
    // The hunter the HUD shows: his own, in a playback the recorded one.
    const CHunterAgent* GetShownHunter() const;
    // His spectator (before he entered the game); null without one.
    const CMovableAgent* GetSpectator() const;
    // Whether he holds his hunter or his spectator.
    bool HasHunterOrSpectator() const;
    // Whether the screens show the world from a viewer: his hunter, or the
    // camera of a playback or of a wildlife observation.
    bool HasViewer() const;
    // Whether ref is one of his own agents: his player, hunter or spectator.
    bool IsLocalAgent(const CObjectRef& ref) const;
    // His connection's round trip in milliseconds (a client's).
    int GetPing() const;

    // ---- the other agents
    // The agent of ref in the local copy of the match; null when none.
    const CAgent* FindAgent(const CObjectRef& ref) const;
    // How the log names the player behind an agent (a hunter's player, as the
    // game's results do): his name in quotes, or the agent's id in angle
    // brackets when the local copy has no such agent.
    std::string NameForLog(const CObjectRef& ref) const;
    // The player agents of the match in the local copy's order, his own too.
    std::vector<const CPlayerAgent*> GetPlayers() const;
    // The players counted in the match.
    int GetPlayerCount() const;
    // The hunter of a player agent; null when he has none.
    const CHunterAgent* GetHunterOf(const CObjectRef& player) const;

private:
    CHunterEngine* m_match;
};
