/*
 * Flies arrows as objects of the world. TraceShot makes an arrow's object, turns its direction by
 * the shot spread and appends it to m_arrows. Update then calls MoveArrows every frame, which
 * moves each arrow one segment, tests that segment against the scene and either keeps the arrow or
 * ends it. A hit is classified and answered through CShotImpact, then OnArrowHit hands the object
 * to a shooting target, deletes it for an animal or rests it in m_stuck. A handle is set to -1
 * whenever it is released or handed away, so the end of a flight and Release do not free it a
 * second time.
 */
#include "items/BowItem.h"

#include <algorithm>
#include <cmath>

#include "common/SoundHelpers.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "engine/world/Queries.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "items/Ballistics.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "items/ShotImpact.h"
#include "items/ShotTarget.h"
#include "world/PlayableLevel.h"

namespace {

const char* const kSoundArrowWood = "Data\\Weapons\\Common\\Sounds\\ArrowHitWood.wav";
const char* const kSoundArrowGround = "Data\\Weapons\\Common\\Sounds\\ArrowHitGround.wav";
const char* const kSoundArrowBody = "Data\\Weapons\\Common\\Sounds\\ArrowHitBody.wav";

// The hunter profile's general values that bound the hold.
constexpr int kBowMinMaxHold = 8;
constexpr int kBowMaxMaxHold = 9;

// Builds the frame an arrow object faces along; a zero velocity gives no direction, so it falls
// back to +z.
mat3 AlongFlight(const vec3& velocity) {
    mat3 frame;
    CreateUVNFromVector(&frame, Vec3Length(velocity) > 0.0f ? velocity : vec3(0, 0, 1));
    return frame;
}

}  // namespace

CBowItem::CBowItem(CItemOwner* owner, int32_t slot, int32_t skin) : CItemKind(owner, slot, skin) {}

CBowItem::~CBowItem() {
    // The qualified call runs the bow's own release here, so arrow objects in flight and at rest
    // go with the item; emptying both vectors leaves nothing for a later Release to touch.
    CBowItem::Release();
}

int CBowItem::CreateAnim(CItemResource& profile) {
    // Reduces the base result to exactly 0 or 1.
    return CWeaponItem::CreateAnim(profile) ? 1 : 0;
}

// The handle becomes -1 even when there is no world.
void CBowItem::DeleteObject(int* object) {
    if (*object >= 0)
        if (CWorldServices* world = ItemWorld())
            world->ReleaseObject(*object);
    *object = -1;
}

void CBowItem::Release() {
    CWeaponItem::Release();
    for (Arrow& arrow : m_arrows) DeleteObject(&arrow.object);
    m_arrows.clear();
    for (int& object : m_stuck) DeleteObject(&object);
    m_stuck.clear();
}

float CBowItem::GetHoldLimit() const {
    CItemOwner* owner = GetOwner();
    const CHunterResource* hunter = owner ? owner->GetHunterProfile() : nullptr;
    if (!hunter)
        return 0.0f;
    const float low = hunter->GetGeneralValue(kBowMinMaxHold);
    const float high = hunter->GetGeneralValue(kBowMaxMaxHold);
    // Interpolates between the two general values by the owner's GetAttribute(6): with 2 and 6 and
    // an attribute of 0.5 the limit is 2 + 0.5 * 4 = 4 seconds. Without a hunter profile the limit
    // is 0, so Update aims out as soon as the hold time reaches 0.
    return low + owner->GetAttribute(6) * (high - low);
}

void CBowItem::Update() {
    CWeaponItem::Update();
    if (GetAimHoldTime() >= GetHoldLimit())
        AimOut();  // does nothing unless the bow is drawn
    // Arrows move after the weapon's own update, by the item frame time.
    MoveArrows(ItemFrameTime());
}

int CBowItem::AlternateUse(const vec3& origin, const vec3& direction, uint32_t seed) {
    const int launched = CWeaponItem::AlternateUse(origin, direction, seed);
    AimOut();
    SetReAimPending(1);
    // Returns the base's launch result whatever the aim does afterwards.
    return launched;
}

float CBowItem::GetShotSpeed() const {
    const CItemResource* p = GetProfile();
    // The speed TraceShot gives an arrow (MaxVelocity times 10), divided by
    // ballistics::kUnitsPerMetre; a missing profile or a non-finite or non-positive result gives
    // 0.
    const float speed = p ? p->GetFloat(CItemResource::kMaxVelocity) * 10.0f / ballistics::kUnitsPerMetre
                          : 0.0f;
    return std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
}

void CBowItem::MakeShotNoise() {
    if (CItemOwner* owner = GetOwner())
        owner->MakeSound(kSoundBowShot, owner->GetPosition());
}

