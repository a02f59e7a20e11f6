/*
 * Screens another hunter's statuses against a speed budget. Stance, run flag, walker and vehicle
 * give a speed limit and from it a top speed. A store of distance refills at that top speed over
 * the sender's time and is spent by each horizontal move. Hold clamps a status's velocity to the
 * top and pulls its position back along the move when the store cannot cover it; TakeMove spends
 * the store without clamping anything. Times come from the sender's stamps and never run back
 * before the last time taken.
 */
#include "agents/HunterSpeedScreen.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentStatus.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterSeat.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTuning.h"
#include "data/ItemResource.h"

namespace {

// Only the x and z distance counts; a change of height costs nothing.
float SpeedScreenAcross(const vec3& from, const vec3& to) {
    return std::hypot(to.x - from.x, to.z - from.z);
}

}  // namespace

float CHunterSpeedScreen::OnFootLimit(const Gait& gait) const {
    float limit =
        m_tuning.StanceVelocity(gait.stance, gait.running ? 1 : 0) * m_tuning.SpeedBoost();
    // On foot, the walker's own speed limit may raise the stance limit; in a vehicle it is
    // ignored.
    if (const CFPSWalker* walker = m_seat.IsInVehicle() ? nullptr : m_self.Walker())
        limit = std::max(limit, FiniteOr(walker->Params().SpeedLimit, 0.0f));
    return std::clamp(limit, 0.0f, CHunterTuning::kMaxKmh * CHunterTuning::kSpeedFactor);
}

float CHunterSpeedScreen::RideLimit(const Gait& gait) const {
    // When not riding, or with no vehicle item or profile, the ride limit is 0, which leaves the
    // on-foot limit to decide.
    const CHunterItem* vehicle = gait.riding ? m_inventory.FindVehicleItem() : nullptr;
    const CItemResource* profile = vehicle ? vehicle->GetProfile() : nullptr;
    if (!profile)
        return 0.0f;
    const float kmh = std::clamp(FiniteOr(profile->GetFloat(CItemResource::kMaxVelocity), 0.0f),
                                 0.0f, CHunterTuning::kMaxKmh);
    return kmh * CHunterTuning::kSpeedFactor * kMostGallop;
}

float CHunterSpeedScreen::Limit(const Gait& gait) const {
    return std::max(OnFootLimit(gait), RideLimit(gait));
}

float CHunterSpeedScreen::TopOf(float limit) const {
    // A zero limit still leaves kSpeedSlack.
    return limit * (kSpeedFactor + kSpeedShare) + kSpeedSlack;
}

float CHunterSpeedScreen::TopSpeed(const Gait& gait) const {
    return TopOf(Limit(gait));
}

float CHunterSpeedScreen::RecentLimit(float limit, double now) {
    Memory& m = m_memory;
    // Windows last kLimitMemory. When one ends, its highest limit carries over as the previous
    // window's only if the new window starts within two window lengths. A lowered limit therefore
    // still counts for one to two windows.
    if (!m.windowed || !(now - m.windowStart < kLimitMemory)) {
        const bool previousCounts = m.windowed && now - m.windowStart < 2.0 * kLimitMemory;
        m.windowTop[1] = previousCounts ? m.windowTop[0] : 0.0f;
        m.windowTop[0] = 0.0f;
        m.windowStart = now;
        m.windowed = true;
    }
    m.windowTop[0] = std::max(m.windowTop[0], limit);
    return std::max(m.windowTop[0], m.windowTop[1]);
}

void CHunterSpeedScreen::Start(const vec3& place, double now) {
    Memory& m = m_memory;
    if (m.started)
        return;
    m.started = true;
    m.place = place;
    m.time = now;
    // A top already set by Hold is kept; otherwise the default gait's top sizes the first store.
    if (!(m.top > 0.0f))
        m.top = TopSpeed(Gait{});
    m.store = Full();
}

