#pragma once
// One item profile ("Profile*.txt" below "Data\Items", "Data\Weapons" or
// "Data\Vehicles"): an item the hunter carries or uses, with its type and cost,
// models, sounds, animation folder, weapon ballistics, seasonal effectiveness,
// tracks, and up to six item scripts.
//
//   General  { Name = BoltRifle2; Type = Weapon; Cost = 900; Model = Data\...\Rifle.j3d;
//              AnimFolder = Data\Weapons\BoltRifle2\Anim; Useable = TRUE; Zoom = 2, 4; }
//   Weapon   { MaxLoad = 5; WeaponEnergy[100] = 2500; TrophyBonusType = SCOPELESS; }
//   Tracks   { FootstepMarks = a.lay, b.lay; FootstepFrames[WALK] = 3, 11; }
//   Season[Rut] { Effectiveness = 0.8; }     one statement; a bad one is only logged
//   ISL[USE] { PlayBones(shoot.skl, 30); Event(FIRE); EndScript(); }
//
// The ISL sections are compiled when the profile is read, and the compiled
// programs stay until the profile is reset or destroyed (releasing the
// resources keeps them). Loading the resources also adds the item's hunter
// animations ("<AnimFolder>\FP_aim.skl" ...) to the hunter profile's model sets.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/3DModel.h"
#include "data/Profile.h"
#include "data/ISLCompiler.h"

class CHunterResource;

class CItemResource : public CProfile {
public:
    static constexpr int kSectionCount = 5;
    static const char* const kSectionNames[kSectionCount];  // General, Weapon, ISL, Season, Tracks

    static constexpr int kItemTypeCount = 18;  // 18: no type
    static const char* const kItemTypeNames[kItemTypeCount];
    static constexpr int kCategoryCount = 13;  // 13: none
    static constexpr int kCategoryShotguns = 1;
    static const char* const kCategoryNames[kCategoryCount];
    static constexpr int kScopeClassCount = 3;  // 3: none
    static const char* const kScopeClassNames[kScopeClassCount];
    // Hunter views and their file prefixes: "FP_", "FPP_", "TP_", "TPP_".
    static constexpr int kViewCount = 4;
    static const char* const kViewPrefixes[kViewCount];
    // Item animations of the hunter: "sit.skl" ... "turn.skl".
    static constexpr int kAnimationCount = 11;
    static const char* const kAnimationFiles[kAnimationCount];
    // Ride moves of the Tracks lists: "WALK", "RUN", "TURN", "STOP".
    static constexpr int kRideMoveCount = 4;
    static const char* const kRideMoveNames[kRideMoveCount];
    static constexpr int kSeasonCount = 3;
    static constexpr int kMaxZoomSteps = 64;
    static constexpr int kMaxTrackFrames = 16;

    enum FloatField {
        kCost,
        kAimFOV,
        kAimSecs,
        kUseLatency,
        kPitchMin,
        kPitchMax,
        kTurnAngle,
        kFriction,
        kAcceleration,
        kMaxVelocity,
        kRadius,
        kHeightAdjust,
        kMaxWaterHeight,
        kHandleBarAngle,
        kWheelsTurnAngle,
        kFrontWheelMinHeight,
        kFrontWheelMaxHeight,
        kRearWheelMinHeight,
        kRearWheelMaxHeight,
        kAttractantTimer,
        kUsevalidity,
        kBlowChance,
        kAdjustWhenAimingBothArmsAmount,
        kAdjustWhenAimingRightArmAmount,
        kAdjustWhenAimingLeftArmAmount,
        kInterfaceScale,
        kSkillBonusActive,
        kSkillBonusInactive,
        kRangeUpdateFrequency,
        kMinWaterHeight,
        kMinSlopeAngle,
        kMaxSlopeAngle,
        kHunterHeight,
        kShakeStrength,
        kMinYawLook,
        kMaxYawLook,
        kMinPitchLook,
        kMaxPitchLook,
        kUseValidityDelay,
        kFloatFieldCount
    };
    static const char* const kFloatNames[kFloatFieldCount];
    enum StringField {
        kName,
        kCategory,
        kHelper,
        kAnimFolder,
        kModel,
        kSmoke,
        kAttractedAnimals,
        kModelAnim,
        kScopeSupport,
        kSoundMount,
        kSoundUnmount,
        kHelper2,
        kModel2,
        kStringFieldCount
    };
    static const char* const kStringNames[kStringFieldCount];
    enum BoolField {
        kUseable,
        kAimWhileMoving,
        kUseWhileAiming,
        kAttractFemale,
        kConstantEmitSounds,
        kRightHanded,
        kAutoAim,
        kAimWhileHolding,
        kBoolFieldCount
    };
    static const char* const kBoolNames[kBoolFieldCount];
    enum WeaponFloat {
        kMaxRange,
        kSpreadAngle,
        kNoiseFXMinTime,
        kNoiseFXMaxTime,
        kNoiseFXStrength,
        kAimUp,
        kWeaponFloatCount
    };
    static const char* const kWeaponFloatNames[kWeaponFloatCount];
    // The (distance, value) point lists of the Weapon section.
    enum PointList { kEnergy, kDrop, kPenetration, kPointListCount };
    static const char* const kPointListNames[kPointListCount];
    // The frame lists of the Tracks section, per ride move.
    enum FrameList { kFootstepFrames, kDustFXFrames, kBreathFXFrames, kFrameListCount };
    static const char* const kFrameListNames[kFrameListCount];

    using Points = std::vector<std::pair<float, float>>;

    CItemResource(int32_t id, const ProfileContext& context);
    ~CItemResource() override;

