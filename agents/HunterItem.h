#pragma once
// CHunterItem: an item as the hunter that carries it sees it. The item family (the
// item classes of items/, rooted in CItem) implements this class; the hunter makes
// its items through its host's CreateItemObject and uses nothing of them but what
// is declared here. Each call states the answer of an item that does not have the
// ability; the item classes override what they do.
//
// Ramps: the use ramp raises an item into the hands (use amount 0..1 at rate -1, 0
// or +1), the aim ramp brings it to the eye (aim amount 0..1 over the profile's
// AimSecs). "Busy" is the opposite of IsIdle: the item is in the hands or on its
// way in or out.
//
// Holders (vehicles, horses, blinds, tripods, tree stands) carry the hunter: the
// holder calls of the last group are theirs.
#include <cstdint>

#include "engine/core/Math.h"

// The item type numbers: they select an item's class and its state record, and are the
// item profiles' type.
enum ItemType : int32_t {
    kItemWeapon = 0,
    kItemBinocs = 1,
    kItemVehicle = 2,
    kItemHunterHolder = 3,
    kItemBow = 4,
    kItemCrossbow = 5,
    kItemScope = 6,
    kItemScent = 7,
    kItemCall = 8,
    kItemMap = 9,
    kItemHorse = 10,
    kItemBlind = 11,
    kItemGPS = 12,
    kItemTripod = 13,
    kItemTreestand = 14,
    kItemElectronicCall = 15,
    kItemAntlerCall = 16,
    kItemFood = 17,
    kItemTypeCount = 18,
};

class CItemResource;
class ItemStateRecord;

class CHunterItem {
public:
    static constexpr float kDefaultFov = 60.0f;

    virtual ~CHunterItem() = default;

    // ---- identity
    // The item type tree: depth below 0 the item's own type, a depth on its class
    // line the type of the class there, any other depth 18 (the base).
    virtual int GetType(int depth) const = 0;
    // The item's profile, null before it was initialised.
    virtual const CItemResource* GetProfile() const = 0;
    // The item's index in its owner's item list.
    virtual int GetId() const = 0;

    // ---- life: initialise with the profile (0 on failure), start (0: the item
    // failed to start), state record for the other copies, one frame
    virtual int CreateAnim(CItemResource& profile) = 0;
    virtual int LinkParts() { return 1; }
    virtual void WriteState(ItemStateRecord& record) const {}
    virtual void ReadState(const ItemStateRecord& record) {}
    virtual void Update() {}
    // Changes the eight skills of the owner (blinds, tripods, tree stands).
    virtual void ApplySkillBonus(float* skills) {}

    // ---- use and aim
    virtual void Use() = 0;
    virtual int IsInUse() const = 0;
    virtual void EndAim() = 0;
    virtual int IsIdle() const = 0;
    virtual void AimIn() = 0;
    virtual void AimOut() = 0;
    virtual float GetAimAmount() const = 0;
    virtual float GetUseAmount() const = 0;
    // Seconds the item has been aiming in or fully aimed.
    virtual float GetAimHoldTime() const = 0;
    // The field of view through the item (degrees).
    virtual float GetFOV() const { return kDefaultFov; }
    // The zoom steps of optics: the next and previous level, -1 when there is none.
    virtual int GetNextZoomLevel() const { return -1; }
    virtual int GetPreviousZoomLevel() const { return -1; }
    virtual void SetZoomLevel(int level) {}
    // The range finder's last reading in whole metres (0 when it hit nothing), -1
    // for an item without a range finder.
    virtual int GetRangeFinderDistance() const { return -1; }
    // Whether the item may stay aimed while the hunter lies prone (bows: no).
    virtual int CanAimProne() const { return 1; }
    // Puts the owner into the view the item needs (optics, holders).
    virtual void UpdateOwnerView() {}

    // ---- the ramps
    virtual int IsFullyAimed() const = 0;
    virtual int IsAimingIn() const = 0;
    virtual int HasAimTime() const = 0;
    virtual int IsUseRampFull() const = 0;
    virtual void SetUseRampFull() = 0;
    virtual void StartUseRamp() = 0;
    virtual void UpdateUseRamp() = 0;
    virtual void UpdateAim() = 0;

    // ---- weapons
    virtual int CanReload() const { return 0; }
    virtual int GetBulletCount() const { return 0; }
    virtual void SetBulletCount(int count) {}
    // Starts the USE (fire) or RELOAD program.
    virtual void StartUseProgram() {}
    virtual void StartReloadProgram() {}
    // A projectile leaves the item: the seed of its spread, the shooter's eye and
    // view direction.
    virtual void FireProjectile(uint32_t seed, const vec3& origin, const vec3& direction) {}
    // Whether a shot of the item still flies (an arrow), so its hit is yet to come.
    virtual int HasShotInFlight() const { return 0; }
    // Metres a second its shots fly at when they fly (arrows, bolts); 0 for a shot
    // that reaches at once.
    virtual float GetShotSpeed() const { return 0.0f; }

    // ---- further item operations that travel as hunter records
    virtual void VectorOperation(const vec3& first, const vec3& second) {}
    virtual void SecondOperation() {}
    // A call's attraction (calls only).
    virtual void Attract(int mode) {}

    // ---- holders
    virtual int IsDrivable() const { return 0; }
    // Takes the owner in (0 when it cannot); lets it out near position.
    virtual int Enter() { return 0; }
    virtual void Leave(const vec3& position) {}
    virtual int IsOccupied() const { return 0; }
    // Where the holder stands.
    virtual vec3 GetPosition() const { return vec3(); }
    // A blind that is set up in the world and may be entered.
    virtual int IsPlaced() const { return 0; }
    virtual int CanEnter() const { return 0; }
    // The concealment's blind made at a place, and its mount.
    virtual void CreateBlind(const vec3& position, const mat3& orientation) {}
    virtual void Mount() {}
    // The holder's seat value (the ride value the hunter answers).
    virtual float GetSeatValue() const { return 0.0f; }
    // While driving: the holder turns the controls into the owner body's inputs;
    // non-zero when it did (the hunter then maps no movement or look of its own).
    virtual int UpdateDriveInput(float factor) { return 0; }
    virtual int UpdateCamera(float factor) { return 0; }
    // The rider's pose on a holder that drives the view (the hunter asks it each
    // frame in place of its own item animations; thirdPerson: its body is seen;
    // the hands' pass asks it with 0 for his first-person arms).
    virtual void UpdateRiderPose(int thirdPerson) {}
};
