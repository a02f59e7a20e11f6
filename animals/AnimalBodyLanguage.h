#pragma once
// CAnimalBodyLanguage: how an animal shows what it feels, a part of CAnimalAgent
// that owns that state: the head (following its noise, looking at what alerted it,
// lowered to sniff), the neck and spine, the ears and tail, the alert it shows, the
// sniffs, the special animations (scraping in the rut, eating, drinking, laying
// down, scratching an ear), the gallop jump, the exertion that speeds up its
// breathing, the lean and bend of its body, and the face's morph targets; and the
// bones that show them.
//
// It is handed what it uses, never the animal: the frame's facts, the gaits, the
// wounds (how far death has come) and the marks (the ground marks' layers), and the
// rest of the animal through CAnimalBodyLanguage::Animal: the profile and the model,
// the animation-event channels of the frame (which a species and Think set), the
// animation and morph states, the body, and the species' hooks. The animal calls it
// from Think (UpdateAlert, Update, UpdateExertion), from its animations
// (UpdateGallopJump, UpdateSpecialAnimation) and its pose (UpdateMorphTargets,
// ShowOnBones).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class C3DObject;
class CAnimalGaits;
class CAnimalMarks;
class CAnimalResource;
class CAnimalWounds;
class CLevelGround;
struct AnimState;
struct CAnimalFrame;
struct SeasonBehavior;

class CAnimalBodyLanguage {
public:
    // What the body language asks of its animal beyond the facts and parts it is
    // handed. The animal agent answers it.
    class Animal {
    public:
        virtual ~Animal() = default;
        // The profile, the gender and the season's behaviour (the frame's season).
        virtual const CAnimalResource& Profile() const = 0;
        virtual int Gender() const = 0;
        virtual const SeasonBehavior& Behavior() const = 0;
        // The model's object (null without one), its scale and the scale's inverse.
        virtual C3DObject* Object() const = 0;
        virtual float ModelScale() const = 0;
        virtual float InvModelScale() const = 0;
        // An animation-event channel of the frame (AnimalTables::Channel; 0 outside),
        // and one set.
        virtual float Channel(int channel) const = 0;
        virtual void SetChannel(int channel, float value) = 0;
        // The states of the animation table's animations and of the morph targets
        // (AnimalTables); null where the model has none.
        virtual AnimState* Animation(int animation) const = 0;
        virtual AnimState* Morph(int morph) const = 0;
        // The body of this frame: place, heading and speed (zero without a body), the
        // gait's speed factor, the water's depth, and whether it swims.
        virtual vec3 BodyPosition() const = 0;
        virtual float BodyHeading() const = 0;
        virtual float BodySpeed() const = 0;
        virtual float SpeedFactor() const = 0;
        virtual float SwimDepth() const = 0;
        virtual bool IsSwimming() const = 0;
        // The authority's copy; in view this frame or the frame before.
        virtual bool IsLocal() const = 0;
        virtual bool IsShown() const = 0;
        // The species: whether it holds the head (a fight), the head's angles bent
        // just before they turn the head bones, the bone of a skeleton area (-1: none).
        virtual bool HoldsHead() = 0;
        virtual void FilterHeadAngles(float* pitch, float* yaw, float* roll) = 0;
        virtual int FindBone(int area) const = 0;
        // The ground a scrape marks (the level agent; null before the animal knows it),
        // and on the authority the animals of its own kind the scrape calls.
        virtual CLevelGround* Ground() const = 0;
        virtual void CallOwnKind() = 0;
    };
    struct Links {
        Animal& animal;
        const CAnimalFrame& frame;
        const CAnimalGaits& gaits;
        const CAnimalWounds& wounds;
        const CAnimalMarks& marks;
    };
    explicit CAnimalBodyLanguage(const Links& links)
        : m_animal(links.animal),
          m_frame(links.frame),
          m_gaits(links.gaits),
          m_wounds(links.wounds),
          m_marks(links.marks) {}
    CAnimalBodyLanguage(const CAnimalBodyLanguage&) = delete;
    CAnimalBodyLanguage& operator=(const CAnimalBodyLanguage&) = delete;

