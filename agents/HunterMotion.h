#pragma once
// CHunterMotion: how the hunter moves. On the local copy it turns the player's
// controls into the walker's inputs (movement, vertical movement, look), changes
// stance and walk/run; on every copy it moves the stance blend, limits the speed by
// stance, skill and holder, steps the body and measures the movement amount.
//
// Stance blend: 0.0 standing, 0.5 crouched, 1.0 prone. Standing to crouched takes
// 0.25 s, crouched to prone (or back) 1.0 s; while the blend lies between crouched
// and prone the hunter neither changes stance nor moves.
#include <cstdint>

#include "common/Serializable.h"
#include "engine/core/Math.h"

class CFPSWalker;
class CHunterCamera;
class CHunterControls;
class CHunterInventory;
class CHunterSeat;
class CHunterSelf;
class CHunterTaunts;
class CHunterTuning;

class CHunterMotion {
public:
    // What the motion reads and moves: the hunter's body and view, its tuning (the
    // speeds, eye heights and water depths), its seat, its controls, its camera (the
    // hunt intro), its items (the item in hand and its input), its taunts and the
    // player agent it belongs to.
    struct Links {
        const CHunterSelf& self;
        const CHunterTuning& tuning;
        const CHunterSeat& seat;
        const CHunterControls& controls;
        const CHunterCamera& camera;
        CHunterInventory& inventory;
        const CHunterTaunts& taunts;
        const CObjectRef& player;
    };
    explicit CHunterMotion(const Links& links)
        : m_self(links.self),
          m_tuning(links.tuning),
          m_seat(links.seat),
          m_controls(links.controls),
          m_camera(links.camera),
          m_inventory(links.inventory),
          m_taunts(links.taunts),
          m_player(links.player) {}

    int32_t GetStance() const { return m_stance; }
    void SetStance(int32_t stance) { m_stance = stance; }
    // A stance and its blend at once (a holder seats the hunter): nothing for a
    // stance outside 0..2; the blend is held finite within 0..1.
    void SetStanceAndBlend(int stance, float blend);
    int32_t IsRunning() const { return m_running; }
    void SetRunning(int32_t running) { m_running = running ? 1 : 0; }
    float GetStanceBlend() const { return m_blend; }
    void SetStanceBlend(float blend) { m_blend = blend; }
    // Body speed / maximum speed, 0..1.
    float GetMoveAmount() const { return m_moveAmount; }
    float GetMaxSpeed() const { return m_maxSpeed; }
    // Stores the speed and its reciprocal (0 for a speed of 0 or less).
    void SetMaxSpeed(float speed);
    // Whether the blend lies strictly between crouched and prone.
    bool IsChangingToProne() const { return m_blend > 0.5f && m_blend < 1.0f; }
    // The target the hunter is attached to (its place is the target's; invalid:
    // none), and whether it is.
    void SetAttachment(int32_t id, int32_t index) { m_attachment = CObjectRef(id, index); }
    int IsAttached() const { return m_attachment.IsValid(); }

    // The local copy's input handling of one frame.
    void HandleInput();
    // The stance blend and speed steps of one frame (every copy).
    void StepStanceBlend(float dt);
    void StepSpeed(float dt);
    // After the hunter's movement step (the body moved from `before`): the uphill
    // part of a step up a steep bank taken back, the in-game errors of the local
    // copy, the movement amount.
    void AfterStep(const vec3& before);

    // The control mappings onto the body's inputs, with a scale s.
    void MapMoveInputs(float s);
    void MapVerticalInputs(float s);
    void MapLookInputs(float pitchStrength, float yawStrength, float s);

    // Water above the ground at the hunter's place, or at a place (0 on dry ground).
    float WaterDepth() const;
    float WaterDepthAt(const vec3& place) const;
    // Whether the network or the match start holds the hunter's input back.
    bool IsLagging() const;

private:
    void StanceInput();
    // Whether the hunt intro pushes the hunter on this frame (it pushes a vehicle
    // only while the way ahead is clear).
    bool RideInDrivesOn() const;
    void HoldOnSteepGround(CFPSWalker& walker, const vec3& before);
    void ShowContactErrors();

    const CHunterSelf& m_self;
    const CHunterTuning& m_tuning;
    const CHunterSeat& m_seat;
    const CHunterControls& m_controls;
    const CHunterCamera& m_camera;
    CHunterInventory& m_inventory;
    const CHunterTaunts& m_taunts;
    const CObjectRef& m_player;
    CObjectRef m_attachment;
    int32_t m_stance = 0;
    int32_t m_running = 0;
    float m_blend = 0.0f;
    float m_moveAmount = 0.0f;
    float m_maxSpeed = 0.0f;
    float m_invMaxSpeed = 0.0f;
    int32_t m_atWorldEdge = 0;
    int32_t m_atDeepWater = 0;
};
