/*
 * Decides whether a walker's way ahead is free over the distance it would still roll plus
 * kRideInRoom. One box query of the physics world covers all six rays. The rays are cast along the
 * heading from two heights and three side offsets.
 */
#include "agents/RideInLookAhead.h"

#include <algorithm>
#include <cmath>

#include "agents/FPSPhysics.h"
#include "agents/FPSWalker.h"
#include "engine/core/Math.h"
#include "engine/world/Queries.h"

namespace {

// A friction this small (or none) counts as this much: the roll stays bounded.
constexpr float kLeastRideInFriction = 0.5f;

}  // namespace

bool RideInWayIsClear(const CFPSWalker& walker, CFPSPhysics* physics) {
    if (!physics)
        return true;
    const CFPSWalkerParams& p = walker.Params();
    // The floor keeps the roll finite: with speed 3, a friction of 0.2 is raised to 0.5 and the
    // roll is 6 instead of 15.
    const float friction = std::isfinite(p.Friction) ? std::max(p.Friction, kLeastRideInFriction)
                                                     : kLeastRideInFriction;
    const float radius = std::isfinite(p.Radius) ? std::max(p.Radius, 0.0f) : 0.0f;
    // Example: radius 0.4, speed 3 and friction 1.5 give 0.4 + 2 + kRideInRoom.
    const float reach = radius + walker.GetSpeed() / friction + kRideInRoom;
    // An infinite or NaN speed makes reach non-finite, and that counts as clear.
    if (!std::isfinite(reach))
        return true;
    mat3 frame;
    AnglesDegToUVN(0.0f, -walker.GetHeading(), 0.0f, &frame);
    const vec3 ahead = Vec3Normalize(vec3(frame.n.x, 0.0f, frame.n.z));
    const vec3 side = Vec3Normalize(vec3(frame.u.x, 0.0f, frame.u.z));
    const vec3 at = walker.GetPosition();
    // One height at the body's centre and one at step height above the feet, so low obstacles the
    // walker could not step over are seen.
    const float heights[2] = {at.y, at.y - p.HeightOffset + p.StepHeight};
    // The box reaches reach plus radius to each side and 1 above and below the two heights, enough
    // for every ray with its side offset.
    const vec3 corner = vec3(reach + radius, 0.0f, reach + radius);
    const vec3 low(at.x - corner.x, std::min(heights[0], heights[1]) - 1.0f, at.z - corner.z);
    const vec3 high(at.x + corner.x, std::max(heights[0], heights[1]) + 1.0f, at.z + corner.z);
    CCollisionQueryResult* query =
        physics->RayQuery(low, high, p.QueryFilter[0], 0, p.QueryFilter[2]);
    bool clear = true;
    for (float height : heights)
        for (float offset : {-radius, 0.0f, radius}) {
            const vec3 from = vec3(at.x, height, at.z) + side * offset;
            // Once a ray hits, the rest are skipped; without a query result every ray counts as
            // clear.
            if (clear && query && RaytraceCQR(query, from, ahead, reach, nullptr, nullptr, nullptr))
                clear = false;
        }
    ReleaseCQR(query);
    return clear;
}
