#pragma once
// The hunter profile ("Data\Hunters\Profile*.txt"): the tuning of the player's
// hunter (camera and input feel, stamina and stealth, movement animation timing
// and footstep frames, physics per posture), the hunter models with their skins,
// trophy bonus scores and taunt animations.
//
// Exactly one hunter profile is kept in the database: the first file read. Every
// later hunter file writes its statements into that one (adding, say, models or
// taunts) and is then dropped (IsValid 0).
//
//   General   { InventoryFadeSecs = 0.5; MaxWaterHeight[Stand] = 1.2; Preloads = Data\X\*.wav; }
//   Skills    { MinRunningToTired = 20; SightRadiusFast[Crouch] = 40; }
//   Animation { PlayStopAtSpeed = 0.2; FPS[Walk] = 30; Footsteps[Walk] = 3, 11; }
//   Physics   { Acceleration = 10; Friction = 6; HeightAdjust = 0;
//               Velocity[Stand][Run] = 14; EyesHeight[Stand] = 1.7; }
//   Model     { Name = Jim; File = Data\Hunters\Jim\Jim.j3d; Gender = Male; }
//   Bonus     { TrophyBonusScore[SCOPELESS] = 10; }
//   Taunt     { Name = Wave; Anim[RIGHT_HAND] = taunt_wave.skl; }
//
// Resources: the models, the eight common animations and the taunts go into the
// third-person model set, the hands model into the first-person set; items add
// their hunter animations to both (see CItemResource).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Profile.h"
#include "model/3DModel.h"

// The trophy bonus types, shared with the item profiles: "SCOPELESS" ...
// "MUZZLELOADER".
inline constexpr int kTrophyBonusCount = 11;
extern const char* const kTrophyBonusNames[kTrophyBonusCount];

class CHunterResource : public CProfile {
public:
    static constexpr int kSectionCount = 7;
    static const char* const kSectionNames[kSectionCount];
    // Hunting positions: "Stand", "Crouch", "Prone".
    static constexpr int kPositionCount = 3;
    static const char* const kPositionNames[kPositionCount];
    // Hunter speeds: "Walk", "Run".
    static constexpr int kSpeedCount = 2;
    static const char* const kSpeedNames[kSpeedCount];
    // Hunter animations and their files (below kAnimFolder), in the same order.
    static constexpr int kAnimationCount = 8;
    static const char* const kAnimationNames[kAnimationCount];
    static const char* const kAnimationFiles[kAnimationCount];
    // Model genders: "Male", "Female".
    static constexpr int kGenderCount = 2;
    static const char* const kGenderNames[kGenderCount];
    // Taunt hands: "LEFT_HAND", "RIGHT_HAND", "BOTH_HANDS".
    static constexpr int kTauntHandCount = 3;
    static const char* const kTauntHandNames[kTauntHandCount];
    // The float keys of the General and Skills sections, in record order.
    static constexpr int kGeneralValueCount = 12;
    static const char* const kGeneralValueNames[kGeneralValueCount];
    static constexpr int kSkillValueCount = 12;
    static const char* const kSkillValueNames[kSkillValueCount];
    // Sight radius kinds: "SightRadiusFast", "SightRadiusSlow", "SightRadiusStop".
    static constexpr int kSightKindCount = 3;
    static const char* const kSightKindNames[kSightKindCount];
    static constexpr int kSkinCount = 3;
    static constexpr int kMaxFootsteps = 32;
    static constexpr float kDefaultFriction = 6.0f;
    static constexpr const char* kAnimFolder = "Data\\Hunters\\Common\\Anim\\";
    static constexpr const char* kHandsModel = "Data\\Hunters\\Common\\Hands\\Hands.j3d";

    struct Model {
        std::string name;
        std::string file;
        int32_t gender = 0;
        int model = -1;  // handle in the third-person set
        int skins[kSkinCount] = {-1, -1, -1};
    };
    struct Taunt {
        std::string name;
        std::string files[kTauntHandCount];  // full paths, empty when none
        int handles[kTauntHandCount] = {-1, -1, -1};
    };

    CHunterResource(int32_t id, const ProfileContext& context);
    ~CHunterResource() override;

