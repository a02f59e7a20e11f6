#pragma once
// CWeaponItem (item type 0): every firearm, and the base of the bow and the
// crossbow. It keeps a magazine of loaded bullets and drives its six programs: USE
// fires, RELOAD loads, AIM_IN and AIM_OUT follow the aim ramp, AIM_START and
// AIM_END set the weapon up when the aim starts or ends. The programs report back
// through events (FIRE, DRY_FIRE, NEW_BULLET, ALL_BULLETS, USE_BULLET,
// NO_BULLETS) that the weapon turns into bullets, sounds and shots.
//
// A shot is traced at once as a chain of straight segments along the weapon's drop
// curve, one chain per pellet; what the segments reach is classified and answered
// (CShotImpact), with sounds, dust or blood, target marks, water splashes and a
// fly-by sound for a listener it passes close by.
//
// Events of a frame are handled once each: the base update handles those of USE;
// the weapon's update gathers those of AIM_IN, AIM_OUT and RELOAD (with the
// ALL_BULLETS of a reload without a program) and handles them after the three ran.
//
// A shot's pellets turn by draws from a generator seeded with the shot record's
// seed, so every copy of the game traces the same pellets.
#include <cstdint>
#include <vector>

#include "agents/AnimalHunter.h"
#include "agents/HunterItem.h"
#include "common/Random.h"
#include "items/Item.h"
#include "items/ItemKind.h"

class CSceneQuery;
struct CShotImpact;

class CWeaponItem : public CItemKind<CItem, kItemWeapon, 1>, public CAnimalWeapon {
public:
    // A listener this close (world units) to the muzzle or the shot's end hears
    // no fly-by; one farther from the line than kFlyByDistance hears none either.
    static constexpr float kFlyByQuiet = 150.0f;
    static constexpr float kFlyByDistance = 15.0f;

    // What the last shot did (for the hunter's interface and the tests).
    struct ShotReport {
        int pellets = 0;
        int hits = 0;
        int kindsHit = 0;  // bit n: an impact of CShotImpact kind n
        int splashes = 0;
        vec3 end;  // the last impact, or the full range along the aim
        vec3 lastImpact;
        int flyBy = 0;  // a fly-by sound played
    };

    CWeaponItem(CItemOwner* owner, int32_t slot, int32_t skin);
    ~CWeaponItem() override;

    // ---- CItem
    void GetISLContext(Context context) override;
    void HandleISLEvents(const std::vector<int>& events) override;
    int CreateAnim(CItemResource& profile) override;
    int LinkParts() override;
    void Release() override;
    void Update() override;
    int IsInUse() const override;
    void EndAim() override;
    void AimIn() override;
    void AimOut() override;
    float GetFOV() const override;
    int GetNextZoomLevel() const override;
    int GetPreviousZoomLevel() const override;
    void SetZoomLevel(int level) override;
    void UpdateOwnerView() override;
    // The shot: the base behaviour, the shot's noise, the owner's view shake and
    // the trace. Answers TraceShot's answer.
    int AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) override;
    int GetZoomLevel() const override;

    // ---- the weapon's own operations, in their order
    // Sets the world's scene query up for a shot: mode 2 stopping at the nearest
    // hit, the owner's two models left out.
    virtual void PrepareShotQuery();
    // Traces the shot from origin along direction; 1 when anything was hit.
    virtual int TraceShot(const vec3& origin, const vec3& direction);
    // Aims fully at once and plays AIM_START through once.
    virtual void StartAimStartProgram();
    // The shot's sound that the animals hear.
    virtual void MakeShotNoise();
    void StartUseProgram() override;
    void StartReloadProgram() override;
    // True while fewer bullets than MaxLoad are loaded.
    int CanReload() const override;

    // ---- the weapon as an animal's hit reads it
    // The curves at a distance in metres, divided among the pellets.
    float GetEnergyAtDistance(float distance) const override;
    float GetPenetrationAtDistance(float distance) const override;
    int DoesNotWound() const override { return 0; }
    // The weapon's profile Name and its scope's (empty without a scope).
    const char* GetWeaponName() const override;
    const char* GetScopeName() const override;
    int GetTrophyBonusType() const override;
    int32_t GetItemId() const override { return GetId(); }

    // The shot's length in world units: MaxRange x 10, cut to the level's view
    // distance.
    float GetShotRange() const;

    int32_t GetLoadedBullets() const { return m_loadedBullets; }
    // The hunter sets the count a shot record carries.
    void SetLoadedBullets(int32_t count) { m_loadedBullets = count; }
    int GetBulletCount() const override { return m_loadedBullets; }
    // The count a fire or reload record carries, held to what the magazine holds
    // (0..MaxLoad): a peer's record may carry any count, and one below 0 (0xFF on
    // the wire) is an empty weapon, which only clicks. Taken as it comes, such a
    // count would have the USE program fire a round that is not there, on every
    // copy, and log a magazine gone below empty.
    void SetBulletCount(int count) override;
    // A shot record arrived: the shot, from the shooter's eye along its view.
    void FireProjectile(uint32_t seed, const vec3& origin, const vec3& direction) override {
        AlternateUse(origin, direction, seed);
    }
    int IsReloading() const { return m_reloading; }
    float GetLastUseTime() const { return m_lastUseTime; }
    // The attached scope (an optics item), null when none.
    CItem* GetScope() const { return m_scope; }
    void SetScope(CItem* scope) { m_scope = scope; }
    const ShotReport& GetLastShot() const { return m_lastShot; }

protected:
    // The generator the current shot's pellets draw from.
    CRandom& ShotRandom() { return m_shotRandom; }
    // The effects of an impact at the impact point: sounds (each kind once in a
    // shot), dust or blood, a target mark along the segment.
    void PlayBulletEffects(const CShotImpact& impact, const vec3& start, const vec3& end,
                           bool* soundPlayed);
    // Places a mark of the profile's TargetHitMarks on a shooting target.
    void MarkTarget(const CShotImpact& impact, const vec3& start, const vec3& end);
    int32_t MaxLoad() const;

private:
    void TracePellet(const vec3& origin, const vec3& direction, bool* soundPlayed);
    void HandleImpact(const CShotImpact& impact, const vec3& origin, const vec3& start,
                      const vec3& end, bool* soundPlayed);
    void PlayFlyBy(const vec3& origin, const vec3& end);
    // Starts a program, runs it through once (to its end or first wait) and stops
    // it; its events are not handled.
    void PlayThrough(int program);
    // Runs AIM_IN, AIM_OUT or RELOAD for the frame with the weapon's current values
    // and adds its events to *frameEvents.
    void RunForFrame(int program, std::vector<int>* frameEvents);
    void UpdateReload(std::vector<int>* frameEvents);

    int32_t m_loadedBullets = 0;
    float m_lastUseTime = 0.0f;
    int32_t m_reloading = 0;
    CItem* m_scope = nullptr;
    CRandom m_shotRandom;
    ShotReport m_lastShot;
};
