#pragma once
// The global variables profile ("Data\Globals\Profile*.txt"): level-wide
// environment (weather, wind, clouds, thunder, lightning, rainbows, ambient
// loops, traffic), the prey populations per animal, season and gameplay level
// with the bag limits, the animal senses and the test switches ("tweaks").
//
//   General        { Preloads = Data\Fx\*.fx, ...; }
//   Prey           { Prey[Whitetail] = Groups: 2, ExpertGroups: 4;
//                    Prey[Whitetail][Rut] = NormalGroups: 3;
//                    BagLimitAntlered = 1; BagLimitAntleress = 2; }
//   Tweaks         { FrozenAnimals = FALSE; ... }
//   Levels         { FrustumDistance = 500; CloudFile[LIGHT1] = ...; ... }
//   AnimalBehavior { BuildPathLookAheadDist = 20; }
//   AnimalSenses, AnimalVision, AnimalHearing, AnimalSmell { ... }
#include <cstdint>
#include <string>
#include <vector>

#include "data/Profile.h"

class CGlobalsResource : public CProfile {
public:
    enum Tweak {
        kUseTweaks,
        kMiddleMapAnimals,
        kFrozenAnimals,
        kAnimalsRunningInCircles,
        kLogWeaponShotInfo,
        kLogAnimalSenses,
        kDisableAnimalVision,
        kDisableAnimalHearing,
        kDisableAnimalSmelling,
        kTestAnimalPathBuilding,
        kDontCreateAnimals,
        kDontCreateDynamicObjects,
        kSpectatorWithoutCollision,
        kDontCreateWeatherFX,
        kShowSuperGPS,
        kDontRunAI,
        kTestDeerFight,
        kShowDebugInfo,
        kTweakCount
    };
    // The floats of the Levels section, in their table order.
    enum LevelValue {
        kFrustumDistance,
        kMinWorldCollisionGap,
        kMaxWorldCollisionGap,
        kWindDirectionChangeSpeed,
        kWindStrengthChangeSpeed,
        kWeatherChangeSpeed,
        kWeatherAmountAffectsWindStrengthFactor,
        kThunderFXSpeed,
        kThunderFXMinWeatherStrength,
        kLightningFXMinTime,
        kLightningFXMaxTime,
        kLightningFXMinOpacity,
        kLightningFXMaxOpacity,
        kRainbowStrongSunWeatherAmount,
        kRainbowStrongRainWeatherAmount,
        kRainbowProb,
        kRainbowMinTime,
        kRainbowMaxTime,
        kSettingsFrustumPercent,
        kUseNoLODMinCameraFOV,
        kExcludeOnMinTreeDensitySetting,
        kCricketsSoundInitialDayPercent,
        kCricketsSoundFinalDayPercent,
        kFrogsSoundMinWeatherAmount,
        kFrogsSoundMaxWeatherAmount,
        kFrogsSoundDistanceFromWater,
        kWindOnTreesSoundDistanceFromVegetation,
        kTrainVelocity,
        kCarsVelocity,
        kMinNewCarTimer,
        kMaxNewCarTimer,
        kHotspotObjectAttractFrequency,
        kMinCustomLevelSize,
        kLevelValueCount
    };
    enum CloudType {
        kCloudLight1,
        kCloudLight2,
        kCloudMedium1,
        kCloudMedium2,
        kCloudHard1,
        kCloudHard2,
        kCloudTypeCount
    };
    enum SoundType {
        kSoundSlowFootstep,
        kSoundFastFootstep,
        kSoundFall,
        kSoundWeaponFire,
        kSoundWeaponReload,
        kSoundWeaponDry,
        kSoundBowFire,
        kSoundMotorVehicle,
        kSoundBulletHit,
        kSoundArrowHit,
        kSoundHunterStart,
        kSoundBlowCall,
        kSoundTypeCount
    };
    static constexpr int kWeatherTypeCount = 2;
    static constexpr int kSectionCount = 9;

    static const char* const kSectionNames[kSectionCount];
    static const char* const kTweakNames[kTweakCount];
    static const char* const kLevelValueNames[kLevelValueCount];
    static const char* const kCloudTypeNames[kCloudTypeCount];
    static const char* const kSoundTypeNames[kSoundTypeCount];

