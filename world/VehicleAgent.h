#pragma once
// CVehicleAgent: what the train (world/TrainAgent.h) and the car
// (world/CarAgent.h) share. Each is a movable agent on a simple-mover body that
// drives at one speed from the global variables (km/h x 2.777778 world units a
// second; the body's friction 1.0 and acceleration 10.0) and is free of the world's
// walls, so that it can drive out of the level. The authoritative copy sends its
// body in its status; a copy on another peer takes each new status into its body
// and moves on with it in between.
//
// A vehicle is created by the level agent on the authority, and reaches other peers
// as its kind, its creation data and its status. Its creation data (CTrainInitData,
// CCarInitData) carries the route's start and heading (X, Z, Heading: filled by
// the authority before the body is made) and a seed (Index) from which every copy
// draws the same choices. When its run is over the authoritative copy asks the
// level agent's host to remove it.
#include <memory>
#include <string>

#include "agents/MovableAgent.h"
#include "engine/core/Math.h"

class CAgentStatus;
class CFPSSimpleMover;
class CPlayableLevel;
class CSndfx;
class CWorldServices;
class C3DObject;
class CMovableInitData;

class CVehicleAgent : public CMovableAgent {
public:
    // km/h to world units a second.
    static constexpr float kKmhToUnits = 2.777778f;
    static constexpr float kBodyFriction = 1.0f;
    static constexpr float kBodyAcceleration = 10.0f;

    explicit CVehicleAgent(CLocalPeer* peer);
    ~CVehicleAgent() override;

    // The body starts where the creation data says, on the ground.
    void FillBodyParameters(CFPSBody* body) override;
    // Sets the body for this vehicle (speed, factors, no walls), then the movement step.
    void UpdateMovement() override;

    // The vehicle's speed in world units a second, from the global variables.
    virtual float GetSpeed() const = 0;
    // On its route (once the route is known; the movable agent's rule before): the
    // vehicle runs straight along its placement's heading, from the run-up before
    // the placement to where it lies beyond the level's terrain square by as much as
    // its run may take it (RouteOverrun), and not farther off that line than
    // kRouteSlack. Every copy draws the same placement, so a copy holds what another
    // peer says of the vehicle to the route it knows itself.
    bool CanBeAt(const vec3& position) const override;
    // Across the route and beyond its ends (world units), and the seconds of the
    // vehicle's speed a status may come after its run was over.
    static constexpr float kRouteSlack = 100.0f;
    static constexpr float kRouteLagSeconds = 1.0f;
    // Whether this copy asked for its removal.
    int IsRunOver() const { return m_runOver; }
    // The looping sound's playback, -1 when none plays.
    int GetLoopPlayback() const { return m_loop; }

    // The heading of a body moving along a placement's forward axis (the body turns
    // the other way round from the engine's yaw), in [0, 360).
    static float HeadingOf(const mat3& orientation);
    // The ground direction a body heading points to.
    static vec3 DirectionOf(float heading);
    // The length of an object's model along its forward axis (0 without a model).
    static float LengthOf(const C3DObject* object);

protected:
    // The common start of Init: the movable agent's, ChooseRoute, the body and the
    // status. Logs and answers false on failure.
    bool InitVehicle(const CSerializable* initData, int isLocal);
    // Before the body is made: the placement the route starts from, drawn the same
    // on every copy (SetRoute); the authoritative copy writes the route's start and
    // heading into its creation data (Start()).
    virtual void ChooseRoute() = 0;
    // The route along the placement's forward axis from its place (every copy).
    void SetRoute(const vec3& placement, float heading);
    // How far before its placement the vehicle may set off, and how far beyond the
    // terrain square's edge it may still drive before its run is over (world units).
    virtual float RouteRunUp() const { return 0.0f; }
    virtual float RouteOverrun() const { return 0.0f; }
    // The common start of Update: controls to full forward drive, a new status of
    // another peer taken into the body, the movement step.
    void DriveStep();
    // The level the vehicle drives on (a playable level), null when none.
    static CPlayableLevel* Level();
    static CWorldServices* World();
    // Sound, none on a dedicated server (it has no listener).
    static CSndfx* Sound();
    // The creation data as its movable part.
    CMovableInitData* Start() const;
    // Whether a sphere pokes out of the level's terrain square (it is no longer
    // wholly inside), and whether it lies wholly outside it.
    static bool IsOutsideWorld(const vec3& position, float radius);
    static bool IsBeyondWorld(const vec3& position, float radius);
    // Starts the loop on an object's channel (nothing without sound).
    void StartLoop(const char* file, int objectId);
    void StopLoop();
    // Asks the level agent's host to remove this vehicle (once).
    void EndRun();
    // The body as the simple mover it is.
    CFPSSimpleMover* Mover() const;
    // The debug log's trace of the vehicle on every copy: "[trace] Train(1.5) at x, z
    // m, t s" when it is first seen and then every kTraceSeconds while it moves, and
    // "[trace] Train(1.5) gone at x, z m, t s" once when it goes (its Done, before
    // the body goes). t is the machine's steady clock, which every program on the
    // machine reads alike, so the traces of two peers line up in time. Nothing is
    // worked out while the log leaves debug lines out.
    static constexpr double kTraceSeconds = 0.25;
    void TraceRoute();
    void TraceGone();

private:
    void SetUpBody();

    // The route's placement (x, z) and its direction across the ground, once known.
    bool m_hasRoute = false;
    vec3 m_routeOrigin;
    vec3 m_routeDirection;
    std::unique_ptr<CAgentStatus> m_applied;  // the last status taken from another peer
    // What the trace wrote: whether it began (or ended), and the place of its line.
    bool m_traced = false;
    bool m_tracedGone = false;
    vec3 m_tracedPlace;
    double m_tracedTime = 0.0;
    int m_loop = -1;
    CSndfx* m_loopSound = nullptr;
    int m_runOver = 0;
};
