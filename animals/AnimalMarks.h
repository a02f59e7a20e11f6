#pragma once
// CAnimalMarks: the marks an animal leaves and the small effects around it, a
// part of CAnimalAgent that owns their state: blood drops while it is wounded, a
// blood puddle where it dies, footprints and footstep sounds, dust, breath,
// droppings and its custom sounds.
//
// It reads the animal through its public side (the frame's facts, the object, the
// body, the local hunter's tracking and presence skills, the level agent that
// keeps the ground marks) and changes nothing of it but for the dropping events it
// posts on the authority. The animal calls it from its frame (CreateBloodDrops,
// UpdateAnimationEvents, UpdateDroppings, RearmCustomSound) and from its death
// (CreateBloodPuddle).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class CAnimalAgent;
class C3DObject;
class CWorldServices;

class CAnimalMarks {
public:
    explicit CAnimalMarks(CAnimalAgent& animal) : m_animal(animal) {}
    CAnimalMarks(const CAnimalMarks&) = delete;
    CAnimalMarks& operator=(const CAnimalMarks&) = delete;

    // The breath helpers (every helper whose name holds "breath") and the "@ass"
    // helper of the animal's object, found once at Init.
    void FindHelpers(C3DObject& object);
    // Releases the droppings and effect objects it made (the animal's Done).
    void Release(CWorldServices* world);

    // One drop a second at most while the wounded animal moves.
    void CreateBloodDrops();
    // The puddle under the dead animal, once.
    void CreateBloodPuddle();
    // Footstep sound and footprint at a foot; false when the sound could not be named.
    bool UpdateFootsteps(const char* baseName, int variants, int groundType, int footHelper);
    void CreateGroundDust();
    // A breath cloud at every breath helper that moved with the shown model, every
    // second call, while the match shows breath: the cloud drifts with its helper's
    // velocity and the wind (the match's wind direction x strength x 10).
    void UpdateBreathFX();
    // The animation events of this frame: footsteps, dust, breath. False when
    // a footstep failed.
    bool UpdateAnimationEvents();
    // The custom sound of the animal's profile as the channel rises: once, until
    // RearmCustomSound finds the channel down again.
    void PlayCustomSound();
    // A frame whose EMIT_CUSTOM_SOUND channel is 0 lets the next rise play again
    // (every species' frame, after its marks).
    void RearmCustomSound();
    // Droppings: now and then (minutes apart) a few, one every one to three
    // seconds while the animal stands or walks.
    void UpdateDroppings();
    // A copy's droppings as the authority's event tells (when none are pending).
    void StartDroppings(int32_t count);

    // The world's handle of a loaded resource, -1 when it is not loaded.
    int LayerHandle(const char* path) const;
    int32_t GetFootprintSide() const { return m_footprintSide; }
    // The match clock when the next dropping is due (0 before the first).
    float GetNextDroppingTime() const { return m_nextDropping; }
    int32_t GetDroppingsLeft() const { return m_droppingsLeft; }

    // A breath helper: its index, whether the shown model carried it over the last
    // frame (so its velocity, world units a second, is measured), its place then,
    // and its breath cloud (the linked emitter's handle, -1 until made).
    struct BreathPoint {
        int32_t helper = -1;
        int32_t active = 0;
        vec3 velocity;
        vec3 previous;
        float previousTime = 0.0f;
        bool sampled = false;
        int32_t emitter = -1;
    };
    const std::vector<BreathPoint>& GetBreathPoints() const { return m_breath; }

private:
    int FootprintLayer() const;
    // The breath helpers' velocities of this frame, while the model is shown.
    void MeasureBreathPoints();
    void TraceFirstBreathOfGait();
    void PlaceDropping();
    void ReleaseOldEffects();

    CAnimalAgent& m_animal;
    std::vector<BreathPoint> m_breath;
    int32_t m_assHelper = -1;
    float m_bloodTimer = 0.0f;
    int32_t m_puddleMade = 0;
    int32_t m_footprintSide = 1;
    int32_t m_breathToggle = 0;
    uint32_t m_breathGaitsTraced = 0;  // a bit a velocity type
    float m_nextDropping = 0.0f;
    int32_t m_droppingsLeft = 0;
    float m_droppingTimer = 0.0f;
    std::vector<int32_t> m_droppingObjects;
    // Short-lived effect objects (dust) and when they go.
    struct TimedEffect {
        int32_t id = -1;
        float until = 0.0f;
    };
    std::vector<TimedEffect> m_effects;
    float m_breathUntil = 0.0f;
    float m_customSoundWas = 0.0f;
};
