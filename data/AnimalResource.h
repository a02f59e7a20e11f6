#pragma once
// One animal species' profile ("Data\Animals\<species>\Profile*.txt"): its models,
// folders and sounds, size, senses, how it forms groups and behaves in each
// season, its physics, animations, skeleton, kill zones, tracks, antler rules and
// fight sounds; the antler pieces and skins found beside it; and, once loaded,
// its engine resources.
//
//   General   { Name = Whitetail; Type = Deer; IsTrophy = TRUE;
//               Models[Male] = Buck.j3d = 60%, Buck2.j3d = 40%;
//               AnimFolder[Male] = Data\Animals\Whitetail\Male\Anim; ... }
//   Size      { Weight[Male] = 60, 140; ModelScale[Male] = 0.9, 1.1; }
//   Senses    { ViewAngle = 300; Sight = 120; Smell = 200; Hearing = 150; }
//   Grouping  { Group[Bachelors][Male] = 2, 4; GroupChance[Bachelors] = 30; ... }
//   Grouping[Rut] { ... }     statements for one season; plain ones apply to all
//   Behavior  { MaxAlertTime = 20; MovingAmount[noon][Male] = WALK: 0.5, TROT: 0.2; ... }
//   Behavior[Post-Rut] { ... }
//   Physics   { Velocity[WALK] = 5; BodyRadius = 4; AlignToGround = TRUE; ... }
//   Animation { FPS[WALK] = 30; WoundedAnimInfo[WALK] = 20, 0.5; ... }
//   Skeleton  { Bones[HEAD] = Head; HeadMoveBones = Neck, Head; ... }
//   KillZones { FastDeath[Male][PRI] = ALWAYS; SlowDeath[Male][OUT] = NEVER; ... }
//   Tracks    { FootstepMarks = ...; FootstepFrames[WALK] = 3, 18; ... }
//   Antlers   { Spike[Easy] = 10%; MainBeamScale[Normal] = -10%, 20%; CreatePointBoth[1][Easy] =
//   50; ... } Fight     { Sounds = ...; }
//
// Sections are read in file order, so a season's own section overrides what an
// earlier plain one set for it, and the other way round. Besides the file, Load
// builds the antler piece tree from the profile folder's "Antlers" folder and the
// skin list from "<gender>\Tex\Skin<n>.tex" and "Skin<n>_a.tex" (Male, then
// Female; each gender stops at its first missing pair).
#include <cstdint>
#include <string>
#include <vector>

#include "model/3DModel.h"
#include "data/AntlerPieces.h"
#include "data/AnimalVocabulary.h"
#include "data/Profile.h"

class CWorldServices;

struct AnimalModelChoice {
    std::string file;
    float probability = 0.0f;  // 0..1
};

struct AnimalGeneral {
    std::string Name;
    int32_t IsTrophy = 0;
    int32_t IllegalKill = 0;
    int32_t Dangerous = 0;
    int32_t Type = kProfileAgentKindCount;  // an agent kind; 15 = none
    std::vector<AnimalModelChoice> Models[kAnimalGenderCount];
    std::string AnimFolder[kAnimalGenderCount];
    std::string MorphFolder[kAnimalGenderCount];
    std::string AlertSound[kAnimalGenderCount];
    std::vector<std::string> CustomSoundFiles[kAnimalGenderCount];
    std::vector<std::string> Preloads;  // files found for the Preloads patterns
};

struct AnimalSize {
    float MinWeight[kAnimalGenderCount] = {};
    float MaxWeight[kAnimalGenderCount] = {};
    float MinModelScale[kAnimalGenderCount] = {};
    float MaxModelScale[kAnimalGenderCount] = {};
};

struct AnimalSenses {
    float ViewAngle = 0.0f;
    float Sight = 0.0f;
    float Smell = 0.0f;
    float Hearing = 0.0f;
};

struct AnimalGroupDescriptor {
    std::string name;
    float chance = 0.0f;  // as written
    int32_t minCount[kAnimalGenderCount] = {};
    int32_t maxCount[kAnimalGenderCount] = {};
};

struct SeasonGrouping {
    std::vector<AnimalGroupDescriptor> groups;
    float Radius[kAnimalGenderCount] = {};
    float MinWaterHeightAllowed = 0.0f;
    float MinWaterHeightDesired = 0.0f;
    int32_t CreateOnWater = 0;
};

