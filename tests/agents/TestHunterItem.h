/*
 * Keeps two ramps, use and aim, each as an amount in 0..1 plus a rate of -1, 0 or +1 that Ramp
 * advances by the agent context's frame time. Update must run each frame: it ends the in-use
 * period kUseSeconds of match clock after a use or reload starts, and it grows holdTime while
 * aiming. CreateAnim has to come first, because until it stores a profile the aim time reads 0 so
 * aiming snaps, the FOV is the default, the zoom list is empty and CanReload answers 0.
 */
#pragma once
// A small item for the hunter tests, standing in for the item family until it
// exists: it keeps the ramps the way an item keeps them (the use ramp raises it in
// kRaiseSeconds, the aim ramp over its profile's AimSecs), takes its switches from
// its real item profile, counts bullets against MaxLoad, steps through the zoom
// list, and writes down every program it starts ("USE", "RELOAD") and every call
// of the records it receives, so a test can see what the hunter asked of it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/HunterItem.h"
#include "data/ItemResource.h"

class CTestHunterItem : public CHunterItem {
public:
    // At rate 1 and a 1/30 s frame, each UpdateUseRamp adds about 0.133, so the ramp fills on the
    // eighth call, where the sum passes 1 and is clamped.
    static constexpr float kRaiseSeconds = 0.25f;
    // Match seconds during which IsInUse stays 1 after Use or StartReloadProgram; Update clears it
    // once Clock has advanced this far.
    static constexpr float kUseSeconds = 0.2f;

    // The type is the leaf answered for a negative depth; the id is returned unchanged by GetId.
    CTestHunterItem(int type, int id) : m_type(type), m_id(id) {}

    // ---- what the item was asked
    std::vector<std::string> programs;  // "USE", "RELOAD"
    // Each entry is appended by the matching operation below, so order and count show every call
    // the hunter made.
    std::vector<std::string> calls;     // "projectile", "vectors", "second", "attract", ...
    // -1 means no level chosen yet, so GetNextZoomLevel starts from entry 0.
    int zoomLevel = -1;
    // Set to MaxLoad by CreateAnim and by a reload, and lowered by one per StartUseProgram but
    // never below zero.
    int bullets = 0;
    int enters = 0, leaves = 0;
    bool occupied = false;
    bool drivable = false;
    vec3 position;
    // Seconds of frame time summed by Update while aiming in or fully aimed; any other Update
    // resets it to 0.
    float holdTime = 0.0f;

    // The tree of the type: depth 1 the family (weapons 0, optics 1, holders 3,
    // scents 7, calls 8), depth 2 the holder kinds (vehicle 2, blind 11).
    int GetType(int depth) const override {
        // A negative depth asks for the item's own type rather than a level of its tree.
        if (depth < 0)
            return m_type;
        switch (m_type) {
            case kItemScope:
                // Depth 0, and any depth below a branch's last level, answers 18 in every case.
                return depth == 1 ? kItemBinocs : depth == 2 ? kItemScope : 18;
            case kItemVehicle:
                return depth == 1 ? kItemHunterHolder : depth == 2 ? kItemVehicle : 18;
            case kItemHorse:
                // A horse is the one holder three levels deep, filed under vehicles.
                return depth == 1   ? kItemHunterHolder
                       : depth == 2 ? kItemVehicle
                       : depth == 3 ? kItemHorse
                                    : 18;
            case kItemBlind:
                return depth == 1 ? kItemHunterHolder : depth == 2 ? kItemBlind : 18;
            case kItemTripod:
                return depth == 1   ? kItemHunterHolder
                       : depth == 2 ? kItemBlind
                       : depth == 3 ? kItemTripod
                                    : 18;
            case kItemAntlerCall:
                return depth == 1 ? kItemCall : depth == 2 ? kItemAntlerCall : 18;
            default:
                // Any other type is only its own family: a weapon answers itself at depth 1.
                return depth == 1 ? m_type : 18;
        }
    }
    const CItemResource* GetProfile() const override { return m_profile; }
    int GetId() const override { return m_id; }
    // Keeps a pointer to the caller's profile, so the profile must outlive the item; the profile
    // is stored and the magazine filled even when failCreate makes the call return 0.
    int CreateAnim(CItemResource& profile) override {
        m_profile = &profile;
        bullets = profile.GetMaxLoad();
        return !failCreate;
    }
    int LinkParts() override { return !failLink; }
    bool failCreate = false, failLink = false;

