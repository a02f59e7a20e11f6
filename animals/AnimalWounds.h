#pragma once
// CAnimalWounds: what the shots did to an animal, a part of CAnimalAgent that owns
// that state: the life status (alive, dying, dead), the damage added up, the slow
// death and the death blend (0 alive, 1 in the dead pose), the death animation,
// the hit reaction, the hits shown on the body, and the killer with the facts of
// the kill (weapon, distance, kill zone, whether every hit came in one frame).
//
// It decides nothing of the world: the animal resolves a hit, asks the part
// whether the damage passed a death threshold, and dies through its own Die (a
// species may add to it); the part keeps the books and answers them.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Serializable.h"
#include "engine/core/Math.h"

class CAnimalResource;

// A stored hit shown on the animal (and carried into the trophy).
struct CAnimalHitMark {
    std::string weaponName;
    int32_t zone = 2;  // the kill zone, OUT until known
    vec3 localPoint;
    vec3 localDirection;
    int32_t bone = -1;
};

class CAnimalWounds {
public:
    enum LifeStatus : int32_t { kAlive = 0, kDying = 1, kDead = 2 };
    enum KillZone : int32_t {
        kZonePrimary = 0,
        kZoneSecondary = 1,
        kZoneOutside = 2,
        kZoneNone = 3
    };
    // The first hit's reaction code until one arrives.
    static constexpr int32_t kNoHitReaction = 4;
    // No death animation chosen (the animation table's end).
    static constexpr int32_t kNoDeathAnimation = 29;

    // A kill zone from a peer or a profile: PRI, SEC or OUT; anything else counts
    // as OUT, the zone that does the least.
    static int32_t ZoneOrOut(int32_t zone) {
        return zone >= 0 && zone <= kZoneOutside ? zone : kZoneOutside;
    }

    int32_t GetLifeStatus() const { return m_lifeStatus; }
    bool IsDead() const { return m_lifeStatus == kDead; }
    float GetTotalDamage() const { return m_totalDamage; }
    float GetSlowDeathDuration() const { return m_slowDeathDuration; }
    float GetDeathBlend() const { return m_deathBlend; }
    int32_t GetDeathAnimation() const { return m_deathAnimation; }
    int32_t GetHitReaction() const { return m_hitReaction; }
    int32_t IsWounded() const { return m_wounded; }
    const std::vector<CAnimalHitMark>& GetHitMarks() const { return m_hitMarks; }
    int32_t HitMarksChanged() const { return m_hitMarksChanged; }

    // The killer and the kill's facts (a weapon of -1: none, or the killer gone).
    const CObjectRef& GetKiller() const { return m_killer; }
    int32_t GetKillerWeapon() const { return m_killerWeapon; }
    void ForgetKillerWeapon() { m_killerWeapon = -1; }
    float GetKillDistance() const { return m_killDistance; }
    int32_t GetCleanShot() const { return m_cleanShot; }
    int32_t GetKillZone() const { return m_killZone; }

    // ---- the hits, on the authority
    // Adds a hit's damage in the frame given: a hit in another frame than the one
    // before makes the kill no clean shot (settled before the hit may kill).
    void AddDamage(float damage, int32_t frame);
    // Whether the damage added up passes the threshold of a table (by gender and
    // zone).
    bool PastThreshold(const float table[3][3], int32_t gender, int32_t zone) const;
    void RecordKiller(const CObjectRef& shooter, int32_t weaponIndex, float distance, int32_t zone);
    // Dying for the seconds given: the death blend grows to 1 over them.
    void StartSlowDeath(float seconds);
    // A frame of the slow death; true when it is over (the animal then dies).
    bool StepSlowDeath(float dt);
    void SetWounded(int32_t wounded) { m_wounded = wounded; }
    // The first hit that does not kill sets the reaction; later ones keep it.
    void TakeHitReaction(int32_t reaction) {
        if (m_hitReaction == kNoHitReaction)
            m_hitReaction = reaction;
    }
    void AddHitMark(const CAnimalHitMark& mark);

    // ---- death
    // Dead now (an animal dies once): the dead pose, no wound to bleed from.
    void MarkDead(float now);
    // The death animation of the kill zone, or the first one the animal has.
    void ChooseDeathAnimation(const CAnimalResource& resource, int32_t gender,
                              int firstDeathAnimation);
    // The death blend set by a species that reaches its dead pose over time.
    void SetDeathBlend(float blend) { m_deathBlend = blend; }
    // Whether the carcass is due to freeze now (four seconds after death, once).
    bool CarcassDueToFreeze(float now);

    // ---- what a copy takes from the authority
    // The killed event of the authority.
    void TakeKill(const CObjectRef& killer, int32_t weapon, float distance, int32_t clean,
                  int32_t zone);
    // The status's death blend (when finite), hit reaction, hit-marks flag and
    // death animation (when dying shows in it; kNoDeathAnimation otherwise).
    void TakeStatus(float blend, int32_t hitReaction, int32_t hitMarksChanged);
    void SetDeathAnimation(int32_t animation) { m_deathAnimation = animation; }
    // A copy's hit from the authority's event: the mark, and wounded while alive.
    void TakeHit(const CAnimalHitMark& mark);

private:
    int32_t m_lifeStatus = kAlive;
    float m_totalDamage = 0.0f;
    float m_slowDeathDuration = 0.0f;
    float m_slowDeathElapsed = 0.0f;
    float m_deathTime = -1.0f;
    int32_t m_afterDeathFlag = 1;
    CObjectRef m_killer;
    int32_t m_killerWeapon = -1;
    float m_killDistance = 0.0f;
    int32_t m_cleanShot = 1;
    int32_t m_killZone = kZoneNone;
    int32_t m_lastHitFrame = -1;
    std::vector<CAnimalHitMark> m_hitMarks;
    int32_t m_hitMarksChanged = 0;
    int32_t m_deathAnimation = kNoDeathAnimation;
    float m_deathBlend = 0.0f;
    int32_t m_wounded = 0;
    int32_t m_hitReaction = kNoHitReaction;
};