struct SeasonBehavior {
    float SightFleeDistance = 0.0f;
    float SmellFleeDistance = 0.0f;
    float HearFleeDistance = 0.0f;
    float MinSenseBlackoutTime = 0.0f;
    float MaxSenseBlackoutTime = 0.0f;
    float MinFleeingTime = 0.0f;
    float MaxFleeingTime = 0.0f;
    float MinAlertTime = 0.0f;
    float MaxAlertTime = 0.0f;
    float ChangeMoveSpeedUnawareMinTime = 0.0f;
    float ChangeMoveSpeedUnawareMaxTime = 0.0f;
    float MaxTimeOnWater = 0.0f;
    float HeightFromGround = 0.0f;
    float FishingHeightFromGround = 0.0f;
    float FishingProbability = 0.0f;
    float SwimmingHeightFromGround = 0.0f;
    float LayMinDuration = 0.0f;
    float LayMaxDuration = 0.0f;
    int32_t AlertTailUp = 0;
    std::vector<std::string> Fear;              // agent names, as written
    int32_t AvoidWater = kAvoidWaterModeCount;  // 4 = none of the modes
    float ChangeMoveDirMinTime[kAnimalAwarenessCount] = {};
    float ChangeMoveDirMaxTime[kAnimalAwarenessCount] = {};
    float NoiseBehaviorSpeed[kAnimalNoiseCommandCount] = {};
    // [time of day][gender][velocity type]
    float MovingAmount[kTimeOfDayCount][kAnimalGenderCount][kVelocityTypeCount] = {};
    // Flags by time of day.
    int32_t MoveToWoodsTime[kTimeOfDayCount] = {};
    int32_t MoveToWaterTime[kTimeOfDayCount] = {};
    int32_t LayTime[kTimeOfDayCount] = {};
    int32_t EatTime[kTimeOfDayCount] = {};
};

struct AnimalPhysics {
    float Velocity[kVelocityTypeCount] = {};
    float Acceleration = 0.0f;
    float Friction = 0.0f;
    float GroundAlignFactor = 0.0f;
    float RollFXFactor = 0.0f;
    float MaxMoveAngle = 0.0f;
    float BodyRadius = 0.0f;
    float BodyHeight = 0.0f;
    float MaxObstacleHeight = 0.0f;
    int32_t AlignToGround = 0;
    int32_t AlwaysOnGround = 0;
    float HeightAdjust[kAnimalGenderCount] = {};
};

struct WoundedAnimRecord {
    int32_t animation = 0;
    float frameCount = 0.0f;
    float bias = 0.5f;
    std::string boneName[kWoundedLegCount];
    float boneFrame[kWoundedLegCount] = {-1.0f, -1.0f, -1.0f, -1.0f};
};

struct AnimalAnimationInfo {
    float FPS[kAnimalAnimationCount] = {};
    int32_t SyncEyesBlink = 0;
    int32_t UseGallopJump = 0;
    std::vector<WoundedAnimRecord> WoundedAnims;
};

struct AnimalSkeleton {
    float HeadMoveMinPitch = 0.0f;
    float HeadMoveMaxPitch = 0.0f;
    float HeadMoveMinYaw = 0.0f;
    float HeadMoveMaxYaw = 0.0f;
    float SmellingSpeed = 0.0f;
    float SmellingAngle = 0.0f;
    float TailRollSpeed = 0.0f;
    float TailRollAngle = 0.0f;
    float AntlerEarPitch = 0.0f;
    float AntlerEarRoll = 0.0f;
    std::vector<std::string> Bones[kSkeletonAreaCount];
    std::vector<std::string> HeadMoveBones;
    std::vector<std::string> TailMoveBones;
    std::vector<std::string> SpineMoveBones;
    std::vector<float> HeadMovePitchFactors;
    std::vector<float> HeadMoveYawFactors;
    std::vector<float> HeadMoveRollFactors;
    std::vector<float> TailMovePitchFactors;
    std::vector<float> TailMoveRollFactors;
    std::vector<float> SpineMoveYawFactors;
};

// "NEVER" in a death threshold: the largest float.
inline constexpr float kDeathNever = 3.4028235e38f;

struct AnimalKillZones {
    float FastDeath[kAnimalGenderCount][kKillZoneCount] = {};
    float SlowDeath[kAnimalGenderCount][kKillZoneCount] = {};
    float SlowDeathMinSecs = 0.0f;
    float SlowDeathMaxSecs = 0.0f;
};

