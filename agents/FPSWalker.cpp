/*
 * Moves a walker through the level one frame at a time. Step turns the inputs into a wish
 * direction, updates the jump and fall speeds and the velocity, fetches one collision query around
 * the body, then cuts the frame into sub-steps. Each sub-step slides along contacts: Sweep
 * shortens the move until ProbeCandidate finds it free, and the ground, ceiling, wall, world-wall
 * and water probes share one Contact in which KeepNearest keeps the closest. The query and the
 * wall list built from it last only for the step.
 */
#include "agents/FPSWalker.h"

#include <algorithm>
#include <cmath>

#include "agents/FPSPhysics.h"
#include "engine/world/Queries.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kTwoPi = 2.0f * 3.1415927f;
// Velocity clipped against a contact is pushed this much further off it.
constexpr float kOverBounce = 1.001f;
// A slide pass that gets no further than this (seconds) counts as tiny; this many tiny
// passes in a row mean the body is stuck.
constexpr float kTinyPass = 0.001f;
constexpr int kTinyPassesToStick = 6;
// A sub-step still blocked after this many passes ends where it got to, without counting as stuck.
constexpr int kMaxSlidePasses = 16;
// A ground hit this far below the feet still counts as standing on it.
constexpr float kGroundContact = 0.05f;
// Walls are triangles whose normal, against the movement, is not above this, and whose
// normal is not within this of straight up or down.
constexpr float kFacingLimit = 0.1f;
constexpr float kHorizontalLimit = 0.999f;
// Contacts closer than this to the kept one by distance do not replace it.
constexpr float kContactTie = 0.1f;
// Room for the sub-steps of the longest frame: kMaxFrame cut into pieces of at most kSubStep needs
// at least 31.
constexpr int kMaxSubSteps = 64;

vec3 Horizontal(const vec3& v) {
    return {v.x, 0.0f, v.z};
}

// The horizontal part of n as a unit vector, else that of fallback, else zero.
vec3 HorizontalNormal(const vec3& n, const vec3& fallback) {
    vec3 h = Vec3Normalize(Horizontal(n));
    if (h == vec3())
        h = Vec3Normalize(Horizontal(fallback));
    return h;
}

// The segment where the plane y = height cuts the triangle; false when it does not.
bool CutTriangle(const CQRTriangle& tri, float height, vec3* a, vec3* b) {
    vec3 points[3];
    int count = 0;
    // Each edge p to q adds p when p lies on the plane, else the crossing when p and q are on
    // opposite sides; an edge that only ends on the plane adds nothing, since that corner is
    // counted by the next edge.
    for (int i = 0; i < 3 && count < 3; ++i) {
        const vec3& p = tri.v[i];
        const vec3& q = tri.v[(i + 1) % 3];
        const float dp = p.y - height, dq = q.y - height;
        if (dp == 0.0f)
            points[count++] = p;
        else if ((dp < 0.0f && dq > 0.0f) || (dp > 0.0f && dq < 0.0f))
            points[count++] = p + (q - p) * (dp / (dp - dq));
    }
    // A single point, such as a corner just touching the plane, comes back as a segment of zero
    // length.
    if (count == 0)
        return false;
    *a = points[0];
    *b = count > 1 ? points[1] : points[0];
    return true;
}

}  // namespace

CFPSWalker::~CFPSWalker() {
    ReleaseCQR(m_query);
}

void CFPSWalker::SetPitch(float pitch) {
    if (std::isfinite(pitch))
        m_pitch = std::max(m_params.MinPitch, std::min(m_params.MaxPitch, pitch));
}

void CFPSWalker::SetPushVector(const vec3& push) {
    m_pushVector = IsFiniteVector(push) ? push : vec3();
}

