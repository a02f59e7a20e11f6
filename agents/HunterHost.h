#pragma once
// What the hunter needs of the running match beyond the agents' context
// (agents/AgentContext.h). The running game answers it from the match controller
// (match/HunterMatchHost.h); tests and benchmarks publish an agent context that
// implements it as well. The hunter finds either through GetHunterHost.
//
// Every call has a harmless answer here, so a host states only what its match has;
// without a host at all the hunter still moves, but reads no controls, has no
// database (its Init fails) and tells nobody what happens to it.
#include <cstdint>
#include <memory>
#include <vector>

#include "agents/HunterItem.h"
#include "common/Serializable.h"

class CAgent;
class CDatabase;
class CGlobalsResource;
class CHunterAgent;
class CHunterInitData;
class CLevelGround;
struct TrophyRecord;

class CHunterHost {
public:
    virtual ~CHunterHost() = default;

    // ---- the match
    // The profile database (the hunter, item and globals profiles); null: none.
    virtual CDatabase* GetDatabase() { return nullptr; }
    // A game control (0-28) and a raw input code, as the match controller reads
    // them from the player's bindings (GetControlValue, GetInputValue).
    virtual int16_t GetControlValue(int control) { return 0; }
    virtual int16_t GetInputValue(int input) { return 0; }
    // Non-zero where this side decides the match (single-player, host, dedicated,
    // wildlife): hits are applied, infractions recorded and trophies granted here.
    virtual int IsAuthority() { return 1; }
    // The local peer's id, stamped on every record the hunter posts.
    virtual int32_t GetLocalPeerId() { return -1; }
    // The player's round-trip time in milliseconds, negative while not measured.
    virtual int32_t GetPing() { return -1; }
    // The match agent's start countdown in seconds (0 when none runs).
    virtual float GetMatchCountdown() { return 0.0f; }
    // Whether a cheat was used in this match (trophies then do not count).
    virtual int IsCheatUsed() { return 0; }
    // The match parameter that kicks players who shoot other hunters.
    virtual int IsAutoKickOn() { return 0; }

    // ---- the local peer's agents
    virtual CAgent* FindAgent(const CObjectRef& ref) { return nullptr; }
    // The local player's own hunter, null when this side has none.
    virtual CAgent* GetLocalHunter() { return nullptr; }
    // Every agent of the local peer (the push-apart and the action scan walk them).
    virtual void GetAgents(std::vector<CAgent*>* out) {}
    // Removes an agent from the local peer (a taken trophy's animal).
    virtual void RemoveAgent(const CObjectRef& ref) {}
    // The ground of the match's level (the level agent's): ground types and marks.
    virtual CLevelGround* GetLevelGround() { return nullptr; }

    // ---- the match controller
    // Kicks the player of a hunter that shot people; non-zero when kicked.
    virtual int KickPlayer(const CObjectRef& player) { return 0; }
    // The deciding side's local hunter took a trophy (CHunterEngine::OnLocalAgentEvent).
    virtual void OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) {}

    // ---- the game-event listener
    // Whether this hunter may enter the game; 0 refuses it.
    virtual int IsHunterValid(const CHunterInitData& data) { return 1; }
    virtual void OnPlayerEntered(const char* playerName) {}
    virtual void OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) {}
    // An infraction (reason 0..5) reported against the hunter.
    virtual void OnInfraction(const CObjectRef& hunter, int reason) {}
    virtual void OnPeopleShooter(const char* playerName) {}
    virtual void OnChatInputRequested(const CObjectRef& player) {}
    // An in-game error: 5 end of the hunting area, 6 water too deep.
    virtual void OnInGameError(int index) {}

    // ---- the items
    // A new item of an item type (ItemType) for a hunter, or null (CreateItemObject);
    // slot is the item's index in the hunter's list, skin its skin number.
    virtual std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* owner, int slot,
                                                          int skin) {
        return nullptr;
    }
};

// The hunter's host: the published agent context when it is one (tests and
// benchmarks), else the one that context hands out (the running match
// controller's CHunterMatchHost), null while no match runs.
CHunterHost* GetHunterHost();

// The running match as the hunter, its parts and its items read it: the frame's
// seconds and the match clock (held finite; 0 without a match), the run mode
// (RunModeNone without a match) and the globals profile of the host's database
// (null without one).
float HunterFrameTime();
float HunterMatchClock();
int HunterRunMode();
const CGlobalsResource* HunterGlobals();
// The Tracking skill of the local player's own hunter (a hunter agent), 1 without one:
// the better it tracks, the more foot marks every hunter leaves for it to see.
float LocalHunterTracking();
// The name of a hunter's player agent; an empty text when it is not found.
const char* HunterPlayerName(const CObjectRef& player);
