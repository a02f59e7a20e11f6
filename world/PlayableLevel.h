#pragma once
// CPlayableLevel: the level a game is played on, made from a loaded level profile
// (data/LevelResource.h) when the game starts. It holds the engine level created
// from the profile's "Level.ter", the level's size and world limits, its tree
// evasion and tree density systems, and the lists of the level's named objects
// that other agents take over (train cars, cars, bottles, hotspots, type-19
// objects, targets); and it answers the ground type and water queries.
//
// The level profile owns the playable level (CLevelResource::GetRuntime) from
// CreateLevel until the next CreateLevel or the profile's DestroyLevel, which its
// Release calls and the match controller when its match stops. There is at most
// one at a time: creating a level resets the engine's world scene.
//
// Creation order: engine level, view distance and tree share, world limits, the
// dynamic ground objects, tree evasion and tree density, then the walk over the
// level objects ("@windmill", "@locomotive_cargo", "@locomotive_engine", "@car",
// "@target" with its hit marks, type 19, "@bottle", "@hotspot"); the train, car and
// bottle objects are removed from the level afterwards, for their agents make their
// own; the weather last. A dedicated server makes neither ground cover nor weather
// (nor does a globals profile whose DontCreateDynamicObjects or DontCreateWeatherFX
// is set). Ground cover or weather that cannot be made fails the creation.
//
// The match controller drives the two each frame (UpdateDynamicObjects,
// UpdateWeather with the match agent's values, DrawWeatherOverlay after the scene)
// and the match agent sends its thunder to PlayThunder.
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "data/LevelResource.h"
#include "engine/core/Math.h"
#include "world/LevelContext.h"
#include "world/LevelObjects.h"

class C3DObject;
class CDynamicObjects;
class CGrfx;
class CLevel;
class CLog;
class CTerrain;
class CTreeDensitySystem;
class CTreeEvasionSystem;
class CWeatherEffects;
struct CWeatherFrame;

class CPlayableLevel : public CLevelRuntime, public CLevelServices {
public:
    // Ground types: the level profile's (CLevelResource::GroundType); kGroundNone
    // (7) for none.
    static constexpr int kGroundNone = CLevelResource::kGroundNone;
    // A point this far or more above the ground has no ground type.
    static constexpr float kGroundContactHeight = 2.0f;

    // Makes the playable level of a loaded level profile and hands it to the
    // profile (destroying the one it had). 1 when the level stands; 0 on any
    // failure (logged), the profile then holds none. Without a match nothing is
    // made and 0 is answered at once.
    static int CreateLevel(CLevelResource& level, const CLevelContext& context);
    // The playable level a profile holds, null when none.
    static CPlayableLevel* Of(const CLevelResource& level);
    // The playable level that stands now (the last one created and not yet
    // destroyed), null when none. Creating a level destroys the one before, whichever
    // profile held it: the engine keeps one world scene.
    static CPlayableLevel* GetCurrent();
    // The view distance of a level in world units: FrustumMul x the globals'
    // FrustumDistance x 10, times a factor from the match's view distance setting
    // (1 when the level forces the maximum or no match runs).
    static float GetFrustumDistance(const CLevelResource& level, const CGlobalsResource& globals,
                                    int matchRunning, int viewDistancePercent);

    ~CPlayableLevel() override;

    CLevelResource& GetResource() const { return m_resource; }
    const CLevelContext& GetContext() const { return m_context; }

    // The engine's level object and its terrain.
    CLevel* GetLevel() const { return m_level; }
    CTerrain* GetTerrain() const { return m_terrain; }
    int GetGridWidth() const { return m_gridWidth; }
    int GetGridHeight() const { return m_gridHeight; }
    float GetCellSize() const { return m_cellSize; }
    float GetWorldWidth() const { return m_worldWidth; }
    float GetWorldHeight() const { return m_worldHeight; }
    // Half-extents inside which agents are placed and kept: half the world's size
    // less the level's collision gap.
    float GetWorldLimitX() const { return m_limitX; }
    float GetWorldLimitZ() const { return m_limitZ; }

    CTreeEvasionSystem* GetTreeEvasionSystem() const { return m_evasion.get(); }
    CTreeDensitySystem* GetTreeDensitySystem() const { return m_density.get(); }

    const std::vector<CTrainCarPlacement>& GetTrainCars() const { return m_trainCars; }
    const std::vector<CCarPlacement>& GetCars() const { return m_cars; }
    const std::vector<C3DObject*>& GetType19Objects() const { return m_type19; }
    const std::vector<C3DObject*>& GetTargets() const { return m_targets; }
    const std::vector<CBottleType>& GetBottleTypes() const { return m_bottleTypes; }
    const std::vector<CBottlePlacement>& GetBottlePlacements() const { return m_bottles; }
    std::vector<CHotspot>& GetHotspots() { return m_hotspots; }
    const std::vector<CHotspot>& GetHotspots() const { return m_hotspots; }

