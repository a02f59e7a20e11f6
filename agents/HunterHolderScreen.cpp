/*
 * Decides whether a status record about holders (leaving a vehicle, entering or creating a blind,
 * placing an item) may be accepted, returning a refusal text or null. Distances are measured
 * across the ground plane only. Records that move the hunter are checked against the speed
 * screen's allowance for their send time, and Handled feeds each move actually made back into that
 * screen. Getting off a vehicle is also judged by the reported speed and the timeline's recent
 * vehicle moves, both reduced by friction.
 */
#include "agents/HunterHolderScreen.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentStatus.h"
#include "agents/FPSWalker.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterSpeedScreen.h"
#include "agents/HunterTimeline.h"
#include "agents/HunterTuning.h"

namespace {

// Ignores height: from (0,0,0) to (3,10,4) gives 5.
float HolderScreenAcross(const vec3& from, const vec3& to) {
    return std::hypot(to.x - from.x, to.z - from.z);
}

}  // namespace

// The concealment records count as holder records, but RecordRefusal's default case never refuses
// them.
bool CHunterHolderScreen::IsHolderRecord(int kind) {
    using E = EventStatusRecord;
    return kind == E::kLeaveVehicle || kind == E::kLeaveConcealment || kind == E::kEnterBlind ||
           kind == E::kCreateBlind || kind == E::kMountConcealment || kind == E::kItemVectors;
}

bool CHunterHolderScreen::WithinReach(const vec3& place) const {
    const CFPSBody* body = m_self.Body();
    return body && HolderScreenAcross(body->GetPosition(), place) <= kReach + kReachSlack;
}

// Checks run in order: occupied blind, reachable place, within reach, getting-off conditions, then
// the speed allowance. A created blind is checked for place and reach but not counted as a move.
const char* CHunterHolderScreen::RecordRefusal(const EventStatusRecord& r) const {
    using E = EventStatusRecord;
    bool moves = false;  // whether handling it puts the hunter at the record's place
    switch (r.Kind) {
        case E::kLeaveVehicle:
            if (!m_seat.IsInVehicle())
                return nullptr;  // nothing to leave: the record does nothing
            moves = true;
            break;
        case E::kEnterBlind:
        case E::kCreateBlind: {
            const CHunterItem* blind = m_inventory.FindBlindItem();
            if (!blind)
                return nullptr;
            if (blind->IsOccupied())
                return kSeatedRefusal;
            moves = r.Kind == E::kEnterBlind;
            break;
        }
        case E::kItemVectors:
            return WithinReach(r.Vector1) ? nullptr : kPutOutFarRefusal;
        default:
            return nullptr;
    }
    if (!m_self.CanBeAt(r.Vector1))
        return kOutsideRefusal;
    if (!WithinReach(r.Vector1))
        return kFarRefusal;
    if (r.Kind == E::kLeaveVehicle)
        if (const char* why = GetOffRefusal(r.Vector1, r.Sent))
            return why;
    const CFPSBody* body = m_self.Body();
    // The body is non-null here because WithinReach has already passed with it.
    if (moves &&
        HolderScreenAcross(body->GetPosition(), r.Vector1) > m_speed.StoreAt(r.Sent, AgentGameTime()))
        return kFastRefusal;
    return nullptr;
}

// Call after handling a record, with the position from before it; only a non-zero move is
// recorded.
void CHunterHolderScreen::Handled(const vec3& before, const CTransmissionStamp& sent) {
    const CFPSBody* body = m_self.Body();
    if (body && HolderScreenAcross(before, body->GetPosition()) > 0.0f)
        m_speed.TakeMove(before, body->GetPosition(), sent, AgentGameTime());
}

const char* CHunterHolderScreen::GetOffRefusal(const vec3& place,
                                               const CTransmissionStamp& sent) const {
    const CFPSWalker* walker = m_self.Walker();
    // Friction is clamped to 0..kMostGetOffFriction (non-finite becomes 0), and the reported speed
    // is divided by exp(friction * lag); friction 0 leaves it unchanged.
    const float friction =
        walker ? std::clamp(FiniteOr(walker->Params().Friction, 0.0f), 0.0f, kMostGetOffFriction)
               : 0.0f;
    const float seen = std::exp(friction * kGetOffLagSeconds);
    if (!CHunterInventory::SlowEnoughToGetOff(m_speed.ReportedSpeed() / seen) ||
        GetOffMoveRefusal(sent, friction))
        return kMovingRefusal;
    if (!m_inventory.ShallowEnoughToGetOff(place))
        return kDeepWaterRefusal;
    return nullptr;
}

// Any vehicle move within the lag window up to the send time refuses when it was instant or too
// fast. With friction 0, 10 units in 2 seconds is judged at 5 per second.
bool CHunterHolderScreen::GetOffMoveRefusal(const CTransmissionStamp& sent, float friction) const {
    for (const CHunterTimeline::Move& move :
         m_timeline.MovesUpTo(sent, CHunterStatus::kVehicleBit, kGetOffLagSeconds)) {
        if (!(move.across > 0.0f))
            continue;
        if (!(move.seconds > 0.0f))
            return true;  // there at once
        const float shed = std::exp(friction * (move.seconds + kGetOffLagSeconds));
        if (!CHunterInventory::SlowEnoughToGetOff(move.across / move.seconds / shed))
            return true;
    }
    return false;
}

const char* CHunterHolderScreen::VehicleRefusal() const {
    const CHunterItem* vehicle = m_inventory.FindVehicleItem();
    if (!vehicle || m_seat.GetHolder())
        return nullptr;  // nothing to get on, or on already: the bit changes nothing
    return WithinReach(vehicle->GetPosition()) ? nullptr : kFarRefusal;
}

// Inside a holder, only a vehicle counts. Outside, there must be a vehicle item within reach.
bool CHunterHolderScreen::MayRide() const {
    if (m_seat.GetHolder())
        return m_seat.IsInVehicle() != 0;
    return m_inventory.FindVehicleItem() && !VehicleRefusal();
}