    // One animal's population: groups by gameplay level and season.
    struct PreyEntry {
        std::string animal;
        int32_t groups[3][3] = {};  // [gameplay level][season]
    };

    CGlobalsResource(int32_t id, const ProfileContext& context);
    ~CGlobalsResource() override;

    int ReadSection(char* body, int sectionIndex) override;
    void Reset() override;
    const char* GetName() const override { return "Globals"; }
    int GetType() const override { return kProfileGlobals; }
    // Reads the nine sections; on success every tweak is put back to 0, so the
    // Tweaks section is checked but has no effect at run time.
    int Load(const char* path) override;
    // Loads clouds, precipitation, the loop sounds, thunder sounds, lightning,
    // preloads and the rainbow, all or nothing.
    int LoadResources(CLoadingListener* progress) override;
    void Release() override;

    const std::vector<std::string>& GetPreloads() const { return m_preloads; }
    const std::vector<PreyEntry>& GetPrey() const { return m_prey; }
    // The prey entry of an animal (without regard to case), or null.
    const PreyEntry* FindPrey(const char* animal) const;
    // Groups of an animal at a gameplay level and season; 0 when unknown.
    int32_t GetPreyGroups(const char* animal, int gameplayLevel, int season) const;
    int32_t GetBagLimitAntlered() const { return m_bagLimitAntlered; }
    int32_t GetBagLimitAntlerless() const { return m_bagLimitAntlerless; }

    int32_t GetTweak(Tweak t) const { return m_tweaks[t]; }
    // Switches a tweak on or off after loading (tests and debugging; the profile
    // text never leaves one on).
    void SetTweak(Tweak t, int32_t on) { m_tweaks[t] = on ? 1 : 0; }

    float GetLevelValue(LevelValue v) const { return m_levelValues[v]; }
    int32_t GetMinTrainCargoLinks() const { return m_minTrainCargoLinks; }
    int32_t GetMaxTrainCargoLinks() const { return m_maxTrainCargoLinks; }
    const std::string& GetCloudFile(int cloudType) const { return m_cloudFiles[cloudType]; }
    const std::string& GetPrecipitationFile(int weather) const {
        return m_precipitationFiles[weather];
    }
    const std::string& GetWindLoopSoundFile(int weather) const {
        return m_windLoopSoundFiles[weather];
    }
    const std::string& GetWindOnTreesLoopSoundFile() const { return m_windOnTreesLoopSound; }
    const std::string& GetCricketsLoopSoundFile() const { return m_cricketsLoopSound; }
    const std::string& GetFrogsLoopSoundFile() const { return m_frogsLoopSound; }
    const std::string& GetRainLoopSoundFile() const { return m_rainLoopSound; }
    const std::vector<std::string>& GetThunderSoundFiles() const { return m_thunderSoundFiles; }
    const std::vector<std::string>& GetLightningFiles() const { return m_lightningFiles; }
    const std::string& GetRainbowFile() const { return m_rainbowFile; }

    float GetBuildPathLookAheadDist() const { return m_buildPathLookAheadDist; }
    float GetSensesFactorMinAnimalSize() const { return m_sensesFactorMinAnimalSize; }
    float GetSensesFactorMaxAnimalSize() const { return m_sensesFactorMaxAnimalSize; }
    float GetSensesFactorMinAttention() const { return m_sensesFactorMinAttention; }
    float GetSensesFactorMaxAttention() const { return m_sensesFactorMaxAttention; }
    float GetSensesFactorGameplay(int gameplayLevel) const {
        return m_sensesFactorGameplay[gameplayLevel];
    }
    float GetSightHz() const { return m_sightHz; }
    float GetSoundSpeed() const { return m_soundSpeed; }
    float GetCallDistance() const { return m_callDistance; }
    float GetSoundRadius(int soundType) const { return m_soundRadius[soundType]; }
    float GetSmellDistance() const { return m_smellDistance; }
    float GetSmellRadiusWindInfluence() const { return m_smellRadiusWindInfluence; }
    float GetSmellHz() const { return m_smellHz; }
    float GetScentDistance() const { return m_scentDistance; }
    float GetHotspotAttractantTimer() const { return m_hotspotAttractantTimer; }