struct AnimalTracks {
    std::vector<std::string> FootstepMarks;
    std::vector<std::string> DroppingFiles;
    std::vector<std::string> ScrapeMarks;
    std::string FootstepSoundsFolder;
    std::vector<int32_t> FootstepFrames[kAnimalAnimationCount];
    std::vector<int32_t> DustFXFrames[kAnimalAnimationCount];
    std::vector<int32_t> BreathFrames[kAnimalAnimationCount];
    int32_t FootstepSoundsVariations = 0;
    int32_t MinDropPerLoad = 0;
    int32_t MaxDropPerLoad = 0;
    int32_t MinDropMinutes = 0;
    int32_t MaxDropMinutes = 0;
};

struct AntlerScaleRange {
    float min = 0.0f;  // fractions: -10% is -0.1
    float max = 0.0f;
};

inline constexpr int kAntlerTineCount = 5;

// The antler rules of one gameplay level; percentages are stored as fractions.
struct AntlerLevelParams {
    AntlerScaleRange MainBeamScale;
    AntlerScaleRange TinesScale;
    AntlerScaleRange OthersScale;
    AntlerScaleRange PerAxisScale;
    float CreatePointBoth[kAntlerTineCount] = {0, 0, 0, 0, 0};     // by tine 1..5
    float CreatePointNeither[kAntlerTineCount] = {1, 1, 1, 1, 1};  // by tine 1..5
    float MaxRotation = 0.0f;
    float Special = 0.0f;
    float Spike = 0.0f;
    float MainBoth = 0.0f;
    float MainBeamVarScale = 0.0f;
    float MainBeamVarRot = 0.0f;
    float AbnormalBoth = 0.0f;
    float AbnormalNeither = 1.0f;
    float EPointsBoth = 0.0f;
    float EPointsNeither = 1.0f;
    float HighNubChance = 0.0f;
    float HighPerNubChance = 0.0f;
    float LowPerNubChance = 0.0f;
    float MinimumTRecordBook = 0.0f;
    float MinimumNTRecordBook = 0.0f;
    float MinimumTWorldRecord = 0.0f;
    float MinimumNTWorldRecord = 0.0f;
    float MinFinalScoreToAnimalValue = 0.0f;
    float MaxFinalScoreToAnimalValue = 0.0f;
};

struct AnimalSkin {
    int32_t texture = -1;  // engine resource handles, -1 while not loaded
    int32_t alpha = -1;
    std::string texturePath;
    std::string alphaPath;
};

class CAnimalResource : public CProfile {
public:
    // The twelve sections in order (General ... Fight).
    static constexpr int kSectionCount = 12;
    static const char* const kSectionNames[kSectionCount];
    enum Section {
        kSectionGeneral,
        kSectionSize,
        kSectionSenses,
        kSectionGrouping,
        kSectionBehavior,
        kSectionPhysics,
        kSectionAnimation,
        kSectionSkeleton,
        kSectionKillZones,
        kSectionTracks,
        kSectionAntlers,
        kSectionFight,
    };
    static constexpr int kAllSeasons = 3;
    // The reader's table: the twelve sections, then "Grouping[Pre-Rut]",
    // "Grouping[Rut]", "Grouping[Post-Rut]", "Behavior[Pre-Rut]", "Behavior[Rut]" and
    // "Behavior[Post-Rut]".
    static constexpr int kReaderSectionCount = kSectionCount + 6;
    static const char* const kReaderSectionNames[kReaderSectionCount];

    CAnimalResource(int32_t id, const ProfileContext& context);
    ~CAnimalResource() override;

    // Reads the body of a section of the reader's table (index 0-17).
    int ReadSection(char* body, int sectionIndex) override;
    // Reads one section body: section 0-11 and, for Grouping and Behavior, the
    // season 0-2 or kAllSeasons. 1 when the body was read to its end, 0 when a
    // statement was rejected (the error text holds it and its marker).
    int ReadSectionBody(char* body, int section, int season);
    void Reset() override;
    const char* GetName() const override { return m_general.Name.c_str(); }
    int GetType() const override { return kProfileAnimals; }
    // Reads the profile, then builds the antler piece tree and the skin list.
    int Load(const char* path) override;
    // Loads the models, animations and morph targets of each gender into its model
    // set, then the marks, droppings, footstep sounds, custom sounds, preloads and
    // skins. A failure (before the skins) is logged and releases what was loaded.
    // Nothing to do when already loaded.
    int LoadResources(CLoadingListener* progress) override;
    void Release() override;

    // Whether the species can live in a level: an animal agent kind (Animal, Deer,
    // Bird, Duck or Fish) with at least one model.
    bool IsAvailable() const;

