#pragma once
// What the level agent needs of the running match beyond the agents' context
// (agents/AgentContext.h): the match controller's agent context implements this
// interface as well, and the level agent finds it there. Tests publish a context of
// their own that does the same.
//
// CHotspotSense is what an animal answers a hotspot with: the animal agents
// implement it, and the level agent's hotspot update calls it on every animal that
// a hotspot names.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "world/LevelContext.h"

class CAgent;
class CDatabase;
class CLevelResource;

class CLevelAgentHost {
public:
    virtual ~CLevelAgentHost() = default;

    // The profile database of the match controller.
    virtual CDatabase* GetDatabase() = 0;
    // The match agent's switch of the loaded level: loads the named level's data and
    // its animals and unloads the other levels' (LoadLevelData, world/LevelLoading.h
    // does that). 0 loaded, 1 no such level, 2 load failed.
    virtual int SwitchAnimalResource(const char* levelName) = 0;
    // What the level is created with: the engine, the globals and the match
    // parameters (tree density, view distance), the run mode.
    virtual CLevelContext GetLevelContext() = 0;
    // The match's season (0 Pre-Rut, 1 Rut, 2 Post-Rut) and gameplay level (0 Easy,
    // 1 Normal, 2 Expert).
    virtual int GetSeason() = 0;
    virtual int GetGameplayLevel() = 0;
    // A word of the match controller's game settings (SettingIndex).
    virtual int GetSetting(int index) = 0;
    // The level stands: the match controller marks its level ready and tells its
    // host object.
    virtual void OnLevelReady(CLevelResource& level) = 0;
    // Registers a new agent with the local peer: 1, or 0 when the peer refuses it
    // (the agent is then gone).
    virtual int AddLocalAgent(std::unique_ptr<CAgent> agent) = 0;
    // Removes an agent of the local peer, telling the other peers (a train or car
    // whose run is over asks for its own removal). A removal asked while the peer
    // updates its agents takes effect when that pass ends.
    virtual void RemoveLocalAgent(const CAgent& agent) = 0;
    // The local peer's agents, in its order.
    virtual void GetAgents(std::vector<CAgent*>* out) = 0;
    // A new agent of a kind (an animal, a bottle, a train, a car) from the match's
    // agent factory, constructed and not yet initialised; null when the factory
    // cannot make the kind.
    virtual std::unique_ptr<CAgent> MakeAgent(int kind) = 0;
    // The match's time of day: seconds since 06:00 (the day fraction x 43200).
    virtual float GetDaySeconds() = 0;
};

class CHotspotSense {
public:
    virtual ~CHotspotSense() = default;
    // A hotspot at position calls the animal; non-zero when it answers.
    virtual int SenseHotspotAttract(const vec3& position) = 0;
};

// The level agent's host: the published agent context when it is one, else null.
CLevelAgentHost* GetLevelAgentHost();
