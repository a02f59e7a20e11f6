#pragma once
// CBowItem (item type 4): a weapon whose shots fly as visible arrows instead of
// instant traces. A shot launches an arrow from 8 units in front of the archer;
// each frame every arrow in flight moves on under drag and gravity and is tested
// against the world along the way. What an arrow reaches is classified and
// answered as a bullet's impact is (CShotImpact); an arrow that hits an animal is
// gone, one that hits a shooting target stays in the target, any other one comes
// to rest where it hit. A drawn bow held too long aims out by itself, and a bow
// aims out after every shot and aims in again once it has come down.
//
// Arrows in flight end when they hit, when they leave the level, when they have
// flown kMaxFlightSeconds, and when they stop moving; at most kMaxArrowsInFlight
// fly at once (a new one ends the oldest) and at most kMaxStuckArrows rest in the
// world (a new one removes the oldest).
#include <cstdint>
#include <vector>

#include "items/WeaponItem.h"

class CBowItem : public CItemKind<CWeaponItem, kItemBow, 2> {
public:
    static constexpr int kMaxArrowsInFlight = 32;
    static constexpr int kMaxStuckArrows = 32;
    static constexpr float kMaxFlightSeconds = 30.0f;
    // Launch: this far in front of the origin (world units).
    static constexpr float kLaunchDistance = 8.0f;
    // A resting arrow is set this far back along its flight, towards the archer.
    static constexpr float kRestBack = 2.0f;
    // Integration step of the flight (seconds), the fall's growth (units a second
    // squared) and its top speed (units a second).
    static constexpr float kFlightStep = 0.01f;
    static constexpr float kFallGrowth = 100.0f;
    static constexpr float kMaxFallSpeed = 200.0f;

    struct Arrow {
        vec3 position;
        vec3 velocity;
        float fallSpeed = 0.0f;
        float launchTime = 0.0f;
        int object = -1;  // the arrow's engine object, -1 once handed away
        vec3 launchPoint;
    };

    CBowItem(CItemOwner* owner, int32_t slot, int32_t skin);
    ~CBowItem() override;

    int CreateAnim(CItemResource& profile) override;
    // The weapon's release; then every arrow's object, in flight or at rest, goes.
    void Release() override;
    void Update() override;
    int CanAimProne() const override { return 0; }
    // The weapon's shot, then aim out and aim in again once the aim has come down.
    int AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) override;
    // Launches one arrow; 1 when one flies.
    int TraceShot(const vec3& origin, const vec3& direction) override;
    void MakeShotNoise() override;
    int CanReload() const override { return 0; }
    int HasShotInFlight() const override { return m_arrows.empty() ? 0 : 1; }
    // An arrow leaves at the profile's MaxVelocity (tens of units a second).
    float GetShotSpeed() const override;

    // How long the owner can hold the drawn bow (seconds).
    float GetHoldLimit() const;
    // Integrates one arrow's velocity over dt in steps of kFlightStep.
    void IntegrateFlight(Arrow* arrow, float dt) const;
    const std::vector<Arrow>& GetArrowsInFlight() const { return m_arrows; }
    const std::vector<int>& GetStuckArrows() const { return m_stuck; }

private:
    void MoveArrows(float dt);
    // Moves one arrow for a frame; false when it no longer flies.
    bool MoveArrow(Arrow* arrow, float dt);
    void PlaceArrow(const Arrow& arrow, float dt);
    void OnArrowHit(Arrow* arrow, const CShotImpact& impact, const vec3& start);
    void PlayArrowEffects(const CShotImpact& impact, const vec3& start);
    bool HasLeftTheLevel(const Arrow& arrow) const;
    void Rest(Arrow* arrow);
    void DeleteObject(int* object);

    std::vector<Arrow> m_arrows;
    std::vector<int> m_stuck;
};
