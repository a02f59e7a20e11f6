#pragma once
// CFPSWalker (body kind 0): a body that walks on the level. Each frame it asks the
// level once for the triangles around it, then moves in sub-steps of at most
// kSubStep: it stands on the ground found by a ray below its eye, climbs steps up to
// StepHeight, is stopped by walls (triangles cut at two heights, and the world walls)
// and slides along them, jumps, falls, slides down ground steeper than MaxSlope and,
// with WaterBlocks, does not enter water deeper than MaxWaterDepth.
//
// Slope angles: MaxSlope is given in degrees; the walker compares and scales slopes in
// radians only (the limit is converted once).
#include <cstdint>
#include <vector>

#include "agents/FPSBody.h"
#include "engine/world/Queries.h"

class CCollisionQueryResult;

struct CFPSWalkerParams {
    float X = 0.0f, Y = 0.0f, Z = 0.0f, Heading = 0.0f;
    float MinPitch = -90.0f;
    float MaxPitch = 90.0f;
    float Radius = 5.0f;
    float HeightOffset = 17.0f;  // eye height above the feet
    float CeilingGap = 3.0f;
    float StepHeight = 10.0f;
    float SpeedLimit = 50.0f;
    float Acceleration = 10.0f;
    float Friction = 6.0f;
    int32_t SlopeSlide = 1;
    float MaxSlope = 30.0f;  // degrees
    float JumpSpeed = 100.0f;
    float GravityFactor = 1.0f;
    // Handed to the collision query: object to leave out, ground, objects and trees.
    int32_t QueryFilter[3] = {-1, 1, 1};
    int32_t UseWorldWalls = 1;
    int32_t Frozen = 0;
    int32_t Fly = 0;
    int32_t UseGravity = 1;
    int32_t StepOnly = 0;
    int32_t Remote = 0;  // a copy that follows another peer's agent
    int32_t NoCollision = 0;
    int32_t WaterBlocks = 0;
    float MaxWaterDepth = 5.0f;
    int32_t PitchSteers = 0;
};

class CFPSWalker : public CFPSBody {
public:
    explicit CFPSWalker(CFPSPhysics* world) : CFPSBody(world) {}
    ~CFPSWalker() override;

    CFPSWalkerParams& Params() { return m_params; }
    const CFPSWalkerParams& Params() const { return m_params; }

    int GetKind() const override { return kBodyWalker; }
    int Step(float dt) override;
    float GetRadius() const override { return m_params.Radius; }
    float GetHeightOffset() const override { return m_params.HeightOffset; }
    void SetPitch(float pitch) override;
    void SetRemote(int remote) override { m_params.Remote = remote; }

    // Set by the owner each frame: a push added to the wished direction.
    void SetPushVector(const vec3& push);
    const vec3& GetPushVector() const { return m_pushVector; }
    int IsJumping() const { return m_jumping; }
    int IsStuck() const { return m_stuck; }
    int HasWallContact() const { return m_wallContact; }
    int HasWaterContact() const { return m_waterContact; }
    int HasCeilingHit() const { return m_ceilingHit; }
    float GetFallSpeed() const { return m_fallSpeed; }

private:
    struct Contact {
        bool hit = false;
        vec3 normal;  // horizontal, unit (or zero when no direction can be told)
        vec3 point;
        float distance = 0.0f;
    };

    vec3 WishDirection() const;
    void UpdateJumpAndFall(float dt);
    void SlideAlongSlope(vec3* wish);
    void QueryWorld(float dt);
    void MoveSubStep(float dt);
    bool SlideMove(float T);
    bool Sweep(const vec3& start, const vec3& velocity, float T, float* freeTime, vec3* end,
               Contact* contact);
    bool ProbeCandidate(vec3* candidate, const vec3& velocity, Contact* contact, int* onGround);
    void ProbeGround(vec3* candidate, Contact* contact, int* onGround);
    void ProbeCeiling(const vec3& candidate);
    void ProbeWalls(const vec3& candidate, const vec3& velocity, Contact* contact);
    void ProbeWorldWalls(const vec3& candidate, const vec3& velocity, Contact* contact);
    void ProbeWater(const vec3& candidate, const vec3& velocity, Contact* contact);
    static void KeepNearest(Contact* contact, const vec3& normal, const vec3& point, float distance);

    CFPSWalkerParams m_params;
    float m_fallSpeed = 0.0f;
    float m_jumpSpeed = 0.0f;
    int32_t m_onGroundLocal = 0;
    int32_t m_jumping = 0;
    int32_t m_jumpHeld = 1;
    int32_t m_stuck = 0;
    vec3 m_stuckNormal;
    int32_t m_ceilingHit = 0;
    vec3 m_pushVector;
    CCollisionQueryResult* m_query = nullptr;
    // What the probes of a step ask of m_query again and again, worked out once
    // a step: the ground ray's per-triangle parts, and the triangles steep enough
    // to be walls with their extents (the same numbers each probe would find).
    struct WallTriangle {
        const CQRTriangle* triangle;
        float minX, maxX, minY, maxY, minZ, maxZ;
    };
    void PrepareProbes();
    CPreparedRayCQR m_groundRay;
    std::vector<WallTriangle> m_walls;
    int32_t m_wallContact = 0;
    int32_t m_waterContact = 0;
    float m_waterStep = 0.0f;
    vec3 m_slideVector;
    vec3 m_probeNormal{0.0f, 1.0f, 0.0f};  // ground normal of the candidate probed last
};
