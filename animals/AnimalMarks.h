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

class CAnimalAgent;
class C3DObject;
class CWorldServices;

class CAnimalMarks {
public:
    explicit CAnimalMarks(CAnimalAgent& animal) : m_animal(animal) {}
    CAnimalMarks(const CAnimalMarks&) = delete;
    CAnimalMarks& operator=(const CAnimalMarks&) = delete;

    // The breath and "@ass" helpers of the animal's object, found once at Init.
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

private:
    int FootprintLayer() const;
    void PlaceDropping();
    void ReleaseOldEffects();

    CAnimalAgent& m_animal;
    int32_t m_breathHelper = -1;
    int32_t m_assHelper = -1;
    float m_bloodTimer = 0.0f;
    int32_t m_puddleMade = 0;
    int32_t m_footprintSide = 1;
    int32_t m_breathToggle = 0;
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
    int32_t m_breathEmitter = -1;  // the linked breath particles, -1 until made
    float m_breathUntil = 0.0f;
    float m_customSoundWas = 0.0f;
};
