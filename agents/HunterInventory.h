#pragma once
// CHunterInventory: the items the hunter carries and what it does with them. Every
// item of the creation data's list, in order, is made and owned here; the useable
// ones form the hand list, which the item in hand (currentItem, -1 for empty hands)
// indexes. The local copy picks, uses, aims, zooms and reloads the item in hand
// from the controls and posts what it did as records; every copy keeps the items'
// ramps and programs running. The context action (take a trophy, enter or leave a
// vehicle or concealment) is found here too, and the holders are entered and left.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Serializable.h"
#include "engine/core/Math.h"

class CAnimalAttractant;
class CHunterAgent;
class CHunterBag;
class CHunterCamera;
class CHunterControls;
class CHunterInitData;
class CHunterItem;
class CHunterMessages;
class CHunterMotion;
class CHunterSeat;
class CHunterSelf;

class CHunterInventory {
public:
    // The context actions, by the hunter profile's names; kNoAction for none.
    enum Action : int32_t {
        kGetTrophy = 0,
        kEnterVehicle = 1,
        kLeaveVehicle = 2,
        kEnterConcealment = 3,
        kLeaveConcealment = 4,
        kNoAction = 5,
    };
    static const char* const kActionNames[kNoAction];
    // The action scan runs once a second; targets lie within 80 units.
    static constexpr float kScanInterval = 1.0f;
    static constexpr float kActionReachSquared = 6400.0f;
    // The scan offers getting off only while the vehicle all but stands (the rider's
    // body slower than kGetOffSpeed) where the water is shallower than kGetOffWater.
    static constexpr float kGetOffSpeed = 10.0f;  // world units a second
    static constexpr float kGetOffWater = 2.0f;   // world units

    // What the inventory reads and moves: the hunter's body, its seat (the holders it
    // enters and leaves), its controls, its camera, its motion, its records and its
    // bag (the kill list its trophies come from).
    struct Links {
        const CHunterSelf& self;
        CHunterSeat& seat;
        const CHunterControls& controls;
        CHunterCamera& camera;
        const CHunterMotion& motion;
        CHunterMessages& messages;
        CHunterBag& bag;
    };
    explicit CHunterInventory(const Links& links);
    ~CHunterInventory();
    CHunterInventory(const CHunterInventory&) = delete;
    CHunterInventory& operator=(const CHunterInventory&) = delete;

    // Makes, initialises and starts every item of the creation data for the hunter
    // that owns them (the host's item factory makes each for it), each item with a
    // state taking its record; 1, or 0 after logging why (the items made so far stay
    // until DeleteItems), also when the state records do not match the items.
    int CreateItems(const CHunterInitData& data, CHunterAgent& owner);
    void DeleteItems();