    // The level as the agents see it (agents/AgentContext.h). Without ground cover
    // a bender is not kept (-1); the broken models carry their glass look themselves.
    CLevel* GetLevelObject() override { return m_level; }
    float GetFrustumDistance() override;
    bool GetWorldHalfSize(float* x, float* z) override;
    int AddDynamicObjectBender(const vec3& centre, float radius) override;
    void MoveDynamicObjectBender(int id, const vec3& centre, float radius) override;
    void RemoveDynamicObjectBender(int id) override;
    int GetBottleTypeCount() override { return int(m_bottleTypes.size()); }
    int GetBottleModel(int type, int which) override;
    void ApplyGlass(int type, C3DObject* object, int part) override {}
    void AttachHitMarksBehavior(C3DObject* object, int count) override;

    // The ground cover and the weather; null when the level has none.
    CDynamicObjects* GetDynamicObjects() const { return m_dynamic.get(); }
    CWeatherEffects* GetWeather() const { return m_weather.get(); }
    // The match controller's frame: the ground cover around the camera, the weather
    // with the match agent's values, the weather's glare after the scene. Each does
    // nothing when the level has none.
    void UpdateDynamicObjects();
    void UpdateWeather(const CWeatherFrame& frame);
    void DrawWeatherOverlay(CGrfx& grfx, const CWeatherFrame& frame);
    // The match agent's thunder (strength 0..1).
    void PlayThunder(float strength);
    // After the player changed "Ground Objects" or "Bending Grass": the ground cover
    // takes both (the values being applied) and grows again.
    void ApplyGroundObjectSettings(int density, int bending);
    // After the player changed "Day/Night FX", "Sky Quality" or "Weather FX": the
    // weather is made again with the values being applied. False when it cannot be
    // (logged); true otherwise, also when the level has no weather.
    bool ApplyWeatherSettings(int dayNightFx, int skyQuality, int weatherFx);

    // The match's wind for the windmills; the match sets it every frame.
    void SetWind(const CLevelWind& wind) { m_wind = wind; }
    const CLevelWind& GetWind() const { return m_wind; }

    // The ground type under a position: water, none when the position is 2 units
    // or more above the ground or outside the grid, else the type whose texture
    // list names the strongest terrain layer of the position's cell.
    int GetGroundType(const vec3& position) const;
    // The terrain's water query: the water area's index when the position lies at
    // least depth below a water surface, negative when there is no water there.
    int GetWaterAt(const vec3& position, float depth) const;
    // The terrain height at (x, z) of the level.
    float GetTerrainHeight(float x, float z, int withWater) const;

private:
    CPlayableLevel(CLevelResource& level, const CLevelContext& context);
    bool Build();
    bool CreateEngineLevel();
    bool CheckSize();
    bool CreateTreeSystems();
    bool CreateDynamicObjects();
    bool CreateWeather();
    void WalkObjects();
    void TakeObject(C3DObject* object, std::vector<C3DObject*>* removals);
    void TakeBottle(C3DObject* object, const char* custom);
    void TakeHotspot(C3DObject* object, const char* custom);
    // Loads the two models a "@bottle" helper's custom text names; false on failure.
    bool AddBottleType(C3DObject* object, const char* custom);
    int StrongestLayer(int cellIndex) const;
    CLog& Log() const;

    CLevelResource& m_resource;
    CLevelContext m_context;
    int m_levelHandle = -1;
    CLevel* m_level = nullptr;
    CTerrain* m_terrain = nullptr;
    int m_gridWidth = 0;
    int m_gridHeight = 0;
    float m_cellSize = 0.0f;
    float m_worldWidth = 0.0f;
    float m_worldHeight = 0.0f;
    float m_limitX = 0.0f;
    float m_limitZ = 0.0f;
    std::unique_ptr<CTreeEvasionSystem> m_evasion;
    std::unique_ptr<CTreeDensitySystem> m_density;
    std::unique_ptr<CDynamicObjects> m_dynamic;
    std::unique_ptr<CWeatherEffects> m_weather;
    std::vector<CTrainCarPlacement> m_trainCars;
    std::vector<CCarPlacement> m_cars;
    std::vector<C3DObject*> m_type19;
    std::vector<C3DObject*> m_targets;
    std::vector<CBottleType> m_bottleTypes;
    std::vector<CBottlePlacement> m_bottles;
    std::vector<CHotspot> m_hotspots;
    CLevelWind m_wind;
};
