#pragma once
// One hunting level's profile ("Data\World\Levels\<level>\Profile*.txt"): its
// name and comments, view and collision tuning, weather kind, which vehicles
// run, the terrain texture names that make each ground type's footsteps, the
// animals and seasons it offers, the seasons cold enough for animals and horses
// to breathe visibly, an ambient loop sound and the train departures.
//
//   General {
//       Name = Kansas; Comments = Rolling prairie with creek bottoms;
//       FrustumMul = 1.0; WorldCollisionGap = 30; OfficialMap = TRUE;
//       Weather = RAIN; Vehicles = ALL;
//       Footstep[GRASS] = grass1, grass2;
//       Prey = Whitetail, Duck; Seasons = Pre-Rut, Rut, Post-Rut;
//       BreathVisible[Rut] = TRUE; BreathVisible[Post-Rut] = TRUE;
//       AmbientLoopSoundFile = Data\World\Levels\Kansas\Wind.wav;
//       TrainDepartures = 6:30, 12:00, 17:45;
//   }
//   DynamicObject { ... }   one ground-cover kind (data/DynamicObjectProfile.h)
//
// Each DynamicObject section is read as the profile is read: a section that does
// not read fails the profile with the section's own reason.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DynamicObjectProfile.h"
#include "data/Profile.h"

// What the game makes of a loaded level when a game starts there: the playable
// level with its engine level, tree systems and level-object lists
// (world/PlayableLevel.h). The level resource owns it until DestroyLevel, which
// Release calls before the level's data goes.
class CLevelRuntime {
public:
    CLevelRuntime() = default;
    virtual ~CLevelRuntime() = default;
    CLevelRuntime(const CLevelRuntime&) = delete;
    CLevelRuntime& operator=(const CLevelRuntime&) = delete;
};

class CLevelResource : public CProfile {
public:
    enum Vehicles { kVehiclesAnimal, kVehiclesMotor, kVehiclesAll, kVehiclesNone, kVehiclesCount };
    // Ground types; 7 (kGroundNone) means none.
    enum GroundType {
        kGroundGrass,
        kGroundSand,
        kGroundGravel,
        kGroundRock,
        kGroundWater,
        kGroundSnow,
        kGroundWood,
        kGroundTypeCount,
        kGroundNone = kGroundTypeCount
    };
    static constexpr int kSectionCount = 2;
    static const char* const kSectionNames[kSectionCount];  // "General", "DynamicObject"
    static const char* const kVehicleNames[kVehiclesCount];
    static const char* const kGroundTypeNames[kGroundTypeCount];
    // First and last hour of a train departure.
    static constexpr int kFirstDepartureHour = 6;
    static constexpr int kLastDepartureHour = 17;

    CLevelResource(int32_t id, const ProfileContext& context);
    ~CLevelResource() override;

    int ReadSection(char* body, int sectionIndex) override;
    void Reset() override;
    const char* GetName() const override { return m_name.c_str(); }
    int GetType() const override { return kProfileLevels; }
    // Reads "General" and "DynamicObject". A DynamicObject section that does not
    // read fails the level's dynamic objects with "*** Could not read dynamic
    // objects from level ..." (its terrain file) after the section's own reason. A
    // level below a "CustomLevels" folder never counts as an official map.
    int Load(const char* path) override;
    // Loads the level's terrain ("Level.ter" in the profile's folder) and its
    // ambient loop sound through the context's resource loader.
    int LoadResources(CLoadingListener* progress) override;
    void Release() override;

    const std::string& GetComments() const { return m_comments; }
    float GetFrustumMul() const { return m_frustumMul; }
    float GetWorldCollisionGap() const { return m_worldCollisionGap; }
    int32_t IsOfficialMap() const { return m_officialMap; }
    int32_t GetForceMaxFrustumDistance() const { return m_forceMaxFrustumDistance; }
    int32_t GetDontRandomThisMap() const { return m_dontRandomThisMap; }
    // 0 RAIN, 1 SNOW.
    int32_t GetWeather() const { return m_weather; }
    int32_t GetVehicles() const { return m_vehicles; }
    // Terrain texture names whose ground makes the footsteps of a ground type.
    const std::vector<std::string>& GetFootsteps(int groundType) const {
        return m_footsteps[groundType];
    }
    // Animal names or animal kind names.
    const std::vector<std::string>& GetPrey() const { return m_prey; }
    bool HasSeason(int season) const { return season >= 0 && season < 3 && m_seasons[season] != 0; }
    // The environment's breath switch of a season: 1 when animals and horses
    // breathe visibly in it, 0 otherwise (and for a season outside 0..2).
    int32_t GetBreathVisible(int season) const {
        return season >= 0 && season < 3 ? m_breathVisible[season] : 0;
    }
    const std::string& GetAmbientLoopSoundFile() const { return m_ambientLoopSoundFile; }
    int GetAmbientLoopSoundHandle() const { return m_ambientLoopSoundHandle; }
    int GetLevelDataHandle() const { return m_levelDataHandle; }
    // Departure times as fractions of the day from 6:00 (0.0) to 18:00 (1.0).
    const std::vector<float>& GetTrainDepartures() const { return m_trainDepartures; }
    // The playable level made from this level, null when none.
    CLevelRuntime* GetRuntime() const { return m_runtime.get(); }
    // Keeps a new playable level, destroying the one kept before.
    void SetRuntime(std::unique_ptr<CLevelRuntime> runtime);
    // Destroys the playable level; nothing when there is none.
    void DestroyLevel();

    // The ground-cover kinds of the DynamicObject sections, in file order, for the
    // world's dynamic-object set to create on the level.
    const std::vector<CDynamicObjectProfile>& GetDynamicObjectKinds() const {
        return m_dynamicObjectKinds;
    }

private:
    // The terrain: "Level.ter" in the profile's own folder.
    std::string TerrainFile() const;
    const char* ReadGeneral(const char* s);
    const char* ReadTrainDepartures(const char* s, const char* next, const std::string& value);

    std::string m_name;
    std::string m_comments;
    float m_frustumMul = 0;
    float m_worldCollisionGap = 0;
    int32_t m_officialMap = 0;
    int32_t m_forceMaxFrustumDistance = 0;
    int32_t m_dontRandomThisMap = 0;
    int32_t m_weather = 0;
    int32_t m_vehicles = kVehiclesAll;
    std::vector<std::string> m_footsteps[kGroundTypeCount];
    std::vector<std::string> m_prey;
    int32_t m_seasons[3] = {};
    int32_t m_breathVisible[3] = {};
    std::string m_ambientLoopSoundFile;
    int m_ambientLoopSoundHandle = -1;
    int m_levelDataHandle = -1;
    std::vector<float> m_trainDepartures;
    std::vector<CDynamicObjectProfile> m_dynamicObjectKinds;
    bool m_dynamicObjectsFailed = false;  // by the read now under way
    std::unique_ptr<CLevelRuntime> m_runtime;
};
