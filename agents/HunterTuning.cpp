/*
 * Reads the hunter profile through CHunterResource and turns its values into world units. Each
 * getter answers 0 without a profile or for an index out of range, replaces a non-finite value
 * with 0, and clamps to the widest value taken. UpdateSkills rebuilds the skill array from the
 * creation data and the items' bonuses, and Skill and SpeedBoost read that array, so they reflect
 * the last UpdateSkills.
 */
#include "agents/HunterTuning.h"

#include <algorithm>
#include <cmath>

#include "agents/HunterInitData.h"
#include "agents/HunterItem.h"
#include "data/HunterResource.h"

// NaN and both infinities give the fallback.
float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

float CHunterTuning::StanceVelocity(int stance, int speed) const {
    if (!m_resource || stance < 0 || stance > kProne)
        return 0.0f;
    // Any nonzero `speed` reads the second column. With a profile speed of 10 km/h this gives 10 x
    // 2.777778, about 27.8 world units a second.
    return std::clamp(FiniteOr(m_resource->GetVelocity(stance, speed ? 1 : 0), 0.0f), 0.0f,
                      kMaxKmh) *
           kSpeedFactor;
}

float CHunterTuning::EyeHeight(int stance) const {
    if (!m_resource || stance < 0 || stance > kProne)
        return 0.0f;
    const float metres =
        std::clamp(FiniteOr(m_resource->GetEyesHeight(stance), 0.0f), 0.0f, kMaxMetres);
    // An eye height of 1.7 m gives 17 - 1.2 = 15.8, and a height of 0 gives -1.2.
    return metres * kLengthFactor - 1.2f;
}

float CHunterTuning::GeneralValue(int i) const {
    if (!m_resource || i < 0 || i >= CHunterResource::kGeneralValueCount)
        return 0.0f;
    return std::clamp(FiniteOr(m_resource->GetGeneralValue(i), 0.0f), -kMaxTuning, kMaxTuning);
}

float CHunterTuning::SkillTuning(int i) const {
    if (!m_resource || i < 0 || i >= CHunterResource::kSkillValueCount)
        return 0.0f;
    return std::clamp(FiniteOr(m_resource->GetSkillValue(i), 0.0f), -kMaxTuning, kMaxTuning);
}

float CHunterTuning::MaxWaterDepth(int stance) const {
    if (!m_resource || stance < 0 || stance > kProne)
        return 0.0f;
    return std::clamp(FiniteOr(m_resource->GetMaxWaterHeight(stance), 0.0f), 0.0f, kMaxMetres) *
           kLengthFactor;
}

float CHunterTuning::FPS(int animation) const {
    if (!m_resource || animation < 0 || animation >= CHunterResource::kAnimationCount)
        return 0.0f;
    return std::clamp(FiniteOr(m_resource->GetFPS(animation), 0.0f), -kMaxTuning, kMaxTuning);
}

float CHunterTuning::PlayStopSpeed() const {
    if (!m_resource)
        return 0.0f;
    return std::clamp(FiniteOr(m_resource->GetPlayStopAtSpeed(), 0.0f), 0.0f, kMaxKmh) *
           kSpeedFactor;
}

float CHunterTuning::Acceleration() const {
    return m_resource ? std::clamp(FiniteOr(m_resource->GetAcceleration(), 0.0f), 0.0f, kMaxTuning)
                      : 0.0f;
}

float CHunterTuning::Friction() const {
    return m_resource ? std::clamp(FiniteOr(m_resource->GetFriction(), 0.0f), 0.0f, kMaxTuning)
                      : 0.0f;
}

float CHunterTuning::SpeedBoost() const {
    // Runs linearly from SkillTuning(9) at Skill(4) = 0 to SkillTuning(10) at 1: with 0.8 and 1.2
    // and a skill of 0.5 it gives 1.0. A negative result is raised to 0.
    const float low = SkillTuning(9), high = SkillTuning(10);
    return std::max(low + Skill(4) * (high - low), 0.0f);
}

float CHunterTuning::BaseSkill(const CHunterInitData* data, int i) const {
    if (!data || i < 0 || i >= kSkillCount)
        return 0.0f;
    float value = FiniteOr(data->Skills.skills[static_cast<size_t>(i)], 0.0f);
    // Skills 0, 1, 2 and 5 gain skills[3] x SkillTuning(7): a base of 0.4 with 0.5 and 0.4 gives
    // 0.6. The sum is then held in 0..1.
    if (i == 0 || i == 1 || i == 2 || i == 5)
        value += FiniteOr(data->Skills.skills[3], 0.0f) * SkillTuning(7);
    return std::clamp(FiniteOr(value, 0.0f), 0.0f, 1.0f);
}

void CHunterTuning::UpdateSkills(const CHunterInitData* data,
                                 const std::vector<std::unique_ptr<CHunterItem>>& items) {
    // The order matters. Every item's bonus is added to the base skills, so a bonus can push a
    // skill past 0..1 until the last loop clamps it.
    for (int i = 0; i < kSkillCount; ++i) m_skills[static_cast<size_t>(i)] = BaseSkill(data, i);
    for (const auto& item : items) item->ApplySkillBonus(m_skills.data());
    for (float& skill : m_skills) skill = std::clamp(FiniteOr(skill, 0.0f), 0.0f, 1.0f);
}