    const AnimalGeneral& General() const { return m_general; }
    const AnimalSize& Size() const { return m_size; }
    const AnimalSenses& Senses() const { return m_senses; }
    // season 0 Pre-Rut, 1 Rut, 2 Post-Rut (others are kept in range).
    const SeasonGrouping& Grouping(int season) const { return m_grouping[SeasonIndex(season)]; }
    const SeasonBehavior& Behavior(int season) const { return m_behavior[SeasonIndex(season)]; }
    const AnimalPhysics& Physics() const { return m_physics; }
    const AnimalAnimationInfo& Animation() const { return m_animation; }
    const AnimalSkeleton& Skeleton() const { return m_skeleton; }
    const AnimalKillZones& KillZones() const { return m_killZones; }
    const AnimalTracks& Tracks() const { return m_tracks; }
    const std::vector<std::string>& GetFightSounds() const { return m_fightSounds; }
    // The antler rules of a gameplay level (0 Easy, 1 Normal, 2 Expert; others
    // are kept in range).
    const AntlerLevelParams& GetAntlerParams(int level) const;
    int32_t GetAnimalType() const { return m_general.Type; }

    // "<animation folder of the gender>\<file of the animation>", backslashes
    // collapsed; empty for a gender or animation out of range.
    std::string GetAnimationPath(int gender, int animation) const;
    std::string GetMorphTargetPath(int gender, int target) const;
    // Skin i, or null when i is negative or not below the count.
    const AnimalSkin* GetSkin(int i) const;
    int GetSkinCount() const { return static_cast<int>(m_skins.size()); }

    // The species' antler pieces (built by Load).
    CAntlerPieceSet& GetAntlerPieces() { return m_antlerPieces; }
    const CAntlerPieceSet& GetAntlerPieces() const { return m_antlerPieces; }

    // Loaded resources.
    const C3DModel& GetModel(int gender) const { return m_models[GenderIndex(gender)]; }
    C3DModel& GetModel(int gender) { return m_models[GenderIndex(gender)]; }
    bool HasAnimation(int gender, int animation) const;
    bool HasMorphTarget(int gender, int target) const;
    const std::vector<int>& GetPreloadHandles() const { return m_preloadHandles; }

private:
    static int SeasonIndex(int season) { return season < 0 ? 0 : (season > 2 ? 2 : season); }
    static int GenderIndex(int gender) { return gender < 0 ? 0 : (gender > 2 ? 2 : gender); }

    const char* ReadGeneral(const char* s);
    const char* ReadModels(const char* s, const char* next, const std::string& value,
                           const std::string& index);
    const char* ReadMovingAmount(const char* s, const char* next, int season,
                                 const std::string& value, const std::string& index,
                                 const std::string& index2);
    const char* ReadTimeFlags(const char* s, const char* next, int season, const std::string& value,
                              int32_t (SeasonBehavior::*member)[kTimeOfDayCount]);
    bool LoadModels(CWorldServices* world, CDisk* disk);
    bool PreloadTracksAndSounds(CDisk* disk);
    void LoadSkins(CResourceLoader* loader);
    const char* ReadSize(const char* s);
    const char* ReadSenses(const char* s);
    const char* ReadGrouping(const char* s, int season);
    const char* ReadBehavior(const char* s, int season);
    const char* ReadPhysics(const char* s);
    const char* ReadAnimation(const char* s);
    const char* ReadSkeleton(const char* s);
    const char* ReadKillZones(const char* s);
    const char* ReadTracks(const char* s);
    const char* ReadAntlers(const char* s);
    const char* ReadFight(const char* s);
    // TRUE or FALSE into flag; null with the marker otherwise.
    WoundedAnimRecord& FindWoundedRecord(int animation);
    void BuildSkins();
    // Loads one file through the context's resource loader into the preload list;
    // false after logging the message (format with the file and the profile path).
    bool Preload(const std::string& file, const char* message);

    AnimalGeneral m_general;
    AnimalSize m_size;
    AnimalSenses m_senses;
    SeasonGrouping m_grouping[3];
    SeasonBehavior m_behavior[3];
    AnimalPhysics m_physics;
    AnimalAnimationInfo m_animation;
    AnimalSkeleton m_skeleton;
    AnimalKillZones m_killZones;
    AnimalTracks m_tracks;
    AntlerLevelParams m_antlerParams[3];
    std::vector<std::string> m_fightSounds;

    C3DModel m_models[kAnimalGenderCount];
    bool m_animationPresent[kAnimalGenderCount][kAnimalAnimationCount] = {};
    bool m_morphPresent[kAnimalGenderCount][kAnimalMorphTargetCount] = {};
    std::vector<int> m_preloadHandles;
    std::vector<AnimalSkin> m_skins;
    CAntlerPieceSet m_antlerPieces;
};