int CFPSWalker::Step(float dt) {
    if (!(dt > 0.0f) || m_params.Frozen)
        return 1;
    dt = std::min(dt, kMaxFrame);
    // Turning comes first, so the wish direction below uses this frame's heading.
    SetHeading(m_heading - Input(kInputTurn));
    SetPitch(m_pitch + Input(kInputPitch));
    vec3 wish = WishDirection();
    SlideAlongSlope(&wish);
    // This runs before the contact flags are cleared below, so the ceiling hit it reads comes from
    // the previous frame's probes.
    UpdateJumpAndFall(dt);
    Drive(wish, m_params.SpeedLimit, m_params.Acceleration, m_params.Friction, m_params.Fly != 0,
          dt);
    m_wallContact = 0;
    m_waterContact = 0;
    m_waterStep = 0.0f;
    m_ceilingHit = 0;
    // One query box serves the whole frame; every sub-step probes against it.
    QueryWorld(dt);
    float steps[kMaxSubSteps];
    const int count = SplitFrame(dt, steps, kMaxSubSteps);
    for (int i = 0; i < count; ++i)
        MoveSubStep(steps[i]);
    // The query is dropped before the wall list is rebuilt, so PrepareProbes empties the list and
    // leaves no pointer into the released result.
    ReleaseCQR(m_query);
    m_query = nullptr;
    PrepareProbes();
    m_speed = Vec3Length(m_velocity);
    return 1;
}

vec3 CFPSWalker::WishDirection() const {
    vec3 wish;
    // In the air, without StepOnly or Fly, the inputs steer nothing and only the push vector is
    // left.
    if (m_onGround || m_params.StepOnly || m_params.Fly) {
        const vec3 local(Input(kInputRight) - Input(kInputLeft),
                         m_params.Fly ? Input(kInputUp) - Input(kInputDown) : 0.0f,
                         Input(kInputForward) - Input(kInputBackward));
        mat3 frame;
        AnglesDegToUVN(m_params.PitchSteers ? m_pitch : 0.0f, -m_heading, 0.0f, &frame);
        wish = Mat3Apply(frame, Vec3Normalize(local));
    }
    return Vec3Normalize(wish + m_pushVector);
}

void CFPSWalker::SlideAlongSlope(vec3* wish) {
    m_slideVector = vec3();
    if (!m_onGround || !m_params.SlopeSlide)
        return;
    // The slope is the angle between the ground normal and straight up; the cosine is clamped so
    // acos stays defined.
    const float slope = std::acos(std::max(-1.0f, std::min(1.0f, m_groundNormal.y)));
    const float limit = m_params.MaxSlope * kDegToRad;
    const float range = kTwoPi - limit;
    if (!(slope > limit) || !(range > 0.0f))
        return;
    // The push points downhill along the normal's horizontal part and grows with the excess over
    // MaxSlope: MaxSlope 45 and a 60 degree slope give (1.047 - 0.785) / (6.283 - 0.785), about
    // 0.048.
    m_slideVector = Vec3Normalize(Horizontal(m_groundNormal)) * ((slope - limit) / range);
    *wish += m_slideVector;
}

void CFPSWalker::UpdateJumpAndFall(float dt) {
    const float gravity = GetWorld() ? GetWorld()->Parameters().Gravity : 100.0f;
    const float fullFall = gravity * m_params.GravityFactor;
    if (m_onGround) {
        m_jumping = 0;
        m_fallSpeed = m_params.UseGravity ? fullFall : 0.0f;
    }
    const bool pressed = Input(kInputJump) != 0.0f;
    // Only a new press jumps, so holding the key does not jump again on landing.
    const bool edge = pressed && !m_jumpHeld;
    m_jumpHeld = pressed ? 1 : 0;
    if (!m_jumping && m_onGround && edge) {
        m_jumping = 1;
        m_jumpSpeed = m_params.JumpSpeed;
        m_fallSpeed = 0.0f;
    }
    if (m_jumping) {
        // The jump speed drops by four times its start value per second, so an unhindered jump
        // lasts a quarter of a second.
        m_jumpSpeed -= m_params.JumpSpeed * 4.0f * dt;
        if (m_jumpSpeed <= 0.0f || m_ceilingHit) {
            m_jumpSpeed = 0.0f;
            m_jumping = 0;
        }
    }
    if (!m_onGround && !m_jumping && m_params.UseGravity)
        m_fallSpeed = std::min(m_fallSpeed + 2.0f * fullFall * dt, fullFall);
}

