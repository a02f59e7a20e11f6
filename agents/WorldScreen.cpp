/*
 * Screens statuses, creation data and events that arrive from a peer or a recording before they
 * move anything. Each refusal function casts the record to the kinds it knows, checks vectors for
 * finiteness and bounds and angles against their ranges, and returns the first refusal text it
 * meets, or null. The Is... forms only compare that answer with null. The helpers in the anonymous
 * namespace are shared by the three screens, and none of them keeps state.
 */
#include "agents/WorldScreen.h"

#include <cmath>
#include <initializer_list>
#include <typeinfo>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HunterInitData.h"
#include "agents/ItemStateRecord.h"

namespace {

constexpr const char* kStatusOutside = "a status outside the level";
constexpr const char* kStatusAngleNotFinite = "a status with an angle that is not finite";
constexpr const char* kStatusAngleBeyond = "a status with an angle beyond its range";
constexpr const char* kAgentOutside = "an agent placed outside the level";
constexpr const char* kAgentAngleNotFinite = "an agent with an angle that is not finite";
constexpr const char* kAgentAngleBeyond = "an agent with an angle beyond its range";
constexpr const char* kRecordVectorNotFinite = "a record with a vector that is not finite";
constexpr const char* kHitValueNotFinite = "a hit value that is not finite";
constexpr const char* kRecordOutside = "a record placing something outside the level";

// A vector passes only when it is finite and no component's magnitude exceeds kFarthestCoordinate.
// For example, x equal to kFarthestCoordinate passes and anything above it fails. Velocities are
// held to this same bound.
bool WorldScreenBoundedVector(const vec3& v) {
    return IsFiniteVector(v) && std::fabs(v.x) <= kFarthestCoordinate &&
           std::fabs(v.y) <= kFarthestCoordinate && std::fabs(v.z) <= kFarthestCoordinate;
}

// Only the three axes' finiteness is tested, so a skewed or unnormalised frame still passes.
bool WorldScreenFiniteFrame(const mat3& m) {
    return IsFiniteVector(m.u) && IsFiniteVector(m.v) && IsFiniteVector(m.n);
}

// 0 when every angle is finite and within its bound, 1 when one is not finite, 2
// when a finite one lies beyond its bound.
struct WorldScreenAngle {
    float value;
    // An inclusive bound on the absolute value, so both -360 and 360 pass for a turn.
    float most;
};
// A non-finite angle returns 1 at once and so outranks an earlier finite angle that is out of
// range. For example, {400 with most 360, then NaN} gives 1, not 2. An empty list gives 0.
int WorldScreenAngles(std::initializer_list<WorldScreenAngle> angles) {
    int worst = 0;
    for (const WorldScreenAngle& a : angles) {
        if (!std::isfinite(a.value))
            return 1;
        if (std::fabs(a.value) > a.most)
            worst = 2;
    }
    return worst;
}

const char* WorldScreenStatusAngles(const CMovableStatus& movable) {
    int verdict = 0;
    // typeid matches exactly CHunterStatus and no class derived from it. Every other movable
    // status is screened on its heading alone.
    if (typeid(movable) == typeid(CHunterStatus)) {
        const auto& hunter = static_cast<const CHunterStatus&>(movable);
        verdict = WorldScreenAngles({{movable.Heading, kMostTurnDegrees},
                                     {hunter.Pitch, kMostPitchDegrees},
                                     {hunter.ViewYawOffset, kMostTurnDegrees},
                                     {hunter.ViewPitchOffset, kMostPitchDegrees}});
    } else {
        verdict = WorldScreenAngles({{movable.Heading, kMostTurnDegrees}});
    }
    // Maps the verdict to its refusal text: 0 gives null, which passes the status.
    return verdict == 1 ? kStatusAngleNotFinite : verdict == 2 ? kStatusAngleBeyond : nullptr;
}

const char* WorldScreenHunterItems(const CHunterInitData& hunter) {
    for (const CItemStateEntry& entry : hunter.ItemStates) {
        // Both casts are tried on every entry. An entry with a null state, or of neither kind,
        // passes.
        const auto* placed = dynamic_cast<const CPlaceableStateRecord*>(entry.State.get());
        if (placed &&
            (!IsInsideWorld(placed->SeatPosition) || !IsInsideWorld(placed->ObjectPosition) ||
             !WorldScreenFiniteFrame(placed->ObjectOrientation)))
            return kAgentOutside;
        // A vehicle standing free stands where its record says (one ridden goes
        // with its rider).
        const auto* holder = dynamic_cast<const CHolderStateRecord*>(entry.State.get());
        // For a free-standing holder only Position is screened. No frame is checked.
        if (holder && !holder->Flag && !IsInsideWorld(holder->Position))
            return kAgentOutside;
    }
    return nullptr;
}

}  // namespace