    // Loaded handles (-1 when not loaded).
    int GetCloudHandle(int cloudType) const { return m_cloudHandles[cloudType]; }
    int GetPrecipitationHandle(int weather) const { return m_precipitationHandles[weather]; }
    int GetWindLoopHandle(int weather) const { return m_windLoopHandles[weather]; }
    int GetWindOnTreesLoopHandle() const { return m_loopHandles[0]; }
    int GetCricketsLoopHandle() const { return m_loopHandles[1]; }
    int GetFrogsLoopHandle() const { return m_loopHandles[2]; }
    int GetRainLoopHandle() const { return m_loopHandles[3]; }
    const std::vector<int>& GetThunderHandles() const { return m_thunderHandles; }
    const std::vector<int>& GetLightningHandles() const { return m_lightningHandles; }
    const std::vector<int>& GetPreloadHandles() const { return m_preloadHandles; }
    int GetRainbowHandle() const { return m_rainbowHandle; }

private:
    // The steps of LoadResources: the files load in this order, and the first
    // that fails ends the loading.
    struct LoadSteps;
    bool LoadWeatherFiles(LoadSteps& steps);
    bool LoadEffectFiles(LoadSteps& steps);
    const char* ReadGeneral(const char* s);
    const char* ReadPrey(const char* s);
    const char* ReadTweaks(const char* s);
    const char* ReadLevels(const char* s);
    const char* ReadAnimalBehavior(const char* s);
    const char* ReadAnimalSenses(const char* s);
    const char* ReadAnimalVision(const char* s);
    const char* ReadAnimalHearing(const char* s);
    const char* ReadAnimalSmell(const char* s);
    const char* ApplyPreyItems(const char* s, PreyEntry& entry, int season,
                               const std::string& value);
    // Float statements of the simple "Name = value;" form whose value must be
    // above zero (rates that are divided by).
    const char* ReadPositive(const char* s, const char* name, float& out, bool* matched);
    // The cargo-link range once both ends are known.
    int CheckCargoLinks();

    std::vector<std::string> m_preloads;
    std::vector<PreyEntry> m_prey;
    int32_t m_bagLimitAntlered = 0;
    int32_t m_bagLimitAntlerless = 0;
    int32_t m_tweaks[kTweakCount] = {};

    float m_levelValues[kLevelValueCount] = {};
    int32_t m_minTrainCargoLinks = 0;
    int32_t m_maxTrainCargoLinks = 0;
    std::string m_minCargoStatement;  // kept for a late range report
    std::string m_maxCargoStatement;
    std::string m_cloudFiles[kCloudTypeCount];
    std::string m_precipitationFiles[kWeatherTypeCount];
    std::string m_windLoopSoundFiles[kWeatherTypeCount];
    std::string m_windOnTreesLoopSound;
    std::string m_cricketsLoopSound;
    std::string m_frogsLoopSound;
    std::string m_rainLoopSound;
    std::vector<std::string> m_thunderSoundFiles;
    std::vector<std::string> m_lightningFiles;
    std::string m_rainbowFile;

    float m_buildPathLookAheadDist = 0;
    float m_sensesFactorMinAnimalSize = 0;
    float m_sensesFactorMaxAnimalSize = 0;
    float m_sensesFactorMinAttention = 0;
    float m_sensesFactorMaxAttention = 0;
    float m_sensesFactorGameplay[3] = {};
    float m_sightHz = 0;
    float m_soundSpeed = 0;
    float m_callDistance = 0;
    float m_soundRadius[kSoundTypeCount] = {};
    float m_smellDistance = 0;
    float m_smellRadiusWindInfluence = 0;
    float m_smellHz = 0;
    float m_scentDistance = 0;
    float m_hotspotAttractantTimer = 0;

    int m_cloudHandles[kCloudTypeCount];
    int m_precipitationHandles[kWeatherTypeCount];
    int m_windLoopHandles[kWeatherTypeCount];
    int m_loopHandles[4];
    std::vector<int> m_thunderHandles;
    std::vector<int> m_lightningHandles;
    std::vector<int> m_preloadHandles;
    int m_rainbowHandle = -1;
};