    const std::vector<std::unique_ptr<CHunterItem>>& GetItems() const { return m_items; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The items of the scent family that attract animals, in list order (found
    // once, as the items are made: the animals ask for them every frame).
    const std::vector<CAnimalAttractant*>& GetAttractants() const { return m_attractants; }
    // An item of the full list, null outside it.
    CHunterItem* GetItem(int index) const;
    int GetHandCount() const { return static_cast<int>(m_hand.size()); }
    // A hand item, null outside the hand list.
    CHunterItem* GetHandItem(int index) const;
    // The item in hand, null for empty hands.
    CHunterItem* GetCurrentItem() const { return GetHandItem(m_current); }
    int32_t GetCurrentIndex() const { return m_current; }
    // A hand index from a record, a status or a key: taken when it is -1 or names a
    // hand item; anything else leaves the item in hand as it is.
    void SetCurrentIndex(int32_t index);
    // Every hand item other than index ends its aim; index's use ramp becomes full.
    void SelectItem(int32_t index);

    int IsInventoryOpen() const { return m_open; }
    int32_t GetCursor() const { return m_cursor; }
    float GetFade() const { return m_fade; }
    void StepFade(float dt);
    // Set by the "Gesture" press; the in-game screens read and clear it.
    int IsGestureRequested() const { return m_gesture; }
    void ClearGestureRequest() { m_gesture = 0; }

    // The local copy's item input of one frame.
    void ItemInput();
    // The ramps and programs of every hand item (every copy, each frame): the item
    // in hand comes up once the others are down, unless he sits in a vehicle or on
    // a horse, where every item goes down.
    void StepItems();

    // The context action: the scan (throttled unless now), and doing one (1 done,
    // 0 not). Getting a trophy posts its claim (kind 7) with the target, or with the
    // reference 0 when the target is gone.
    void ScanActions(int now);
    int DoAction(int32_t action, const CObjectRef& target);
    int32_t GetAvailableAction() const { return m_action; }
    const CObjectRef& GetActionTarget() const { return m_actionTarget; }

    // Holders: the first carried vehicle (blind) item, null without one.
    CHunterItem* FindVehicleItem() const;
    CHunterItem* FindBlindItem() const;
    void EnterVehicle(CHunterItem* vehicle);
    void LeaveVehicle(const vec3& position);
    void EnterBlind(CHunterItem* blind);
    // Asks the holder to let the hunter out; whether a blind item exists.
    int LeaveHolder(const vec3& position);
    // The hunt intro rides the hunter's vehicle when it has one.
    void EnterAvailableVehicle();
    void LeaveAvailableVehicle();
    // Whether the hunter may get off his vehicle going at `speed` (world units a
    // second), and where he would stand at `place` (the scan's rules above).
    static bool SlowEnoughToGetOff(float speed) { return speed < kGetOffSpeed; }
    bool ShallowEnoughToGetOff(const vec3& place) const;
    // Whether the item may be used now (not in a vehicle, not busy).
    int CanUseItem(const CHunterItem* item) const;
    // Whether the hunter may use his items at all: not while he sits in a vehicle or
    // on a horse (his hands are on it; a blind, a tripod or a tree stand leaves them
    // free). A copy whose hunter sits in one takes no use, shot or hit of his, and
    // brings up no item there (StepItems), whatever his status names in hand.
    int MayUseItems() const;
    // Whether hand item `hand` is up in the hunter's hands: its use ramp full (the
    // item in hand once it has come up, or one he just changed for another, still
    // coming down from his eye: what was sent while it was in hand still reaches
    // it), or the item in hand on its way up when it aims while being raised (as
    // the hunter's own input takes it). An item comes to hand only at the pace of
    // the ramps, so a record naming an item is taken no sooner than an honest
    // hunter could bring it up. Nothing is up while he may not use his items (in a
    // vehicle or on a horse): off it, an item comes up only from then on.
    int IsUpInHands(int32_t hand) const;
    // Whether the hunter's hands are free of a shot: no hand item in use (firing,
    // reloading, being used), none with a shot of its still in flight, and no use
    // posted in this frame's input. He gets on a vehicle only then, so no use, shot
    // or hit of his ever comes from its seat.
    int HandsFreeOfShots() const;

private:
    int CreateItem(const CHunterInitData& data, CHunterAgent& owner, int index, size_t* nextState);
    void ClosedInventoryInput(bool moving);
    void OpenInventoryInput();
    void UseInput(bool moving);
    void ZoomInput();
    void ReloadInput();
    void MovingAimOut(bool moving);
    bool WheelAllowed() const;
    // Every hand item but `kept` (null: every one) leaves the hands.
    void PutAwayOthers(const CHunterItem* kept);
    bool ScanTrophies();
    // The hunter got into or out of a holder: the next scan is not held back, so
    // the action offered is never the one of the seat he just left ("Get off" to a
    // hunter on his feet).
    void ScanSoonAfterSeatChange() { m_scanCountdown = 0.0f; }

    const CHunterSelf& m_self;
    CHunterSeat& m_seat;
    const CHunterControls& m_controls;
    CHunterCamera& m_camera;
    const CHunterMotion& m_motion;
    CHunterMessages& m_messages;
    CHunterBag& m_bag;
    std::vector<std::unique_ptr<CHunterItem>> m_items;
    std::vector<CHunterItem*> m_hand;
    std::vector<CAnimalAttractant*> m_attractants;
    int32_t m_current = -1;
    // The item in hand when the hunter entered a vehicle, taken up again on leaving.
    int32_t m_heldBeforeHolder = -1;
    int32_t m_open = 0;
    int32_t m_cursor = -1;
    float m_fade = 0.0f;
    int32_t m_gesture = 0;
    // This frame's input posted a use, shot, reload or zoom.
    bool m_usedThisFrame = false;
    int32_t m_action = kNoAction;
    CObjectRef m_actionTarget;
    float m_scanCountdown = 0.0f;
};