const char* StatusValueRefusal(const CAgentStatus& status) {
    // Statuses that are not movable carry no place, so they pass with null.
    const CMovableStatus* movable = status.AsMovable();
    if (!movable)
        return nullptr;
    if (!WorldScreenBoundedVector(movable->Position) ||
        !WorldScreenBoundedVector(movable->Velocity))
        return kStatusOutside;
    // Position and velocity have passed, so only the angles can still refuse the status.
    return WorldScreenStatusAngles(*movable);
}

const char* CreationRefusal(const CSerializable& data) {
    if (const auto* movable = dynamic_cast<const CMovableInitData*>(&data)) {
        // Only x and z are screened. y is set to 0 so that height never decides.
        const vec3 start(movable->X, 0.0f, movable->Z);
        // CIndexedInitData records are held only to the coordinate bound. Every other movable
        // start must lie inside the level.
        const bool vehicle = dynamic_cast<const CIndexedInitData*>(movable) != nullptr;
        if (vehicle ? !WorldScreenBoundedVector(start) : !IsInsideWorld(start))
            return kAgentOutside;
        // A nonzero verdict ends the screen. 1 means not finite and 2 means beyond range.
        if (const int verdict = WorldScreenAngles({{movable->Heading, kMostTurnDegrees}}))
            return verdict == 1 ? kAgentAngleNotFinite : kAgentAngleBeyond;
    }
    // These are separate ifs rather than else-ifs, so a record of several of these kinds is
    // screened by each test in turn.
    if (const auto* bottle = dynamic_cast<const CBottleInitData*>(&data))
        if (!IsInsideWorld(bottle->Position) || !WorldScreenFiniteFrame(bottle->Orientation))
            return kAgentOutside;
    // The hunter's item verdict is final: nothing is tested after it.
    if (const auto* hunter = dynamic_cast<const CHunterInitData*>(&data))
        return WorldScreenHunterItems(*hunter);
    return nullptr;
}

bool IsCreationInsideWorld(const CSerializable& data) {
    return CreationRefusal(data) == nullptr;
}

const char* EventRefusal(const CAgentEvent& event) {
    // Only status records are screened, and any other event passes.
    const auto* r = dynamic_cast<const EventStatusRecord*>(&event);
    if (!r)
        return nullptr;
    using E = EventStatusRecord;
    // Finiteness is checked for every kind before the kind decides which vectors must also lie
    // inside.
    if (!IsFiniteVector(r->Vector1) || !IsFiniteVector(r->Vector2) ||
        !WorldScreenFiniteFrame(r->Orientation))
        return kRecordVectorNotFinite;
    if (!std::isfinite(r->HitValue))
        return kHitValueNotFinite;
    bool inside = true;
    // Kinds not listed need only the finite values checked above.
    switch (r->Kind) {
        case E::kProjectile:
        case E::kItemVectors:
            // Vector1 must lie inside the level. Vector2 is held only to the coordinate bound.
            inside = IsInsideWorld(r->Vector1) && WorldScreenBoundedVector(r->Vector2);
            break;
        case E::kLeaveVehicle:
        case E::kLeaveConcealment:
        case E::kEnterBlind:
        case E::kCreateBlind:
            inside = IsInsideWorld(r->Vector1);
            break;
        case E::kHit:
            // A hit's two vectors are held only to the coordinate bound, not to the level's walls.
            inside = WorldScreenBoundedVector(r->Vector1) && WorldScreenBoundedVector(r->Vector2);
            break;
        default:
            break;
    }
    return inside ? nullptr : kRecordOutside;
}

bool IsEventInsideWorld(const CAgentEvent& event) {
    return EventRefusal(event) == nullptr;
}