void CFPSWalker::QueryWorld(float dt) {
    ReleaseCQR(m_query);
    m_query = nullptr;
    PrepareProbes();
    if (m_params.NoCollision || !GetWorld())
        return;
    // The box reaches as far as any of the body's speeds can carry it this frame, plus its size
    // and one unit: speed 50, dt 0.1, radius 5 and height offset 17 give a half-size of 5 + 1 + 17
    // = 23.
    const float travel = std::max({m_speed * dt, m_fallSpeed * dt, m_jumpSpeed * dt});
    const float e = travel + 1.0f + std::max(m_params.Radius, m_params.HeightOffset);
    const vec3 extent(e, e, e);
    m_query = GetWorld()->RayQuery(m_position - extent, m_position + extent,
                                   m_params.QueryFilter[0], m_params.QueryFilter[1],
                                   m_params.QueryFilter[2]);
    PrepareProbes();
}

void CFPSWalker::PrepareProbes() {
    // The wall list points at the query's triangles, so it is rebuilt each time m_query changes.
    m_groundRay.Reset(m_query, vec3(0.0f, -1.0f, 0.0f));
    m_walls.clear();
    if (!m_query)
        return;
    for (int s = 0; s < m_query->GetSetCount(); ++s) {
        for (const CQRTriangle& tri : m_query->GetSet(s).triangles) {
            const vec3& n = tri.normal;
            // Nearly flat triangles are floors and ceilings, left to the ground and ceiling rays;
            // the rest are kept as walls together with their bounding box.
            if (!(n.y > -kHorizontalLimit) || !(n.y < kHorizontalLimit))
                continue;
            m_walls.push_back({&tri, std::min({tri.v[0].x, tri.v[1].x, tri.v[2].x}),
                               std::max({tri.v[0].x, tri.v[1].x, tri.v[2].x}),
                               std::min({tri.v[0].y, tri.v[1].y, tri.v[2].y}),
                               std::max({tri.v[0].y, tri.v[1].y, tri.v[2].y}),
                               std::min({tri.v[0].z, tri.v[1].z, tri.v[2].z}),
                               std::max({tri.v[0].z, tri.v[1].z, tri.v[2].z})});
        }
    }
}

void CFPSWalker::MoveSubStep(float dt) {
    const vec3 old = m_position;
    const float speed = Vec3Length(m_velocity);
    // Only a stuck sub-step is undone; one that ran out of passes keeps the position it reached.
    if (SlideMove(dt) || !m_stuck)
        return;
    m_position = old;
    // The velocity loses its part along the stuck normal and its vertical part, leaving a
    // horizontal direction along the surface.
    vec3 along = m_velocity - m_stuckNormal * Vec3Dot(m_velocity, m_stuckNormal);
    along.y = 0.0f;
    // Redirected along what holds it, at the speed it went, and never faster
    // than its drive asks: a slow or standing body that got stuck does not
    // leap to its full speed limit.
    const float redirected = std::min(speed, Input(kInputDrive) * m_params.SpeedLimit);
    // For speed 40, drive 0.5 and SpeedLimit 50 the new speed is min(40, 25) = 25; a negative
    // drive gives 0.
    m_velocity = Vec3Normalize(along) * std::max(redirected, 0.0f);
    m_speed = Vec3Length(m_velocity);
}

bool CFPSWalker::SlideMove(float T) {
    m_stuck = 0;
    float remaining = T;
    int tiny = 0;
    for (int pass = 0; pass < kMaxSlidePasses; ++pass) {
        float freeTime = 0.0f;
        vec3 end;
        Contact contact;
        // Each pass sweeps only the time left over from the earlier passes.
        const bool blocked = Sweep(m_position, m_velocity, remaining, &freeTime, &end, &contact);
        m_position = end;
        if (!blocked)
            return true;
        remaining -= freeTime;
        const float vertical = m_velocity.y;
        // Only the horizontal velocity is clipped: velocity (10, 0, 0) against normal (-1, 0, 0)
        // becomes (-0.01, 0, 0), a little away from the wall.
        m_velocity -= contact.normal * (Vec3Dot(m_velocity, contact.normal) * kOverBounce);
        m_velocity.y = vertical;
        // A pass that moves for longer than kTinyPass resets the count, so only consecutive tiny
        // passes make the body stuck.
        if (freeTime > kTinyPass) {
            tiny = 0;
        } else if (++tiny >= kTinyPassesToStick) {
            m_stuck = 1;
            m_stuckNormal = contact.normal;
            return false;
        }
    }
    return false;
}

