#include "agents/WorldScreen.h"

#include <cmath>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HunterInitData.h"
#include "agents/ItemStateRecord.h"

namespace {

bool WorldScreenBoundedVector(const vec3& v) {
    return IsFiniteVector(v) && std::fabs(v.x) <= kFarthestCoordinate &&
           std::fabs(v.y) <= kFarthestCoordinate && std::fabs(v.z) <= kFarthestCoordinate;
}

bool WorldScreenFiniteFrame(const mat3& m) {
    return IsFiniteVector(m.u) && IsFiniteVector(m.v) && IsFiniteVector(m.n);
}

}  // namespace

bool IsStatusInsideWorld(const CAgentStatus& status) {
    const CMovableStatus* movable = status.AsMovable();
    if (!movable)
        return true;
    return IsInsideWorld(movable->Position) && WorldScreenBoundedVector(movable->Velocity) &&
           std::isfinite(movable->Heading);
}

bool IsCreationInsideWorld(const CSerializable& data) {
    if (const auto* movable = dynamic_cast<const CMovableInitData*>(&data))
        if (!IsInsideWorld(vec3(movable->X, 0.0f, movable->Z)) || !std::isfinite(movable->Heading))
            return false;
    if (const auto* bottle = dynamic_cast<const CBottleInitData*>(&data))
        if (!IsInsideWorld(bottle->Position) || !WorldScreenFiniteFrame(bottle->Orientation))
            return false;
    if (const auto* hunter = dynamic_cast<const CHunterInitData*>(&data))
        for (const CItemStateEntry& entry : hunter->ItemStates) {
            const auto* placed = dynamic_cast<const CPlaceableStateRecord*>(entry.State.get());
            if (placed && (!IsInsideWorld(placed->SeatPosition) ||
                           !IsInsideWorld(placed->ObjectPosition) ||
                           !WorldScreenFiniteFrame(placed->ObjectOrientation)))
                return false;
        }
    return true;
}

bool IsEventInsideWorld(const CAgentEvent& event) {
    const auto* r = dynamic_cast<const EventStatusRecord*>(&event);
    if (!r)
        return true;
    using E = EventStatusRecord;
    if (!IsFiniteVector(r->Vector1) || !IsFiniteVector(r->Vector2) ||
        !WorldScreenFiniteFrame(r->Orientation) || !std::isfinite(r->HitValue))
        return false;
    switch (r->Kind) {
        case E::kProjectile:
            return IsInsideWorld(r->Vector1) && WorldScreenBoundedVector(r->Vector2);
        case E::kLeaveVehicle:
        case E::kLeaveConcealment:
        case E::kEnterBlind:
        case E::kCreateBlind:
            return IsInsideWorld(r->Vector1);
        case E::kItemVectors:
            return IsInsideWorld(r->Vector1) && WorldScreenBoundedVector(r->Vector2);
        case E::kHit:
            return WorldScreenBoundedVector(r->Vector1) && WorldScreenBoundedVector(r->Vector2);
        default:
            return true;
    }
}
