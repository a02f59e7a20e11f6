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

#include "engine/core/Math.h"

class CFPSWalker;
class CHunterAgent;

class CHunterMotion {
public:
    explicit CHunterMotion(CHunterAgent& hunter) : m_hunter(hunter) {}

    int32_t GetStance() const { return m_stance; }
    void SetStance(int32_t stance) { m_stance = stance; }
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

    // The local copy's input handling of one frame.
    void HandleInput();
    // The stance blend and speed steps of one frame (every copy).
    void StepStanceBlend(float dt);
    void StepSpeed(float dt);
    // The hunter's movement step: push vector, the walker's step, the in-game errors
    // of the local copy, the movement amount.
    void StepBody();

    // The control mappings onto the body's inputs, with a scale s.
    void MapMoveInputs(float s);
    void MapVerticalInputs(float s);
    void MapLookInputs(float pitchStrength, float yawStrength, float s);

    // Water above the ground at the hunter's place (0 on dry ground).
    float WaterDepth() const;
    // Whether the network or the match start holds the hunter's input back.
    bool IsLagging() const;

private:
    void StanceInput();
    void HoldOnSteepGround(CFPSWalker& walker, const vec3& before);
    void ShowContactErrors();

    CHunterAgent& m_hunter;
    int32_t m_stance = 0;
    int32_t m_running = 0;
    float m_blend = 0.0f;
    float m_moveAmount = 0.0f;
    float m_maxSpeed = 0.0f;
    float m_invMaxSpeed = 0.0f;
    int32_t m_atWorldEdge = 0;
    int32_t m_atDeepWater = 0;
};