    // The statement loop of one General (0), Weapon (1) or Tracks (4) body; other
    // indexes read nothing.
    int ReadSection(char* body, int sectionIndex) override;
    // Puts every field to its default and deletes the compiled scripts.
    void Reset() override;
    const char* GetName() const override { return m_strings[kName].c_str(); }
    int GetType() const override { return kProfileItems; }
    int Load(const char* path) override;
    // Sounds, blow sounds, preloads, the model and its animations, the hunter
    // animations and the skins. Needs a hunter profile in the database.
    int LoadResources(CLoadingListener* progress) override;
    // Frees what LoadResources loaded; the compiled scripts stay.
    void Release() override;

    // "<AnimFolder>\<prefix><file>" into out (at most size - 1 characters); 1, or
    // 0 with out emptied when view or animation is out of range or it does not fit.
    int GetAnimationPath(char* out, size_t size, int view, int animation) const;
    std::string GetAnimationPath(int view, int animation) const;
    // Adds the item's existing hunter animations to the hunter's model sets (when
    // hunter is the one this item is linked to); files already there are skipped.
    void AddHunterAnimations(CHunterResource& hunter);

    int32_t GetItemType() const { return m_type; }
    int32_t GetMultiplayerCategory() const { return m_category; }
    int32_t GetScopeClass() const { return m_scopeClass; }
    float GetFloat(int field) const { return m_floats[field]; }
    const std::string& GetString(int field) const { return m_strings[field]; }
    int32_t GetBool(int field) const { return m_bools[field]; }
    const std::vector<std::string>& GetSounds() const { return m_sounds; }
    const std::vector<std::string>& GetBlowSounds() const { return m_blowSounds; }
    const std::vector<std::string>& GetPreloads() const { return m_preloads; }
    const std::vector<float>& GetZoom() const { return m_zoom; }
    float GetWeaponFloat(int field) const { return m_weaponFloats[field]; }
    const std::string& GetBullet() const { return m_bullet; }
    const std::string& GetProjectile() const { return m_projectile; }
    int32_t GetShotsPerFire() const { return m_shotsPerFire; }
    int32_t GetMaxLoad() const { return m_maxLoad; }
    const Points& GetPoints(int list) const { return m_points[list]; }
    int32_t GetTrophyBonusType() const { return m_trophyBonusType; }
    const std::vector<std::string>& GetAnimalHitMarks() const { return m_animalHitMarks; }
    const std::vector<std::string>& GetTargetHitMarks() const { return m_targetHitMarks; }
    const std::vector<std::string>& GetFootstepMarks() const { return m_footstepMarks; }
    const std::string& GetFootstepSoundsFolder() const { return m_footstepSoundsFolder; }
    const std::vector<int32_t>& GetFrames(int list, int move) const { return m_frames[list][move]; }
    int32_t GetFootstepSoundsVariations() const { return m_footstepSoundsVariations; }
    float GetEffectiveness(int season) const { return m_effectiveness[season]; }
    // The compiled program of a script (0 USE .. 5 AIM_END), or null.
    const ISLCompiler* GetScript(int script) const { return m_scripts[script].get(); }

    // Loaded resources.
    C3DModel& GetModelSet() { return m_model; }
    int GetModelHandle() const { return m_modelHandle; }
    const std::vector<int>& GetHandles() const { return m_handles; }
    const std::vector<int>& GetSkins() const { return m_skins; }
    CHunterResource* GetHunter() const { return m_hunter; }

private:
    bool LoadModelAnimations();
    const char* ReadGeneral(const char* s);
    const char* ReadWeapon(const char* s);
    const char* ReadTracks(const char* s);
    int ReadSeason(char* body, int season);
    int ReadText(char* text);
    // The section a name of length characters opens: its index in kSectionNames,
    // with the script of "ISL[name]" or the season of "Season[name]" (-1 when
    // none); -1 for an unknown section.
    static int FindSection(const std::string& name, size_t length, int& script, int& season);
    // Reads the body of the section found so: 1 to go on, 0 after a logged error.
    int ReadSectionBody(char* body, const std::string& name, int index, int script, int season);
    int CompileScript(int script, const std::string& section, const char* body);
    int LoadIfPresent(const std::string& file);
    int FailResources();

    int32_t m_type = kItemTypeCount;
    int32_t m_category = kCategoryCount;
    int32_t m_scopeClass = kScopeClassCount;
    float m_floats[kFloatFieldCount] = {};
    std::string m_strings[kStringFieldCount];
    int32_t m_bools[kBoolFieldCount] = {};
    std::vector<std::string> m_sounds, m_blowSounds, m_preloads;
    std::vector<float> m_zoom;
    float m_weaponFloats[kWeaponFloatCount] = {};
    std::string m_bullet, m_projectile;
    int32_t m_shotsPerFire = 0, m_maxLoad = 0;
    Points m_points[kPointListCount];
    int32_t m_trophyBonusType = 11;
    std::vector<std::string> m_animalHitMarks, m_targetHitMarks;
    std::vector<std::string> m_footstepMarks;
    std::string m_footstepSoundsFolder;
    std::vector<int32_t> m_frames[kFrameListCount][kRideMoveCount];
    int32_t m_footstepSoundsVariations = 0;
    float m_effectiveness[kSeasonCount] = {};
    std::unique_ptr<ISLCompiler> m_scripts[kISLProgramCount];

    C3DModel m_model;
    int m_modelHandle = -1;
    std::vector<int> m_handles;  // sounds, blow sounds, preloads
    std::vector<int> m_skins;
    CHunterResource* m_hunter = nullptr;
};
