#include "agents/HunterSpeedScreen.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentStatus.h"
#include "agents/HunterInventory.h"
#include "agents/HunterItem.h"
#include "agents/HunterSelf.h"
#include "agents/HunterTuning.h"
#include "data/ItemResource.h"

float CHunterSpeedScreen::TopSpeed(const Gait& gait) const {
    float top = m_tuning.StanceVelocity(gait.stance, gait.running ? 1 : 0) * m_tuning.SpeedBoost();
    if (const CFPSWalker* walker = m_self.Walker())
        top = std::max(top, FiniteOr(walker->Params().SpeedLimit, 0.0f));
    const CHunterItem* vehicle = gait.riding ? m_inventory.FindVehicleItem() : nullptr;
    if (const CItemResource* profile = vehicle ? vehicle->GetProfile() : nullptr) {
        const float kmh = std::clamp(FiniteOr(profile->GetFloat(CItemResource::kMaxVelocity), 0.0f),
                                     0.0f, CHunterTuning::kMaxKmh);
        top = std::max(top, kmh * CHunterTuning::kSpeedFactor * kMostGallop);
    }
    return std::clamp(top, 0.0f, CHunterTuning::kMaxKmh * CHunterTuning::kSpeedFactor) *
               kSpeedFactor +
           kSpeedSlack;
}

int CHunterSpeedScreen::Hold(CHunterStatus& status, const Gait& gait, double now) {
    const float top = TopSpeed(gait);
    int held = 0;
    const float speed = Vec3Length(status.Velocity);
    if (speed > top) {
        status.Velocity = status.Velocity * (top / speed);
        held |= kHeldVelocity;
    }
    const float most = top * kStoreSeconds + kMostJump;
    if (!m_started) {
        // The first status is measured from where the hunter was made.
        const CFPSBody* body = m_self.Body();
        m_started = true;
        m_place = body ? body->GetPosition() : status.Position;
        m_time = now;
        m_store = most;
    }
    const double seconds = std::clamp(now - m_time, 0.0, double(kStoreSeconds));
    m_time = std::max(m_time, now);
    m_store = std::min(m_store + top * float(seconds), most);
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
