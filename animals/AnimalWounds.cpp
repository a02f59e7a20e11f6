/*
 * Keeps the books of an animal's wounds and death. On the authority, each hit goes through
 * AddDamage, then PastThreshold, and on a kill RecordKiller. A slow death is StartSlowDeath
 * followed by one StepSlowDeath per frame until it answers true. Death itself is MarkDead, then
 * ChooseDeathAnimation, then CarcassDueToFreeze polled each frame. Copies skip the hit logic and
 * only take the authority's facts through TakeKill, TakeStatus and TakeHit.
 */
#include "animals/AnimalWounds.h"

#include <algorithm>
#include <cmath>

#include "data/AnimalResource.h"

void CAnimalWounds::AddDamage(float damage, int32_t frame) {
    // The clean-shot test uses frames only. For example, two hits in frame 10 keep the shot clean,
    // while hits in frames 10 and 11 clear it. The first hit ever (last frame -1) never clears it.
    m_totalDamage += damage;
    if (m_lastHitFrame >= 0 && m_lastHitFrame != frame)
        m_cleanShot = 0;
    m_lastHitFrame = frame;
}

bool CAnimalWounds::PastThreshold(const float table[3][3], int32_t gender, int32_t zone) const {
    // Gender is clamped to 0..2 and the zone is mapped to OUT, so both indexes stay inside the 3x3
    // table. The test is strict: damage exactly equal to the threshold does not pass.
    return table[std::clamp<int32_t>(gender, 0, 2)][ZoneOrOut(zone)] < m_totalDamage;
}

void CAnimalWounds::RecordKiller(const CObjectRef& shooter, int32_t weaponIndex, float distance,
                                 int32_t zone) {
    m_killer = shooter;
    m_killerWeapon = weaponIndex;
    m_killDistance = distance;
    m_killZone = zone;
}

void CAnimalWounds::StartSlowDeath(float seconds) {
    m_lifeStatus = kDying;
    m_slowDeathDuration = seconds;
    m_slowDeathElapsed = 0.0f;
}

bool CAnimalWounds::StepSlowDeath(float dt) {
    // The blend comes from the elapsed time before this frame's dt is added, so the first step
    // shows 0. For example, a duration of 2 with 1 second elapsed gives 0.5. A zero duration gives
    // 1 at once.
    m_deathBlend = m_slowDeathDuration > 0.0f ? m_slowDeathElapsed / m_slowDeathDuration : 1.0f;
    m_deathBlend = std::isfinite(m_deathBlend) ? std::clamp(m_deathBlend, 0.0f, 1.0f) : 1.0f;
    m_slowDeathElapsed += dt;
    // Elapsed is clamped to the duration, so the blend of any later step stays 1. With a zero
    // duration, the first step with a positive dt already answers true.
    if (m_slowDeathElapsed > m_slowDeathDuration) {
        m_slowDeathElapsed = m_slowDeathDuration;
        return true;
    }
    return false;
}

void CAnimalWounds::AddHitMark(const CAnimalHitMark& mark) {
    m_hitMarks.push_back(mark);
    m_hitMarksChanged = 1;
}

void CAnimalWounds::MarkDead(float now) {
    m_lifeStatus = kDead;
    m_deathBlend = 1.0f;
    m_deathTime = now;
    m_wounded = 0;
}

void CAnimalWounds::ChooseDeathAnimation(const CAnimalResource& resource, int32_t gender,
                                         int firstDeathAnimation) {
    const int zone = ZoneOrOut(m_killZone);
    // Zones map to consecutive animations from the first one. If the zone's own animation is
    // missing, the scan tries PRI, SEC and OUT in that order. If none exists, the previous choice
    // stays.
    if (resource.HasAnimation(gender, firstDeathAnimation + zone)) {
        m_deathAnimation = firstDeathAnimation + zone;
        return;
    }
    for (int a = firstDeathAnimation; a <= firstDeathAnimation + kZoneOutside; ++a)
        if (resource.HasAnimation(gender, a)) {
            m_deathAnimation = a;
            return;
        }
}

// Four seconds after death the body stops taking steps (the carcass lies still).
bool CAnimalWounds::CarcassDueToFreeze(float now) {
    // Answers true only once, because the flag is cleared on the first true. A dead animal with no
    // death time starts its four seconds now.
    if (m_lifeStatus != kDead || !m_afterDeathFlag)
        return false;
    if (m_deathTime < 0.0f)
        m_deathTime = now;
    if (now - m_deathTime < 4.0f)
        return false;
    m_afterDeathFlag = 0;
    return true;
}

void CAnimalWounds::TakeKill(const CObjectRef& killer, int32_t weapon, float distance,
                             int32_t clean, int32_t zone) {
    m_killer = killer;
    m_killerWeapon = weapon;
    m_killDistance = distance;
    m_cleanShot = clean;
    m_killZone = ZoneOrOut(zone);
}

void CAnimalWounds::TakeStatus(float blend, int32_t hitReaction, int32_t hitMarksChanged) {
    // A non-finite blend is ignored and the previous blend stays.
    if (std::isfinite(blend))
        m_deathBlend = std::clamp(blend, 0.0f, 1.0f);
    m_hitReaction = hitReaction;
    m_hitMarksChanged = hitMarksChanged;
}

void CAnimalWounds::TakeHit(const CAnimalHitMark& mark) {
    AddHitMark(mark);
    // A dead animal keeps whatever wounded flag it had.
    m_wounded = m_lifeStatus != kDead ? 1 : m_wounded;
}