int CBowItem::TraceShot(const vec3& origin, const vec3& direction) {
    const CItemResource* p = GetProfile();
    CWorldServices* world = ItemWorld();
    if (!p || !world)
        return 0;
    // The arrow starts kLaunchDistance along the unturned direction; the spread only turns its
    // velocity.
    const vec3 start = origin + direction * kLaunchDistance;
    const int id = world->CreateObject(p->GetProjectile().c_str(), start, AlongFlight(direction));
    C3DObject* object = id >= 0 ? world->GetObject(id) : nullptr;
    if (!object)
        return 0;
    object->SetVisibility(0.0f);  // it fades in during the flight
    CRandom& random = ShotRandom();
    // The three draws are taken in this fixed order from the shot random source and fed to
    // PelletDirection together with the profile's spread angle and aim-up.
    const float r1 = random.NextSignedFloat();
    const float r2 = random.NextSignedFloat();
    const float r3 = random.NextSignedFloat();
    const vec3 turned = ballistics::PelletDirection(direction, r1, r2, r3,
                                                    p->GetWeaponFloat(CItemResource::kSpreadAngle),
                                                    p->GetWeaponFloat(CItemResource::kAimUp));
    // At kMaxArrowsInFlight the oldest arrow, at the front, loses its object and its entry before
    // the new one is appended.
    if (static_cast<int>(m_arrows.size()) >= kMaxArrowsInFlight) {
        DeleteObject(&m_arrows.front().object);
        m_arrows.erase(m_arrows.begin());
    }
    Arrow arrow;
    arrow.position = arrow.launchPoint = start;
    // Velocity is in world units a second: a MaxVelocity of 30 launches the arrow at 300 units a
    // second.
    arrow.velocity = turned * (p->GetFloat(CItemResource::kMaxVelocity) * 10.0f);
    // The match clock at launch lets HasLeftTheLevel end the flight after kMaxFlightSeconds.
    arrow.launchTime = ItemMatchClock();
    arrow.object = id;
    m_arrows.push_back(arrow);
    return 1;
}

// ---- flight

void CBowItem::IntegrateFlight(Arrow* arrow, float dt) const {
    const CItemResource* p = GetProfile();
    const float friction = p ? p->GetFloat(CItemResource::kFriction) : 0.0f;
    // Splits dt into kFlightStep pieces: 0.025 s runs as steps of 0.01, 0.01 and 0.005. The small
    // threshold keeps float leftovers from adding an empty step.
    for (float left = dt; left > 1e-6f;) {
        const float step = std::min(kFlightStep, left);
        left -= step;
        const float speed = Vec3Length(arrow->velocity);
        // Drag scales the whole velocity by 1 - step * friction, floored at 0: a friction of 2
        // over a 0.01 s step keeps 98 percent of the speed.
        const float slower = std::max(speed - speed * step * friction, 0.0f);
        if (speed != 0.0f)
            arrow->velocity *= slower / speed;
        // The fall speed grows by kFallGrowth a second and reaches the kMaxFallSpeed cap after 2
        // seconds; each step it is taken off the vertical velocity, on top of the drag.
        arrow->fallSpeed = std::min(arrow->fallSpeed + step * kFallGrowth, kMaxFallSpeed);
        arrow->velocity.y -= step * arrow->fallSpeed;
    }
}