    void Update() override {
        // With no agent context Clock reads 0, so a use started then never ends.
        if (m_inUse && Clock() - m_useStart >= kUseSeconds)
            m_inUse = false;
        holdTime = IsAimingIn() || IsFullyAimed() ? holdTime + Frame() : 0.0f;
    }
    void Use() override {
        // Use jumps the use ramp to full instead of ramping it.
        SetUseRampFull();
        m_inUse = true;
        m_useStart = Clock();
        programs.push_back("USE");
    }
    int IsInUse() const override { return m_inUse; }
    // Drops the use ramp and the aim amount to 0 at once.
    void EndAim() override { m_use = m_useRate = m_aim = 0.0f; }
    int IsIdle() const override { return m_use == 0.0f && m_useRate == 0.0f; }
    void AimIn() override {
        // With no aim time the aim snaps to full; otherwise a rate is set only if not already
        // full, and UpdateAim then moves it.
        if (!HasAimTime()) {
            m_aim = 1.0f, m_aimRate = 0.0f;
        } else if (m_aim < 1.0f) {
            m_aimRate = 1.0f;
        }
    }
    void AimOut() override {
        if (!HasAimTime()) {
            m_aim = m_aimRate = 0.0f;
        } else if (m_aim > 0.0f) {
            m_aimRate = -1.0f;
        }
    }
    float GetAimAmount() const override { return m_aim; }
    float GetUseAmount() const override { return m_use; }
    float GetAimHoldTime() const override { return holdTime; }
    // A profile AimFOV of 0 leaves the default; otherwise the view blends linearly, so at m_aim
    // 0.25 it is 0.25 AimFOV plus 0.75 kDefaultFov.
    float GetFOV() const override {
        const float fov = m_profile ? m_profile->GetFloat(CItemResource::kAimFOV) : 0.0f;
        return fov == 0.0f ? kDefaultFov : m_aim * fov + (1.0f - m_aim) * kDefaultFov;
    }
    int GetNextZoomLevel() const override {
        const int count = m_profile ? static_cast<int>(m_profile->GetZoom().size()) : 0;
        // With 3 entries, -1 gives 0 and 2 gives -1; an empty list gives -1 from any level.
        return zoomLevel + 1 < count ? zoomLevel + 1 : -1;
    }
    // Level 0 and the unchosen -1 both have no previous level.
    int GetPreviousZoomLevel() const override { return zoomLevel > 0 ? zoomLevel - 1 : -1; }
    void SetZoomLevel(int level) override { zoomLevel = level; }

    // The rate is checked too, so an aim at 1 that AimOut has just set falling no longer counts as
    // full.
    int IsFullyAimed() const override { return m_aim == 1.0f && m_aimRate == 0.0f; }
    int IsAimingIn() const override { return m_aimRate > 0.0f; }
    int HasAimTime() const override { return AimSecs() != 0.0f; }
    int IsUseRampFull() const override { return m_use == 1.0f && m_useRate == 0.0f; }
    void SetUseRampFull() override { m_use = 1.0f, m_useRate = 0.0f; }
    // Starting on a full ramp leaves it still, so IsUseRampFull stays true.
    void StartUseRamp() override { m_useRate = m_use == 1.0f ? 0.0f : 1.0f; }
    void UpdateUseRamp() override { Ramp(&m_use, &m_useRate, kRaiseSeconds); }
    void UpdateAim() override { Ramp(&m_aim, &m_aimRate, AimSecs()); }

    int CanReload() const override { return m_profile && bullets < m_profile->GetMaxLoad(); }
    int GetBulletCount() const override { return bullets; }
    void SetBulletCount(int count) override { bullets = count; }
    // Still records USE at zero bullets; only the count stops at 0.
    void StartUseProgram() override {
        Use();
        if (bullets > 0)
            --bullets;
    }
    // Marked in use like a use, but it leaves the use ramp alone and refills the magazine at once
    // rather than at the end.
    void StartReloadProgram() override {
        m_inUse = true;
        m_useStart = Clock();
        programs.push_back("RELOAD");
        if (m_profile)
            bullets = m_profile->GetMaxLoad();
    }
    void FireProjectile(uint32_t, const vec3&, const vec3&) override {
        calls.push_back("projectile");
    }
    void VectorOperation(const vec3&, const vec3&) override { calls.push_back("vectors"); }
    void SecondOperation() override { calls.push_back("second"); }
    void Attract(int mode) override { calls.push_back("attract " + std::to_string(mode)); }

    int IsDrivable() const override { return drivable; }
    // Entering always succeeds, even when already occupied.
    int Enter() override {
        ++enters;
        occupied = true;
        return 1;
    }
    void Leave(const vec3&) override {
        ++leaves;
        occupied = false;
    }
    int IsOccupied() const override { return occupied; }
    vec3 GetPosition() const override { return position; }

private:
    float AimSecs() const {
        return m_profile ? m_profile->GetFloat(CItemResource::kAimSecs) : 0.0f;
    }
    // Without a context the frame time is 0, so neither ramp nor holdTime moves.
    static float Frame() {
        CAgentContext* context = GetAgentContext();
        return context ? context->GetFrameTime() : 0.0f;
    }
    static float Clock() {
        CAgentContext* context = GetAgentContext();
        return context ? context->GetMatchSeconds() : 0.0f;
    }
    // Moves the amount by frame/seconds in the rate's direction and stops the rate at either end;
    // with AimSecs 0.5 and 1/30 s frames each call adds 1/15, so 15 calls from 0 reach 1 and set
    // the rate to 0.
    static void Ramp(float* amount, float* rate, float seconds) {
        if (*rate == 0.0f)
            return;
        // A duration of zero or less jumps straight to the end the rate points at.
        if (seconds <= 0.0f) {
            *amount = *rate > 0.0f ? 1.0f : 0.0f;
            *rate = 0.0f;
            return;
        }
        *amount += Frame() * *rate / seconds;
        // Clamping at both ends keeps the amount in 0..1 and stops the ramp there.
        if (*amount <= 0.0f)
            *amount = *rate = 0.0f;
        else if (*amount >= 1.0f)
            *amount = 1.0f, *rate = 0.0f;
    }

    int m_type;
    int m_id;
    CItemResource* m_profile = nullptr;
    float m_use = 0.0f, m_useRate = 0.0f;
    float m_aim = 0.0f, m_aimRate = 0.0f;
    bool m_inUse = false;
    float m_useStart = 0.0f;
};
