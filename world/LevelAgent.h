#pragma once
// CLevelAgent (kind 6): the playable level inside a match. The match controller
// creates it when a game starts; its Init loads the level's data, creates the
// playable level (world/PlayableLevel.h) and the ground marks store; the match
// controller then has it create the animal groups and the bottles. Each frame it
// keeps the terrain's level of detail in step with the settings, shows or hides the
// level's type-19 objects and draws the ground marks near the camera and, on the
// authoritative copy, sends trains and cars on their way and lets the hotspots call
// their animals. On a dedicated server its frame does nothing at all: a game there
// has no trains, no cars and no hotspot calls, on the server and on every client
// (a client never makes them: they are the authority's).
//
// Its creation data is a LevelAgentRecord (the level's profile path), its status the
// base CAgentStatus and its events the base CAgentEvent. It reaches the match through
// the published agent context, which must also be a CLevelAgentHost.
//
// When Init, CreateAnimalGroups or CreateBottles fails the agent keeps an error code
// and its text (GetErrorCode, GetErrorText), which the match controller logs.
#include <cstdint>
#include <functional>
#include <memory>

#include "agents/Agent.h"
#include "agents/LevelGround.h"
#include "world/GroundMarkLayers.h"
#include "world/GroundMarks.h"

class CAgentContext;
class CAnimalResource;
class CLevelAgentHost;
class CLevelResource;
class CPlayableLevel;
class CRandom;

class CLevelAgent : public CAgent, public CLevelGround {
public:
    // The error codes and their texts.
    enum ErrorCode : int32_t {
        kLevelLoaded = 0,
        kLevelNotFound = 1,
        kLevelLoadFailed = 2,
        kLevelCreateFailed = 3,
        kAnimalsFailed = 4,
        kMiscAgentsFailed = 5,
    };
    static const char* const kErrorTexts[6];
    // Terrain level-of-detail factors by detail level 0..3; 4 changes nothing.
    static constexpr float kDetailFactors[4] = {0.5f, 0.3f, 0.1f, 0.0f};
    static constexpr int kNoDetailChange = 4;
    // Ground marks are kept only this close to the camera (squared: 5.625e7) and
    // this close to the ground.
    static constexpr float kGroundMarkRange = 7500.0f;
    static constexpr float kGroundMarkHeight = 2.0f;
    // The marks around the camera that the frame shows.
    static constexpr float kGroundMarkShowRadius = 500.0f;

    // Makes the agents the level creates (animals, bottles, trains, cars); the
    // host's MakeAgent (the match's agent factory) unless a test gives its own.
    using AgentMaker = std::function<std::unique_ptr<CAgent>(int kind)>;

    explicit CLevelAgent(CLocalPeer* peer);
    ~CLevelAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentLevel, depth); }
    // The level profile's name once Init found it, else the kind's name.
    const char* GetName() const override;
    int Init(const CSerializable* initData, int isLocal) override;
    void Done() override;
    void Update() override;

    // One group per group count of every prey animal (see AnimalGroups.cpp); false with
    // error code 4 when one cannot be made.
    bool CreateAnimalGroups();
    // One bottle agent per bottle place of the level, each of a type drawn at random;
    // none when the level has no bottle types. 0 with error code 5 when one cannot be
    // made.
    int CreateBottles();
    // Keeps a ground mark (footprint, track, blood) near the camera and on the ground;
    // nothing on a dedicated server or for a negative layer. The layer is a ".lay"
    // file's resource handle (GetMarkLayer).
    void AddGroundMark(const vec3& position, const vec3& direction, float size, float angle,
                       int layer) override;
    // The layer of a ground mark's ".lay" file (for AddGroundMark), loaded the first
    // time; -1 when it cannot be loaded or before Init.
    int GetMarkLayer(const char* layerFile) override;
    // The looks of the ground marks and what they drew this frame; null before Init.
    CGroundMarkLayers* GetMarkLayers() const { return m_markLayers.get(); }

    int32_t GetErrorCode() const { return m_initStatus; }
    const char* GetErrorText() const;
    int32_t GetGroupCount() const { return m_groupCount; }
    int32_t GetAnimalCount() const { return m_animalCount; }
    CLevelResource* GetLevel() const { return m_level; }
    CPlayableLevel* GetPlayableLevel() const;
    // CLevelGround: the playable level's ground.
    bool HasPlayableLevel() const override { return GetPlayableLevel() != nullptr; }
    int GetGroundSceneId() const override;
    int GetGroundTypeAt(const vec3& position) const override;
    CGroundMarks* GetGroundMarks() const { return m_groundMarks.get(); }
    int32_t GetDetailApplied() const { return m_detailApplied; }
    void SetAgentMaker(AgentMaker maker) { m_maker = std::move(maker); }

private:
    friend class CAnimalGroups;
    int Fail(int32_t code, const char* line = nullptr);
    // The terrain's detail, the type-19 objects and the ground marks near the camera.
    void UpdateView(CAgentContext& context, CLevelAgentHost& host, CPlayableLevel& level);
    void UpdateDetail(CLevelAgentHost& host, CPlayableLevel& level);
    void UpdateTrains(CLevelAgentHost& host);
    void UpdateCars(CLevelAgentHost& host, float frameSeconds);
    void UpdateHotspots(CLevelAgentHost& host, float frameSeconds);
    // Makes, initialises and hands to the local peer a train or car agent.
    void SendVehicle(CLevelAgentHost& host, int kind);
    std::unique_ptr<CAgent> MakeAgent(CLevelAgentHost& host, int kind) const;
    CRandom& Random() const;

    CLevelResource* m_level = nullptr;
    int32_t m_initStatus = kLevelLoaded;
    int32_t m_groupCount = 0;
    int32_t m_animalCount = 0;
    std::unique_ptr<CGroundMarks> m_groundMarks;
    std::unique_ptr<CGroundMarkLayers> m_markLayers;
    int32_t m_detailWanted = kNoDetailChange;
    int32_t m_detailApplied = kNoDetailChange;
    float m_lastDaySeconds = -1.0f;
    float m_carTimer = -1.0f;
    AgentMaker m_maker;
};