void CBowItem::MoveArrows(float dt) {
    // A frame longer than a second is flown as one second: the flight stays bounded.
    dt = dt > 0.0f ? std::min(dt, 1.0f) : 0.0f;
    // i advances only when the arrow stays; after an erase the next arrow has moved into slot i
    // and is moved on the next pass.
    for (size_t i = 0; i < m_arrows.size();) {
        if (MoveArrow(&m_arrows[i], dt)) {
            ++i;
            continue;
        }
        // An arrow that ended without a hit loses its object here; after a hit OnArrowHit has
        // normally set the handle to -1 already.
        DeleteObject(&m_arrows[i].object);
        m_arrows.erase(m_arrows.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CBowItem::HasLeftTheLevel(const Arrow& arrow) const {
    // Time is checked first, so even without a current level a flight ends after
    // kMaxFlightSeconds.
    if (ItemMatchClock() - arrow.launchTime > kMaxFlightSeconds)
        return true;
    const CPlayableLevel* level = CPlayableLevel::GetCurrent();
    if (!level)
        return false;
    // The level is taken as centred on the origin: an arrow at x = 600 in a level 1000 wide has
    // left it.
    return std::fabs(arrow.position.x) > level->GetWorldWidth() * 0.5f ||
           std::fabs(arrow.position.z) > level->GetWorldHeight() * 0.5f;
}

bool CBowItem::MoveArrow(Arrow* arrow, float dt) {
    CWorldServices* world = ItemWorld();
    CSceneQuery* query = world ? world->GetSceneQuery() : nullptr;
    // Without a scene query or an owner the arrow ends at once.
    if (!query || !GetOwner())
        return false;
    const vec3 start = arrow->position;
    vec3 next = start + arrow->velocity * dt;
    bool hit = false;
    // A zero step (dt 0 or a zero velocity) skips the scene query entirely.
    if (!(next == start)) {
        PrepareShotQuery();
        // Arrows in flight are too small to meet one another (and each starts
        // inside its own object).
        for (const Arrow& other : m_arrows)
            if (other.object >= 0)
                query->IgnoreObject(other.object);
        if (query->TestSegment(start, next)) {
            hit = true;
            // The arrow stops at the hit point instead of covering the full step.
            next = query->GetHit().point;
        }
    }
    const CShotImpact impact =
        hit ? CShotImpact::Classify(*GetOwner(), query->GetHit()) : CShotImpact();
    if (hit) {
        impact.CheckWater(*GetOwner(), start);
        impact.Answer(*this, arrow->launchPoint, start, next);
        PlayArrowEffects(impact, start);
        GetOwner()->MakeSound(kSoundArrowImpact, next);
    }
    // Position and object are updated before OnArrowHit, so Rest moves the object back from where
    // it hit, not from the previous frame.
    arrow->position = next;
    PlaceArrow(*arrow, dt);
    if (hit) {
        // Returning false after a hit makes MoveArrows erase the entry.
        OnArrowHit(arrow, impact, start);
        return false;
    }
    // Drag and gravity are applied after the move, so they shape the next frame's step.
    IntegrateFlight(arrow, dt);
    // An arrow that cannot move any more, or that is out of the level, ends here.
    const bool stopped = Vec3Length(arrow->velocity) == 0.0f;
    // The isfinite test ends an arrow whose height has become NaN or infinite.
    return !stopped && !HasLeftTheLevel(*arrow) && std::isfinite(arrow->position.y);
}

void CBowItem::PlaceArrow(const Arrow& arrow, float dt) {
    CWorldServices* world = ItemWorld();
    C3DObject* object = world && arrow.object >= 0 ? world->GetObject(arrow.object) : nullptr;
    if (!object)
        return;
    object->SetPosition(arrow.position);
    object->SetOrientation(AlongFlight(arrow.velocity));
    // Fades in at 4 a second: from 0 at launch the arrow is fully visible after 0.25 seconds of
    // flight.
    object->SetVisibility(std::min(object->GetVisibility() + dt * 4.0f, 1.0f));
}

void CBowItem::PlayArrowEffects(const CShotImpact& impact, const vec3& start) {
    const vec3& at = impact.hit.point;
    switch (impact.kind) {
        case CShotImpact::kLevel:
            // A level hit on a shooting target sounds like wood and leaves a mark; any other level
            // hit sounds like ground.
            if (impact.IsTarget()) {
                PlaySound3D(kSoundArrowWood, at, 1.0f, 1.0f);
                MarkTarget(impact, start, at);
            } else {
                PlaySound3D(kSoundArrowGround, at, 1.0f, 1.0f);
            }
            break;
        case CShotImpact::kAnimal:
            if (impact.ShowsHitEffect())
                PlaySound3D(kSoundArrowBody, at, 1.0f, 1.0f);
            break;
        case CShotImpact::kOther:
            PlaySound3D(kSoundArrowWood, at, 1.0f, 1.0f);
            break;
        default:
            break;
    }
}

void CBowItem::OnArrowHit(Arrow* arrow, const CShotImpact& impact, const vec3& start) {
    if (impact.kind == CShotImpact::kAnimal) {
        DeleteObject(&arrow->object);
        return;
    }
    // Only a behavior that is a CHitMarkReceiver of kind kTargetMarks can take the arrow; when
    // AttachObject refuses it, the arrow rests like any other.
    auto* target =
        impact.object ? dynamic_cast<CHitMarkReceiver*>(impact.object->GetBehavior()) : nullptr;
    if (target && target->GetHitMarkKind() == CHitMarkReceiver::kTargetMarks &&
        arrow->object >= 0 && target->AttachObject(arrow->object)) {
        arrow->object = -1;  // the target keeps it
        return;
    }
    Rest(arrow);
}

void CBowItem::Rest(Arrow* arrow) {
    CWorldServices* world = ItemWorld();
    C3DObject* object = world && arrow->object >= 0 ? world->GetObject(arrow->object) : nullptr;
    if (!object)
        return;
    // n is the flight direction PlaceArrow last set, so subtracting it steps the object back along
    // its flight.
    object->SetPosition(object->GetPosition() - object->GetOrientation().n * kRestBack);
    object->SetVisibility(1.0f);
    // At kMaxStuckArrows the oldest resting arrow is deleted before the new one is kept.
    if (static_cast<int>(m_stuck.size()) >= kMaxStuckArrows) {
        DeleteObject(&m_stuck.front());
        m_stuck.erase(m_stuck.begin());
    }
    m_stuck.push_back(arrow->object);
    // m_stuck now holds the handle; the -1 keeps MoveArrows from deleting the resting object.
    arrow->object = -1;
}
