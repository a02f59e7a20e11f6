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

float SpeedScreenAcross(const vec3& from, const vec3& to) {
    return std::hypot(to.x - from.x, to.z - from.z);
}

}  // namespace

float CHunterSpeedScreen::OnFootLimit(const Gait& gait) const {
    float limit =
        m_tuning.StanceVelocity(gait.stance, gait.running ? 1 : 0) * m_tuning.SpeedBoost();
    if (const CFPSWalker* walker = m_seat.IsInVehicle() ? nullptr : m_self.Walker())
        limit = std::max(limit, FiniteOr(walker->Params().SpeedLimit, 0.0f));
    return std::clamp(limit, 0.0f, CHunterTuning::kMaxKmh * CHunterTuning::kSpeedFactor);
}

float CHunterSpeedScreen::RideLimit(const Gait& gait) const {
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
    return limit * (kSpeedFactor + kSpeedShare) + kSpeedSlack;
}

float CHunterSpeedScreen::TopSpeed(const Gait& gait) const {
    return TopOf(Limit(gait));
}

float CHunterSpeedScreen::RecentLimit(float limit, double now) {
    if (!m_windowed || !(now - m_windowStart < kLimitMemory)) {
        const bool previousCounts = m_windowed && now - m_windowStart < 2.0 * kLimitMemory;
        m_windowTop[1] = previousCounts ? m_windowTop[0] : 0.0f;
        m_windowTop[0] = 0.0f;
        m_windowStart = now;
        m_windowed = true;
    }
    m_windowTop[0] = std::max(m_windowTop[0], limit);
    return std::max(m_windowTop[0], m_windowTop[1]);
}

void CHunterSpeedScreen::Start(const vec3& place, double now) {
    if (m_started)
        return;
    m_started = true;
    m_place = place;
    m_time = now;
    if (!(m_top > 0.0f))
        m_top = TopSpeed(Gait{});
    m_store = m_top * kStoreSeconds + kMostJump;
}

float CHunterSpeedScreen::Refilled(double now) const {
    const double seconds = std::clamp(now - m_time, 0.0, double(kStoreSeconds));
    return std::min(m_store + m_top * float(seconds), m_top * kStoreSeconds + kMostJump);
}

float CHunterSpeedScreen::StoreAt(double now) const {
    if (!m_started)
        return TopSpeed(Gait{}) * kStoreSeconds + kMostJump;
    return Refilled(now);
}

void CHunterSpeedScreen::TakeMove(const vec3& from, const vec3& to, double now) {
    Start(from, now);
    m_store = std::max(Refilled(now) - SpeedScreenAcross(from, to), 0.0f);
    m_time = std::max(m_time, now);
    m_place = to;
}

int CHunterSpeedScreen::Hold(CHunterStatus& status, const Gait& gait, double now) {
    const float top = TopOf(std::max(RecentLimit(OnFootLimit(gait), now), RideLimit(gait)));
    int held = 0;
    const float speed = Vec3Length(status.Velocity);
    if (speed > top) {
        status.Velocity = status.Velocity * (top / speed);
        held |= kHeldVelocity;
    }
    // The first status is measured from where the hunter was made.
    const CFPSBody* body = m_self.Body();
    m_top = top;
    Start(body ? body->GetPosition() : status.Position, now);
    m_store = Refilled(now);
    m_time = std::max(m_time, now);
    const float dx = status.Position.x - m_place.x, dz = status.Position.z - m_place.z;
    const float moved = std::sqrt(dx * dx + dz * dz);
    if (moved > m_store) {
        const float part = m_store / moved;
        status.Position.x = m_place.x + dx * part;
        status.Position.z = m_place.z + dz * part;
        m_store = 0.0f;
        held |= kHeldMove;
    } else {
        m_store -= moved;
    }
    m_place = status.Position;
    return held;
}
