#pragma once
// CMovableAgent (kind 1): the base of every agent that has a place in the world and
// moves (hunter, spectator, animals, train, car). It owns a physics body registered in
// the match's physics world, turns the body into its CMovableStatus and back, keeps an
// eye (view position, frame and field of view), tracks whether it is in view, may
// register a moving sphere that bends the level's ground cover, and offers positioned
// sounds, water splashes and position prediction to its subclasses.
//
// The creation data is a CMovableInitData (or a record built on it): X, Z and heading;
// the body's height always comes from the ground. Init does not make the body: each
// subclass calls CreateBody from its own Init (and makes its status record).
#include <cstdint>
#include <vector>

#include "agents/Agent.h"
#include "engine/core/Math.h"

class CFPSBody;
class CMovableStatus;
class CFPSPhysics;

// A sound an agent made where others (the animals) can hear it.
struct CSoundEvent {
    int32_t Sound = 0;
    float Loudness = 0.0f;
    vec3 Position;
    float Time = 0.0f;  // the match clock when it was made
};

class CMovableAgent : public CAgent {
public:
    static constexpr float kDefaultFov = 60.0f;
    static constexpr const char* kSplashModel = "Data\\CommonFX\\WaterSplash\\Splash.j3d";
    static constexpr const char* kSplashParticles = "Data\\CommonFX\\WaterSplash\\Splash.par";

    explicit CMovableAgent(CLocalPeer* peer);
    ~CMovableAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentMovable, depth); }
    // Writes the body's X, Z and heading into the creation data first.
    CSerializable* FillInitData() override;
    // CAgent::Init with a movable start as creation data; the match agent must exist.
    int Init(const CSerializable* initData, int isLocal) override;
    // Removes the body and the bender.
    void Done() override;
    // UpdateMovement; on the authoritative copy also UpdateBody.
    void Update() override;
    // The status takes the body's position, velocity and heading.
    void FillStatus() override;
    // A status the peer does not care about (and did not care about last time) goes out
    // now and then only: the farther, the rarer (10 to 1 percent of the frames).
    // Otherwise the agent rule.
    int HasStatusChanged(CPeerView* peer, const CAgentStatus* previous) override;

    // Writes the body's start (remote flag, X, Z, heading, height on the ground) before
    // the body is registered; subclasses set their own parameters and call this.
    virtual void FillBodyParameters(CFPSBody* body);
    // One movement step: inputs held in 0..1 (but the two turning inputs), the body
    // stepped by the frame time, the bender moved, the speed value read.
    virtual void UpdateMovement();
    // The body takes the status's position, velocity and heading.
    virtual void ApplyStatus();
    // The eye follows the body.
    virtual void UpdateBody();
    virtual void UpdateVisibility();
    // The body's radius x 0.1.
    virtual float GetSightRadius() const;
    // Whether a place another peer or a recording gives this agent (its status's,
    // its creation data's) is one it can be at. The base: inside the level's walls
    // plus kWorldMargin (IsInsideWorld); the hunter and the level's vehicles hold
    // it to where they go themselves.
    virtual bool CanBeAt(const vec3& position) const;
    virtual float GetScentFactor() const { return 1.0f; }

    // Makes the body of a kind (0 walker, 1 simple mover) in the match's physics world
    // and, with registerBender, the bending sphere (a body and sphere made before go
    // first). True on success; false after logging why.
    bool CreateBody(int bodyKind, int registerBender);
    // The body; null before CreateBody or once it was removed.
    CFPSBody* GetBody() const;
    // Appends a sound at a position to EmittedSounds, stamped with the match clock.
    void PlaySoundAt(int sound, const vec3& position, float loudness);
    // The body's position moved on by its velocity for `seconds`.
    void PredictPosition(vec3* out, float seconds) const;
    // A splash where the body (or `position`, when given) stands in water; without
    // `force` only when the splash timer has run out (it restarts at random, sooner
    // for a fast body).
    void SplashInWater(int force, int withParticles, const vec3* position);

    float GetTurnRamp() const { return m_turnRamp; }
    void SetTurnRamp(float ramp) { m_turnRamp = ramp; }
    const vec3& GetViewPosition() const { return m_viewPosition; }
    const mat3& GetViewFrame() const { return m_viewFrame; }
    float GetViewFov() const { return m_viewFov; }
    float GetBodySpeedValue() const { return m_bodySpeedValue; }
    std::vector<CSoundEvent>& EmittedSounds() { return m_emittedSounds; }
    int IsVisible() const { return m_isVisible; }
    int WasVisible() const { return m_wasVisible; }
    float GetSplashTimer() const { return m_splashTimer; }
    int GetBenderId() const { return m_benderId; }

protected:
    void SetViewPosition(const vec3& p) { m_viewPosition = p; }
    void SetViewFrame(const mat3& m) { m_viewFrame = m; }
    void SetViewFov(float fov) { m_viewFov = fov; }

private:
    void RemoveBody();
    // The agent's own status as a movable one (its record's AsMovable), null when
    // it has none.
    CMovableStatus* MovableStatus();
    void RemoveBender();
    float FrameTime() const;
    // What HasStatusChanged reads of the agent and of the record it compares with:
    // the own status's movable part, the relevance radius (the body's radius plus
    // 10), the record and its movable part. Within one run of status comparisons the
    // agent's side stays as it is and the connections mostly hold one record, so
    // they are read once for the run and once a record; outside a run, every call.
    struct ComparisonFacts {
        uint64_t run = 0;
        const CMovableStatus* status = nullptr;
        float radius = 0.0f;
        const CAgentStatus* beforeOf = nullptr;
        const CMovableStatus* before = nullptr;
    };
    const ComparisonFacts& FactsFor(const CAgentStatus& previous);

    float m_turnRamp = 0.0f;
    vec3 m_viewPosition;
    mat3 m_viewFrame;
    float m_viewFov = kDefaultFov;
    float m_bodySpeedValue = 0.0f;
    std::vector<CSoundEvent> m_emittedSounds;
    int32_t m_isVisible = 0;
    int32_t m_wasVisible = 0;
    float m_splashTimer = 0.0f;
    int32_t m_benderId = -1;
    // The body lives in the physics world, which owns it; the agent finds it by id.
    CFPSPhysics* m_physics = nullptr;
    int32_t m_bodyId = -1;
    // GetBody's last answer, and the world's removal count it was found at.
    mutable CFPSBody* m_body = nullptr;
    mutable uint64_t m_bodyRemovals = 0;
    ComparisonFacts m_facts;
};
