#pragma once
// CFPSSimpleMover (body kind 1): a body that only follows the terrain height (trains,
// cars, spectators). It turns, accelerates and brakes like a walker but collides with
// nothing; unless NoGroundClamp it is kept inside the world and never sinks below the
// ground. The terrain is asked again only when x or z changed.
#include <cstdint>

#include "agents/FPSBody.h"

struct CFPSSimpleMoverParams {
    float X = 0.0f, Y = 0.0f, Z = 0.0f, Heading = 0.0f;
    float Radius = 5.0f;
    float HeightOffset = 17.0f;
    float SpeedLimit = 50.0f;
    float Acceleration = 10.0f;
    float Friction = 6.0f;
    float GravityFactor = 1.0f;
    int32_t UseWorldWalls = 1;
    int32_t Frozen = 0;
    int32_t Fly = 0;
    int32_t UseGravity = 1;
    int32_t Remote = 0;
    int32_t NoGroundClamp = 0;
};

class CFPSSimpleMover : public CFPSBody {
public:
    explicit CFPSSimpleMover(CFPSPhysics* world) : CFPSBody(world) {}

    CFPSSimpleMoverParams& Params() { return m_params; }
    const CFPSSimpleMoverParams& Params() const { return m_params; }

    int GetKind() const override { return kBodySimpleMover; }
    int Step(float dt) override;
    float GetRadius() const override { return m_params.Radius; }
    float GetHeightOffset() const override { return m_params.HeightOffset; }
    void SetRemote(int remote) override { m_params.Remote = remote; }

    // How many times the terrain was asked (the height is kept while x and z stay).
    int GetGroundQueryCount() const { return m_groundQueries; }

private:
    float GroundHeight();

    CFPSSimpleMoverParams m_params;
    float m_fallSpeed = 0.0f;
    float m_groundHeight = 0.0f;
    float m_lastQueryX = 3.402823466e+38f;
    float m_lastQueryZ = 3.402823466e+38f;
    int m_groundQueries = 0;
};
