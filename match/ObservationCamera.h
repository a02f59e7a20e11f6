#pragma once
// The cameras the shell's main loop drives once a frame: the playback viewer's
// camera (UpdateViewCamera: in the viewed hunter, or beyond the animal nearest
// to him looking back through it) and the wildlife observation camera, an orbit
// around a chosen animal (or a free point) steered by keys and buttons or left
// to wander on smooth noise. The orbit's focus is the watched animal model's
// position. The watched animal is the match's debug agent.
#include "common/Serializable.h"
#include "engine/core/Math.h"

class CAgent;
class CEngineInterface;
class CHunterEngine;

// A camera as the engine takes it.
struct ObservationView {
    vec3 position;
    mat3 orientation;
    float fov = 70.0f;
};

class CObservationCamera {
public:
    // The orbit's ranges of the manual keys.
    static constexpr float kMinPitch = -88.0f, kMaxPitch = 45.0f;
    static constexpr float kMinDistance = 1.0f, kMaxDistance = 100.0f;
    // How high above the ground the camera stays.
    static constexpr float kGroundClearance = 1.5f;

    // Actions 0-11: wander on/off, slow motion on/off, next/previous animal, yaw
    // -/+, pitch -/+, nearer, farther (dt: the match's frame time).
    void Action(int action, CHunterEngine& match);
    // A frame: the view given to the engine (when there is one) and answered.
    ObservationView Update(int manual, CHunterEngine& match, CEngineInterface* engine);
    // Observation started: wander on, slow motion off, a new target and free point.
    void Reset(CHunterEngine& match);

    int GetWander() const { return m_wander; }
    int GetSlowMotion() const { return m_slowMotion; }
    CObjectRef GetTarget() const { return m_target; }
    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    float GetDistance() const { return m_distance; }
    const vec3& GetFreePoint() const { return m_freePoint; }

private:
    void PickTarget(CHunterEngine& match, bool preferred);
    void StepTarget(CHunterEngine& match, int direction);
    void Trace(const ObservationView& view, float ground, float dt);

    int m_wander = 1;
    float m_retarget = -1.0f;
    float m_yaw = 175.0f;
    // The orbit starts 18 degrees above the target's level (an elevation of 198
    // degrees is the same direction turned round: pitch -18 with the yaw + 180).
    float m_pitch = -18.0f;
    float m_distance = 23.0f;
    int m_slowMotion = 0;
    CObjectRef m_target;
    float m_noiseTime = 0.0f;
    vec3 m_freePoint{0.0f, 0.0f, 0.0f};
    // The debug trace: the target when it changes, the camera once a second.
    CObjectRef m_tracedTarget;
    float m_traceTime = 0.0f;
};

// The playback viewer's camera for the playback view (0, 1, 3 or 4); sets the
// viewer's view mode. False when the viewer has no view.
bool UpdateViewCamera(CAgent& viewer, int playbackView, CHunterEngine& match,
                      CEngineInterface& engine);
