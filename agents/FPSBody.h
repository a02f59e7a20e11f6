#pragma once
// CFPSBody: a movable agent's physics body. It holds the position (the eye point,
// HeightOffset above the feet), velocity, heading and pitch, the eleven control
// inputs its agent writes each frame, and a parameter block filled once by the agent.
// Two kinds: the walker (kind 0, CFPSWalker) collides with the level, and the simple
// mover (kind 1, CFPSSimpleMover) follows the terrain height.
//
// Every setter ignores a value that is not finite, and the inputs are read as 0 when
// they are not finite, so nothing that is not a number can reach a position.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

class CFPSPhysics;

// The control inputs of a body.
enum FPSBodyInput : int {
    kInputForward = 0,
    kInputBackward = 1,
    kInputLeft = 2,
    kInputRight = 3,
    kInputJump = 4,
    kInputUnused = 5,
    kInputDrive = 6,  // speed factor: the top speed is this x SpeedLimit
    kInputTurn = 7,   // degrees taken off the heading per step
    kInputPitch = 8,  // degrees added to the pitch per step
    kInputUp = 9,     // vertical movement, for bodies that fly
    kInputDown = 10,
    kInputCount = 11,
};

enum FPSBodyKind : int {
    kBodyWalker = 0,
    kBodySimpleMover = 1,
};

class CFPSBody {
public:
    explicit CFPSBody(CFPSPhysics* world) : m_world(world) {}
    virtual ~CFPSBody() = default;
    CFPSBody(const CFPSBody&) = delete;
    CFPSBody& operator=(const CFPSBody&) = delete;

    virtual int GetKind() const = 0;
    // One frame of movement; answers 1. Nothing happens for a frame that is not above 0
    // (or not a number) or while the body is frozen. A frame longer than kMaxFrame is
    // taken as kMaxFrame.
    virtual int Step(float dt) = 0;
    vec3 GetPosition() const { return m_position; }
    void SetPosition(const vec3& position);
    virtual float GetRadius() const = 0;
    // Eye height above the feet.
    virtual float GetHeightOffset() const = 0;
    vec3 GetVelocity() const { return m_velocity; }
    float GetSpeed() const { return m_speed; }
    // Also sets the speed, the velocity's length.
    void SetVelocity(const vec3& velocity);
    // Velocity and speed 0.
    void ResetVelocity();
    float GetHeading() const { return m_heading; }
    // Wrapped into [0, 360).
    void SetHeading(float heading);
    float GetPitch() const { return m_pitch; }
    // Taken as it is; the walker holds it within its limits.
    virtual void SetPitch(float pitch);
    // The unit normal of the ground the body last stood on (straight up at start).
    const vec3& GetGroundInfo() const { return m_groundNormal; }
    int IsOnGround() const { return m_onGround; }
    // Marks the body as a copy that follows another peer's agent.
    virtual void SetRemote(int remote) = 0;

    static constexpr float kMaxFrame = 1.0f;
    static constexpr float kInputLimit = 1.0e6f;

    int GetId() const { return m_id; }
    CFPSPhysics* GetWorld() const { return m_world; }

    // Control inputs; an index outside 0..10 is ignored (reads 0).
    void SetInput(int index, float value);
    float GetInput(int index) const;
    void ClearInputs();
    // The input as the step reads it: 0 when it is not finite, and held within
    // +-kInputLimit so that sums of inputs stay finite.
    float Input(int index) const;

    // The ground height below a point: the first surface hit by a ray straight down
    // from one unit above it, else the terrain height.
    float GroundProbe(const vec3& position) const;
    // A ray from `from` along `direction` (need not be unit) over `length` against the
    // level; non-zero on a hit, with the hit point's height and the surface normal
    // (either may be null).
    int RayTest(const vec3& from, const vec3& direction, float length, float* hitHeight,
                vec3* hitNormal) const;

    // ApplyFriction: the speed |v| shrinks by |v| x friction x dt, not below 0.
    static void ApplyFriction(vec3* velocity, float friction, float dt);
    // Accelerate: adds at most accel x dt x maxSpeed along dir while the velocity's part
    // along dir is below maxSpeed; the push may turn the velocity but never makes it
    // faster than maxSpeed, or than it was when it already was.
    static void Accelerate(vec3* velocity, const vec3& dir, float maxSpeed, float accel, float dt);
    // The lengths of the sub-steps a frame of dt is cut into (each at most kSubStep);
    // answers how many were written (at most `capacity`).
    static int SplitFrame(float dt, float* steps, int capacity);
    static constexpr float kSubStep = 0.03333f;

protected:
    // The velocity's part of a step: friction while on the ground or flying, then
    // acceleration along wish up to the drive input's share of speedLimit; a
    // velocity that is no longer finite stops, and the speed follows it.
    void Drive(const vec3& wish, float speedLimit, float acceleration, float friction, bool fly,
               float dt);

    // The state both kinds keep; their steps move it.
    vec3 m_position;
    vec3 m_velocity;
    float m_speed = 0.0f;
    float m_heading = 0.0f;
    float m_pitch = 0.0f;
    vec3 m_groundNormal{0.0f, 1.0f, 0.0f};
    int32_t m_onGround = 0;

private:
    friend class CFPSPhysics;
    int32_t m_id = -1;
    CFPSPhysics* m_world;
    float m_inputs[kInputCount] = {};
};

// A new body of a kind (kBodyWalker or kBodySimpleMover) with the default parameters
// and inputs 0; null for any other kind or when memory is short.
std::unique_ptr<CFPSBody> CreateFPSBody(int kind, CFPSPhysics* world);

// True when every component is finite.
bool IsFiniteVector(const vec3& v);