bool CFPSWalker::Sweep(const vec3& start, const vec3& velocity, float T, float* freeTime,
                       vec3* end, Contact* contact) {
    const int maxHalvings = m_params.Remote ? 16 : 64;
    bool found = false;
    // The times tried fall as T, T/2, T/4 and so on, and the first free one is taken; this is not
    // a search for the exact moment of contact.
    float t = T, step = T;
    for (int halvings = 0;; ++halvings) {
        vec3 candidate = start + velocity * t;
        if (m_params.UseGravity)
            candidate.y = start.y + (m_jumpSpeed - m_fallSpeed) * t;
        Contact probe;
        int onGround = 0;
        if (!ProbeCandidate(&candidate, velocity, &probe, &onGround)) {
            *freeTime = t;
            *end = candidate;
            // Ground state changes only for an accepted candidate; a blocked one leaves it as it
            // was.
            m_onGround = onGround;
            if (onGround)
                m_groundNormal = m_probeNormal;
            if (!m_params.Remote)
                m_onGroundLocal = onGround;
            // True when a longer try was blocked, so the caller clips against that contact and
            // sweeps the time still left.
            return found;
        }
        found = true;
        *contact = probe;
        if (halvings >= maxHalvings)
            break;
        step *= 0.5f;
        const float previous = t;
        t -= step;
        // Once a halving no longer moves t, none after it does (the steps only
        // get smaller): every probe left would be this one again, blocked, so
        // the sweep ends as it would after the last of them.
        if (t == previous)
            break;
    }
    *freeTime = 0.0f;
    *end = start;
    // Every try was blocked: the body stays at start, and the last contact found is reported.
    return true;
}

bool CFPSWalker::ProbeCandidate(vec3* candidate, const vec3& velocity, Contact* contact,
                                int* onGround) {
    // Ground comes first because it can raise or lower the candidate that the later probes test.
    ProbeGround(candidate, contact, onGround);
    ProbeCeiling(*candidate);
    ProbeWalls(*candidate, velocity, contact);
    ProbeWorldWalls(*candidate, velocity, contact);
    // Water is checked only when nothing else blocked the move.
    if (!contact->hit)
        ProbeWater(*candidate, velocity, contact);
    return contact->hit;
}

void CFPSWalker::ProbeGround(vec3* candidate, Contact* contact, int* onGround) {
    const float eye = m_params.HeightOffset, stepHeight = m_params.StepHeight;
    vec3 point, normal;
    float distance = 0.0f;
    if (!m_query || !m_groundRay.Trace(*candidate, eye + stepHeight, &point, &normal, &distance))
        return;
    // With eye 17 and step height 5: a hit at 17.03 stands, one at 18 stays airborne unless
    // StepOnly pulls the body down, one at 14 lifts it by 3, and one at 11 is 6 too high and
    // blocks.
    if (distance >= eye) {
        if (m_params.StepOnly)
            candidate->y -= distance - eye;
        else if (distance > eye + kGroundContact)
            return;
    } else if (eye - distance >= stepHeight) {
        // A step too high to climb: it stops the body like a wall.
        KeepNearest(contact, HorizontalNormal(normal, -m_velocity), point, m_params.Radius);
    } else {
        candidate->y += eye - distance;
    }
    *onGround = 1;
    // Every case that gets here counts as standing, the blocking step included.
    m_probeNormal = normal;
}

void CFPSWalker::ProbeCeiling(const vec3& candidate) {
    // Only a jump looks at the ceiling.
    if (!m_jumping)
        return;
    // The ray starts half the eye height below the eye and reaches up that far plus CeilingGap.
    const float half = m_params.HeightOffset * 0.5f;
    const float reach = half + m_params.CeilingGap;
    float distance = 0.0f;
    if (m_query && reach > 0.0f &&
        RaytraceCQR(m_query, candidate - vec3(0.0f, half, 0.0f), vec3(0.0f, 1.0f, 0.0f), reach,
                    nullptr, nullptr, &distance) &&
        distance < reach)
        m_ceilingHit = 1;
}