    int ReadSection(char* body, int sectionIndex) override;
    void Reset() override;
    const char* GetName() const override { return "Hunter"; }
    int GetType() const override { return kProfileHunters; }
    // Links to the hunter profile already in the database (or keeps itself) and
    // reads the seven sections into the kept one.
    int Load(const char* path) override;
    // All or nothing: preloads, models with their three skins, the eight common
    // animations, the taunts and the hands model; at the first failure everything
    // loaded so far is released and the answer is 0.
    int LoadResources(CLoadingListener* progress) override;
    // Frees every resource LoadResources loaded (the two model sets with every
    // animation added to them included).
    void Release() override;
    // 1 for the kept hunter profile, 0 for a later file that was merged into it.
    int IsValid() const override { return m_kept; }

    // The kept hunter profile whose fields this one's statements fill.
    CHunterResource* GetKept() const { return m_link; }
    // Index of the first model named name (without regard to case), or -1.
    int FindModel(const char* name) const;

    float GetGeneralValue(int i) const { return m_general[i]; }
    float GetMaxWaterHeight(int position) const { return m_maxWaterHeight[position]; }
    const std::vector<std::string>& GetPreloads() const { return m_preloads; }
    float GetSkillValue(int i) const { return m_skills[i]; }
    float GetSightRadius(int kind, int position) const { return m_sightRadius[kind][position]; }
    float GetPlayStopAtSpeed() const { return m_playStopAtSpeed; }
    float GetFPS(int animation) const { return m_fps[animation]; }
    const std::vector<float>& GetFootsteps(int animation) const { return m_footsteps[animation]; }
    float GetAcceleration() const { return m_acceleration; }
    float GetFriction() const { return m_friction; }
    float GetHeightAdjust() const { return m_heightAdjust; }
    float GetVelocity(int position, int speed) const { return m_velocity[position][speed]; }
    float GetEyesHeight(int position) const { return m_eyesHeight[position]; }
    const std::vector<Model>& GetModels() const { return m_models; }
    int32_t GetTrophyBonusScore(int type) const { return m_bonus[type]; }
    const std::vector<Taunt>& GetTaunts() const { return m_taunts; }

    // Loaded resources.
    const std::vector<int>& GetPreloadHandles() const { return m_preloadHandles; }
    const std::vector<int>& GetAnimationHandles() const { return m_animationHandles; }
    int GetHandsModel() const { return m_handsModel; }
    // The hands model with the items' first-person animations.
    C3DModel& GetFirstPersonSet() { return m_firstPerson; }
    // The hunter models, the common animations, the taunts and the items'
    // third-person animations.
    C3DModel& GetThirdPersonSet() { return m_thirdPerson; }

private:
    const char* ReadGeneral(const char* s);
    const char* ReadSkills(const char* s);
    const char* ReadAnimation(const char* s);
    const char* ReadPhysics(const char* s);
    const char* ReadModel(const char* s);
    const char* ReadBonus(const char* s);
    const char* ReadTaunt(const char* s);
    // The handle of a file in a set: the one already there, or a new one (-1 on
    // failure).
    static int AddOrFind(C3DModel& set, const std::string& file);
    bool LoadSkins(Model& model);
    // The steps of LoadResources; each logs its failure and answers false.
    bool LoadPreloads(CResourceLoader* loader);
    bool LoadModels();
    bool LoadAnimations();
    bool LoadHandsModel();
    void AddLoadedItemAnimations();
    int LoadIfPresent(const std::string& file);
    int Fail(CLoadingListener* progress);

    int32_t m_kept = 0;
    CHunterResource* m_link = this;

    float m_general[kGeneralValueCount] = {};
    float m_maxWaterHeight[kPositionCount] = {};
    std::vector<std::string> m_preloads;
    float m_skills[kSkillValueCount] = {};
    float m_sightRadius[kSightKindCount][kPositionCount] = {};
    float m_playStopAtSpeed = 0.0f;
    float m_fps[kAnimationCount] = {};
    std::array<std::vector<float>, kAnimationCount> m_footsteps;
    float m_acceleration = 0.0f;
    float m_friction = kDefaultFriction;
    float m_heightAdjust = 0.0f;
    float m_velocity[kPositionCount][kSpeedCount] = {};
    float m_eyesHeight[kPositionCount] = {};
    std::vector<Model> m_models;
    int32_t m_bonus[kTrophyBonusCount] = {};
    std::vector<Taunt> m_taunts;

    std::vector<int> m_preloadHandles;
    std::vector<int> m_animationHandles;
    int m_handsModel = -1;
    C3DModel m_firstPerson;
    C3DModel m_thirdPerson;
};
