#pragma once
// CHunterTuning: what the hunter's profile and its player's skills give the hunter
// and its parts. The profile's values are held finite and within what the world can
// take (a damaged profile's "1e39", read as the largest float, never reaches a
// position or a speed); the skills are the creation data's, raised by the items'
// bonuses once a frame. The hunter agent owns one and hands it to its parts.
//
// Units: world units are decimetres; profile lengths (metres) x kLengthFactor,
// profile speeds (km/h) x kSpeedFactor.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CHunterInitData;
class CHunterItem;
class CHunterResource;

class CHunterTuning {
public:
    // The stances the profile gives values for.
    enum Stance : int32_t { kStand = 0, kCrouch = 1, kProne = 2 };

    static constexpr float kSpeedFactor = 2.777778f;
    static constexpr float kLengthFactor = 10.0f;
    static constexpr int kSkillCount = 8;
    // The widest profile values taken: speeds (km/h), lengths (metres) and the other
    // tuning values.
    static constexpr float kMaxKmh = 1000.0f;
    static constexpr float kMaxMetres = 100.0f;
    static constexpr float kMaxTuning = 1.0e6f;

    // The hunter profile (null: none, every value 0).
    void SetProfile(CHunterResource* resource) { m_resource = resource; }
    CHunterResource* GetResource() const { return m_resource; }

    // Speed (world units per second) of a stance walking (0) or running (1); eye
    // height of a stance (world units above the feet, less the 1.2 the body keeps
    // below its ceiling); General, Skills and water values; an animation's FPS; the
    // speed under which the stop animation plays; the body's acceleration and
    // friction.
    float StanceVelocity(int stance, int speed) const;
    float EyeHeight(int stance) const;
    float GeneralValue(int i) const;
    float SkillTuning(int i) const;
    float MaxWaterDepth(int stance) const;
    float FPS(int animation) const;
    float PlayStopSpeed() const;
    float Acceleration() const;
    float Friction() const;

    // ---- skills (Tracking, Stealth, Calling, Presence, Hardiness, Horsemanship,
    // Weapons, Responsibility)
    // The skill of the creation data (plus Presence's share for Tracking, Stealth,
    // Calling and Horsemanship), held in 0..1; 0 without data or for i outside 0..7.
    float BaseSkill(const CHunterInitData* data, int i) const;
    // The effective skill: BaseSkill, then every item's bonus, held in 0..1.
    float Skill(int i) const { return i >= 0 && i < kSkillCount ? m_skills[i] : 0.0f; }
    // The factor Hardiness gives every stance's speed: from the profile's
    // MinSpeedBoost (no Hardiness) to its MaxSpeedBoost (full), never below 0.
    float SpeedBoost() const;
    const float* Skills() const { return m_skills.data(); }
    void UpdateSkills(const CHunterInitData* data,
                      const std::vector<std::unique_ptr<CHunterItem>>& items);

private:
    CHunterResource* m_resource = nullptr;
    std::array<float, kSkillCount> m_skills{};
};

// A float read from a profile or a peer, or fallback when it is not finite.
float FiniteOr(float value, float fallback);