    // The bones the head, tail and spine turn (found once at Init).
    void SetBones(std::vector<int32_t> head, std::vector<int32_t> tail, std::vector<int32_t> spine);

    // ---- Think
    // The alert shown: on the authority from its awareness (alerted while alert
    // or fleeing, looking at the stimulus, as much as its attention); a copy
    // eases toward the alert its status tells.
    void UpdateAlert(bool alerted, float attention, const vec3& stimulus);
    // Head and spine, ears and tail, the special animation that may start, the
    // sniffs; ears and tail calm down with the speed.
    void Update();
    // Exertion grows while the animal runs and fades while it stands.
    void UpdateExertion();
    // A bird's head: toward the targets given, at most `step` degrees this frame.
    void TurnHeadToward(float yaw, float pitch, float step);

    // ---- the animations and the pose
    void UpdateGallopJump();
    // A special animation ends when it stopped or the animal moves; laying holds
    // the lying pose for its duration first.
    void UpdateSpecialAnimation();
    // Blinks, the eyes and lips closing in death, eating, drinking and licking.
    void UpdateMorphTargets();
    // Head, spine, tail and ears onto their bones (not on a dedicated server,
    // which shows nothing).
    void ShowOnBones();

    // ---- the sniffs the reactions ask for, and the status
    bool IsSniffing() const { return m_smellAnimation != 0; }
    void StartSniffs(float count) {
        m_smellAnimation = 1;
        m_smellAnimationCount = count;
    }
    int32_t IsSmelling() const { return m_smellRequest; }
    // A copy smells while its status says so (a new sniff lasts the channel's
    // time).
    void TakeSmelling(bool smelling);
    int32_t IsAlerted() const { return m_alerted; }
    void SetAlerted(int32_t alerted) { m_alerted = alerted; }
    const vec3& GetAlertPosition() const { return m_alertPosition; }
    void SetAlertPosition(const vec3& position) { m_alertPosition = position; }
    float GetAlertLevel() const { return m_alertLevel; }
    // The sniff's timer stops (the dying animal's channels go quiet).
    void StopSniff() { m_smellTimer = 0.0f; }

    int32_t GetSpecialAnimation() const { return m_special; }
    float GetExertion() const { return m_exertion; }
    int32_t IsJumping() const { return m_jumping; }
    float GetLean() const { return m_lean; }
    float GetBend() const { return m_bend; }
    void SetLean(float lean) { m_lean = lean; }
    void SetBend(float bend) { m_bend = bend; }

private:
    void UpdateHeadAndSpine();
    void UpdateEarsAndTail();
    void StartSpecialAnimations();
    void StartScrape();
    void StartSpecial(int animation, int count);
    void UpdateSmell();

    Animal& m_animal;
    const CAnimalFrame& m_frame;
    const CAnimalGaits& m_gaits;
    const CAnimalWounds& m_wounds;
    const CAnimalMarks& m_marks;
    std::vector<int32_t> m_headBones, m_tailBones, m_spineBones;
    float m_headYaw = 0.0f, m_headPitch = 0.0f;
    float m_headYawTarget = 0.0f, m_headPitchTarget = 0.0f;
    int32_t m_smellRequest = 0;
    float m_smellTimer = 0.0f;
    int32_t m_smellAnimation = 0;
    float m_smellAnimationCount = 0.0f;
    float m_earRight = 0.0f, m_earLeft = 0.0f;
    float m_tailRaise = 0.0f, m_tailSwish = 0.0f, m_tailSwishTarget = 0.0f;
    float m_neckBend = 0.0f, m_spineBend = 0.0f;
    float m_lean = 0.0f, m_bend = 0.0f;
    float m_exertion = 0.0f;
    int32_t m_alerted = 0;
    vec3 m_alertPosition;
    float m_alertLevel = 0.0f;
    float m_lookAtAlert = 0.0f;
    float m_lookAtSmell = 0.0f;
    int32_t m_special = 29;  // the animation table's end: none
    float m_specialElapsed = 0.0f;
    int32_t m_scrapeCount = 0, m_eatCount = 0, m_drinkCount = 0;
    float m_layDuration = 0.0f;
    int32_t m_scrapePending = 0;
    int32_t m_jumping = 0;
};