void CFPSWalker::ProbeWalls(const vec3& candidate, const vec3& velocity, Contact* contact) {
    if (!m_query)
        return;
    // Walls are cut at eye height and at step height above the feet; anything lower is left to
    // ProbeGround's step handling.
    const float planes[2] = {candidate.y,
                             candidate.y - m_params.HeightOffset + m_params.StepHeight};
    const vec3 flat = Horizontal(candidate);
    bool touched = false;
    // The steep triangles of the step, in the query's order (PrepareProbes).
    const float reach = m_params.Radius;
    for (const WallTriangle& wall : m_walls) {
        const CQRTriangle& tri = *wall.triangle;
        const vec3& n = tri.normal;
        // Triangles facing along the movement are skipped, so the body can move away from a wall
        // it touches.
        if (Vec3Dot(n, velocity) > kFacingLimit)
            continue;
        // WithinReach, from the extents worked out once.
        if (!(flat.x > wall.minX - reach && flat.x < wall.maxX + reach &&
              flat.z > wall.minZ - reach && flat.z < wall.maxZ + reach))
            continue;
        for (float height : planes) {
            // A plane above or below every corner does not cut the triangle.
            if (height < wall.minY || height > wall.maxY)
                continue;
            vec3 a, b;
            if (!CutTriangle(tri, height, &a, &b))
                continue;
            const vec3 closest = GetClosestPointOnLine(Horizontal(a), Horizontal(b), flat);
            const float distance = Vec3Distance(closest, flat);
            if (distance < m_params.Radius) {
                // The normal is worked out only for a contact that is kept.
                if (!contact->hit || distance < contact->distance - kContactTie)
                    KeepNearest(contact, HorizontalNormal(n, -velocity),
                                vec3(closest.x, height, closest.z), distance);
                // Any touch marks wall contact, even one that does not replace the kept contact.
                touched = true;
            }
        }
    }
    if (touched)
        m_wallContact = 1;
}

void CFPSWalker::ProbeWorldWalls(const vec3& candidate, const vec3& velocity,
                                 Contact* contact) {
    if (!GetWorld() || !GetWorld()->Parameters().WorldWalls || !m_params.UseWorldWalls)
        return;
    const CFPSWorldParameters& world = GetWorld()->Parameters();
    // Each normal points into the world, and each distance runs from the candidate to that plane;
    // the contact point is the candidate moved onto the plane.
    const struct {
        vec3 normal;
        float distance;
    } walls[4] = {
        {vec3(1.0f, 0.0f, 0.0f), candidate.x + world.HalfSizeX},
        {vec3(-1.0f, 0.0f, 0.0f), world.HalfSizeX - candidate.x},
        {vec3(0.0f, 0.0f, -1.0f), world.HalfSizeZ - candidate.z},
        {vec3(0.0f, 0.0f, 1.0f), candidate.z + world.HalfSizeZ},
    };
    for (const auto& wall : walls) {
        if (Vec3Dot(wall.normal, velocity) > kFacingLimit || !(wall.distance < m_params.Radius))
            continue;
        KeepNearest(contact, wall.normal, candidate - wall.normal * wall.distance, wall.distance);
        m_wallContact = 1;
    }
}

void CFPSWalker::ProbeWater(const vec3& candidate, const vec3& velocity, Contact* contact) {
    if (!m_params.WaterBlocks || !GetWorld())
        return;
    const float surface = GetWorld()->GetTerrainHeight(candidate.x, candidate.z, 1);
    const float ground = GetWorld()->GetTerrainHeight(candidate.x, candidate.z, 0);
    const float feet = candidate.y - m_params.HeightOffset;
    // Water holds the body back only where it is deeper than MaxWaterDepth and the feet are below
    // its surface.
    if (!(surface - ground > m_params.MaxWaterDepth) || !(feet < surface))
        return;
    // Only a body that moves across the ground can be held back.
    const vec3 back = Vec3Normalize(Horizontal(-velocity));
    if (back == vec3())
        return;
    m_waterContact = 1;
    // The normal points against the horizontal velocity, so clipping removes that movement with a
    // slight bounce back.
    KeepNearest(contact, back, candidate, 0.0f);
}

void CFPSWalker::KeepNearest(Contact* contact, const vec3& normal, const vec3& point,
                             float distance) {
    // A new contact replaces the kept one only when it is more than kContactTie nearer: with 3.0
    // kept, a new 2.95 is ignored and 2.85 replaces it.
    if (contact->hit && !(distance < contact->distance - kContactTie))
        return;
    contact->hit = true;
    contact->normal = normal;
    contact->point = point;
    contact->distance = distance;
}
