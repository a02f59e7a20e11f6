#pragma once
// CItem: the base of everything a hunter carries, holds or mounts. An item is made
// by item type (CreateItemObject, items/ItemFactory.h) for its owner, set up from
// its profile (CreateAnim), driven once a frame (Update) and by the player's
// controls (Use, AimIn, AimOut, EndAim and the two ramps), and destroyed with its
// owner.
//
// An item keeps two ramps: the use ramp (how far the item is raised, over the
// owner's raise time) and the aim ramp (how far it is aimed, over the profile's
// AimSecs). It links its model into the owner's two models at the profile's helper
// point and shows it by those ramps. It runs its item programs (ISLRunTime) and
// handles the events they hand back: the base runs USE, from Use until both the
// profile's UseLatency has passed and the program has ended.
//
// Each program run keeps its own list of events and each list is handled once: the
// base update handles the events of USE; a subclass that runs further programs
// handles theirs itself (the weapon: AIM_IN, AIM_OUT and RELOAD).
#include <cstdint>
#include <memory>
#include <vector>

#include "agents/HunterItem.h"
#include "data/ISLCompiler.h"
#include "engine/core/Math.h"

class C3DAnim;
class C3DObject;
class CAgent;
class CItemOwner;
class CItemResource;
class EventStatusRecord;
class ISLRunTime;
class ItemStateRecord;

class CItem : public CHunterItem {
public:
    // GetType's answer for the base class, and the base's depth.
    static constexpr int kBaseType = 18;
    static constexpr int kDepth = 0;
    static constexpr float kDefaultFOV = 60.0f;
    // Attachment flags of an item model linked to a hunter model.
    static constexpr int kLinkFlags = 48;
    // The program indexes.
    enum Program : int {
        kUse = 0,
        kReload = 1,
        kAimIn = 2,
        kAimOut = 3,
        kAimStart = 4,
        kAimEnd = 5,
        kProgramCount = 6,
    };
    // The context block handed to every program start: CURRENT_BULLETS,
    // MAX_BULLETS, AIM_FX.
    using Context = float[3];