float CHunterSpeedScreen::Full() const {
    // The store holds kStoreSeconds of travel at top speed, plus kMostJump.
    return m_memory.top * kStoreSeconds + kMostJump;
}

float CHunterSpeedScreen::Refilled(double now) const {
    const Memory& m = m_memory;
    if (!(now > m.time))
        return m.store;
    // Example: store 2, Full 10, top 5 and 1 s elapsed give 2 + 5 = 7. The cap applies to the
    // stored amount before the refill is added, so the result can pass Full.
    return std::min(m.store, Full()) + m.top * static_cast<float>(now - m.time);
}

double CHunterSpeedScreen::TimeOf(const CTransmissionStamp& sent, double now) const {
    const Memory& m = m_memory;
    // Without a stamp or a stamp clock, the time is now, but never earlier than the last time
    // taken.
    if (!sent.IsStamped() || !m.clocked)
        return m.started ? std::max(m.time, now) : now;
    // The millisecond difference is read as int32_t, and a gap below 0 counts as 0.
    const double gap = std::max(0.0, static_cast<int32_t>(sent.sentMs - m.clockMs) / 1000.0);
    // The sender's time may run at most kClockAhead past this side's now, and never back before
    // the last taken time.
    return std::max(m.time, std::min(m.time + gap, now + kClockAhead));
}

void CHunterSpeedScreen::Advance(const CTransmissionStamp& sent, double at) {
    Memory& m = m_memory;
    // Time only moves forward; a stamped status also becomes the base for later gaps.
    m.time = std::max(m.time, at);
    if (sent.IsStamped()) {
        m.clocked = true;
        m.clockMs = sent.sentMs;
    }
}

float CHunterSpeedScreen::StoreAt(const CTransmissionStamp& sent, double now) const {
    if (!m_memory.started)
        return TopSpeed(Gait{}) * kStoreSeconds + kMostJump;
    return Refilled(TimeOf(sent, now));
}

void CHunterSpeedScreen::TakeMove(const vec3& from, const vec3& to, const CTransmissionStamp& sent,
                                  double now) {
    const double at = TimeOf(sent, now);
    Start(from, at);
    Memory& m = m_memory;
    // The store never drops below 0, so a move longer than the store is taken but leaves nothing.
    m.store = std::max(Refilled(at) - SpeedScreenAcross(from, to), 0.0f);
    Advance(sent, at);
    m.place = to;
}

int CHunterSpeedScreen::Hold(CHunterStatus& status, const Gait& gait,
                             const CTransmissionStamp& sent, double now) {
    // Only the on-foot limit is remembered across windows; the ride limit counts as it is now.
    const float top = TopOf(std::max(RecentLimit(OnFootLimit(gait), now), RideLimit(gait)));
    int held = 0;
    const float speed = Vec3Length(status.Velocity);
    if (speed > top) {
        // Scales the velocity to length top while keeping its direction.
        status.Velocity = status.Velocity * (top / speed);
        held |= kHeldVelocity;
    }
    m_reportedSpeed = std::min(speed, top);
    // The first status is measured from where the hunter was made.
    const CFPSBody* body = m_self.Body();
    Memory& m = m_memory;
    m.top = top;
    const double at = TimeOf(sent, now);
    Start(body ? body->GetPosition() : status.Position, at);
    const float way = Refilled(at);
    Advance(sent, at);
    const float dx = status.Position.x - m.place.x, dz = status.Position.z - m.place.z;
    const float moved = std::sqrt(dx * dx + dz * dz);
    float left = way - moved;
    // Example: way 3 and moved 5 give part 0.6, so the position is pulled back along the same line
    // to 3 units from the last place, with nothing left in the store.
    if (moved > way) {
        const float part = way / moved;
        status.Position.x = m.place.x + dx * part;
        status.Position.z = m.place.z + dz * part;
        left = 0.0f;
        held |= kHeldMove;
    }
    m.store = left;
    // The next status is measured from this place, pulled back or not.
    m.place = status.Position;
    return held;
}