    // owner: the hunter that carries the item (must outlive it); slot: the item's
    // index in the hunter profile's list; skin: the skin chosen for it there.
    CItem(CItemOwner* owner, int32_t slot, int32_t skin);
    // Runs Release.
    ~CItem() override;
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    // ---- the virtual operations, in their order
    // Fills the context block of a program start (the base: zeros).
    virtual void GetISLContext(Context context);
    // Handles the events one program run handed back: a FIRE event, while the owner
    // is the shooter, posts the shot's projectile record on the owner's list.
    virtual void HandleISLEvents(const std::vector<int>& events);
    // Depth below 0: the item's own type; the depth of the class or of one of its
    // bases: that class's type; any other depth: 18.
    int GetType(int depth) const override;
    // The item's state for other peers (the base writes and applies nothing).
    void WriteState(ItemStateRecord& record) const override {}
    void ReadState(const ItemStateRecord& record) override {}
    // Sets the item up from its profile: run-times for its programs, its animation
    // controller, its model links. 1, or 0 after logging why.
    int CreateAnim(CItemResource& profile) override;
    // Links further parts (a weapon's scope and support); 0 when the item cannot
    // start. The base answers 1.
    int LinkParts() override;
    // Deletes the run-times and the animation controller and unlinks the models.
    virtual void Release();
    // Once a frame: shown amounts, the USE program, the aim hold time.
    void Update() override;
    // Raises the item fully and starts USE.
    void Use() override;
    int IsInUse() const override;
    void EndAim() override;
    // True when the use amount and rate are both 0.
    int IsIdle() const override;
    void AimIn() override;
    void AimOut() override;
    float GetAimAmount() const override { return m_aimAmount; }
    // The view's field of view in degrees.
    float GetFOV() const override;
    int GetNextZoomLevel() const override { return -1; }
    int GetPreviousZoomLevel() const override { return -1; }
    void SetZoomLevel(int level) override {}
    // The first capability query (1 for every item here).
    virtual int IsCapable() const { return 1; }
    // The second capability query: whether the item can be aimed lying down.
    int CanAimProne() const override { return 1; }
    // Puts the owner into its item-view state.
    void UpdateOwnerView() override;
    // Whether the item draws an animal and where to (scents, food, calls).
    virtual int ScentAttracts(const CAgent* animal, vec3* position) { return 0; }
    virtual int CallAttracts(const CAgent* animal, vec3* position) { return 0; }
    // The item's second action, with two vectors and the seed of a shot record; the
    // base does nothing and answers 0.
    virtual int AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed);
    // The owner's eight skills as this item changes them (the base: unchanged).
    void ApplySkillBonus(float* skills) override {}
    virtual int GetZoomLevel() const { return -1; }
    // The two hooks of an emitting item (electronic calls).
    virtual void StartEmitting() {}
    virtual void StopEmitting() {}

    // ---- model links
    // Links the item model into both of the owner's models; true when the profile
    // names no Helper or no Model, else whether both links exist.
    bool LinkModels();
    void UnlinkModels();
    // The linked item model in a view (CItemOwner::View), null when not linked.
    C3DObject* GetLink(int view) const;

    // ---- ramps (the hunter drives them)
    int IsFullyAimed() const override { return m_aimAmount == 1.0f && m_aimRate == 0.0f; }
    int IsAimingIn() const override { return m_aimRate > 0.0f; }
    int IsUseRampFull() const override { return m_useAmount == 1.0f && m_useRate == 0.0f; }
    int HasAimTime() const override;
    void StartUseRamp() override;
    void UpdateUseRamp() override;
    void UpdateAim() override;
    void SetUseRampFull() override {
        m_useAmount = 1.0f;
        m_useRate = 0.0f;
    }

    // ---- records
    // The projectile record of a shot: kind 3, this item's index, a seed, the
    // owner's camera position and direction.
    std::unique_ptr<EventStatusRecord> CreateEventStatusRecord();

    CItemOwner* GetOwner() const { return m_owner; }
    // Makes the item own its owner's stand-in (an adapter over the hunter agent);
    // the item's owner becomes it.
    void AdoptOwner(std::unique_ptr<CItemOwner> owner);
    int32_t GetSlot() const { return m_slot; }
    int32_t GetSkin() const { return m_skin; }
    // The item's index in the owner's item list (the slot unless the owner set it).
    int GetId() const override { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    CItemResource* GetProfile() const override { return m_profile; }
    C3DAnim* GetAnimation() const { return m_anim.get(); }
    ISLRunTime* GetProgram(int program) const;
    float GetUseAmount() const override { return m_useAmount; }
    float GetUseRate() const { return m_useRate; }
    float GetAimRate() const { return m_aimRate; }
    float GetAimHoldTime() const override { return m_aimHoldTime; }
    float GetUseStartTime() const { return m_useStartTime; }
    int IsReAimPending() const { return m_reAimPending; }

protected:
    // Starts a program with the item's context; a failed start is logged with the
    // program's name and deletes its run-time. The start's result.
    int StartProgram(int program);
    // Runs a program for a frame into its own event list; a failure is logged and
    // deletes the run-time. The run's result (kProgramNotRunning when absent).
    int RunProgram(int program, std::vector<int>* events);
    // Deletes a program's run-time (it is gone from then on).
    void DeleteProgram(int program);
    // The velocity handed to ejected objects.
    virtual const vec3* GetCarrierVelocity() const { return nullptr; }
    // Whether the item's model is linked into the hunter's models (held items); the
    // holders stand in the world with models of their own.
    virtual bool LinksIntoHands() const { return true; }

    void SetReAimPending(int on) { m_reAimPending = on; }
    // The skin number held to the profile's skins, kept as the item's own.
    void SetSkin(int32_t skin) { m_skin = skin; }
    void SetInUse(int on) { m_inUse = on; }
    int GetInUseFlag() const { return m_inUse; }
    void SetUseStartTime(float t) { m_useStartTime = t; }
    void SetAim(float amount, float rate) {
        m_aimAmount = amount;
        m_aimRate = rate;
    }
    void SetUseRamp(float amount, float rate) {
        m_useAmount = amount;
        m_useRate = rate;
    }

private:
    // Links the item model into one hunter model; the link's object id or -1.
    int LinkModel(C3DObject* target);
    void ApplySkin(C3DObject* linked);
    // One ramp step over `seconds` (0 or less: the step is complete at once).
    static bool StepRamp(float* amount, float* rate, float seconds);
    void UpdateShownAmounts();
    void LogProgramError(const char* what, int program, int result);

    CItemOwner* m_owner;
    std::unique_ptr<CItemOwner> m_ownedOwner;
    int32_t m_slot;
    int32_t m_skin;
    int32_t m_id;
    CItemResource* m_profile = nullptr;
    int m_links[2] = {-1, -1};  // the linked objects' ids
    std::unique_ptr<C3DAnim> m_anim;
    float m_useAmount = 0.0f;
    float m_useRate = 0.0f;
    float m_aimAmount = 0.0f;
    float m_aimRate = 0.0f;
    int32_t m_reAimPending = 0;
    std::unique_ptr<ISLRunTime> m_programs[kProgramCount];
    float m_useStartTime = 0.0f;
    int32_t m_inUse = 0;
    float m_aimHoldTime = 0.0f;
};
