// The hunter's movement trace for the debug log, on every peer, of the local hunter
// and of the copies alike: where he is and where his holder is (the horse he rides,
// the stand he sits in; on foot, where his horse or vehicle stands) and which way
// he faces, the first time, after every 2 m he moved or 30 degrees he turned,
// whenever he gets on or off a holder and whenever he comes to a stand or sets off
// again; and, in lines of their own, what his hands hold whenever it changes: the
// item in hand, whether it is coming up, up or busy (firing, reloading, in use),
// whether it is fully aimed, and a weapon's rounds. Nothing is worked out while the
// log leaves debug lines out.
#include <cmath>
#include <cstdio>
#include <string>

#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterItem.h"
#include "common/ProgramContext.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"

namespace {

constexpr float kTraceStep = 20.0f;     // world units between two lines of the trace
constexpr float kStandingSpeed = 5.0f;  // world units a second: slower counts as standing
constexpr float kTraceTurn = 30.0f;     // degrees between two lines of the trace

// The angle between two headings, 0..180 degrees.
float TurnBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

}  // namespace

void CHunterAgent::TraceMovement() {
    CLog* log = GetGameLog();
    CFPSBody* body = GetBody();
    if (!log || !body || !(log->GetOutputMode() & CLog::kOutDebug))
        return;
    const vec3 at = body->GetPosition();
    const float heading = body->GetHeading();
    if (!std::isfinite(at.x) || !std::isfinite(at.z) || !std::isfinite(heading))
        return;
    const int32_t standing = body->GetSpeed() < kStandingSpeed ? 1 : 0;
    const float dx = at.x - m_tracedPlace.x, dz = at.z - m_tracedPlace.z;
    const CHunterItem* seat = m_seat.GetHolder();
    if (m_traced && m_tracedHolder == seat && m_tracedStanding == standing &&
        !(dx * dx + dz * dz >= kTraceStep * kTraceStep) &&
        TurnBetween(heading, m_tracedHeading) < kTraceTurn)
        return;
    m_traced = 1;
    m_tracedPlace = at;
    m_tracedHeading = heading;
    m_tracedHolder = seat;
    m_tracedStanding = standing;
    // "on Mildred at 1.2, -3.4 m"; "on foot, Mildred at 2.2, -3.4 m"; "on foot".
    char holder[160] = "on foot";
    const CHunterItem* shown = seat ? seat : m_inventory.FindVehicleItem();
    if (shown) {
        const CItemResource* profile = shown->GetProfile();
        const vec3 place = shown->GetPosition();
        std::snprintf(holder, sizeof holder, "%s %s at %.1f, %.1f m", seat ? "on" : "on foot,",
                      profile ? profile->GetName() : "?", double(place.x * 0.1f),
                      double(place.z * 0.1f));
    }
    // Metres over the ground plane (world units are tenths of a metre).
    log->Debug("[trace] Hunter(%d.%d) \"%s\" at %.1f, %.1f m, heading %.0f, %s, %s", GetRef().id,
               GetRef().index, GetPlayerName(), double(at.x * 0.1f), double(at.z * 0.1f),
               double(heading), standing ? "standing" : "moving", holder);
}

void CHunterAgent::TraceHands() {
    CLog* log = GetGameLog();
    if (!log || !(log->GetOutputMode() & CLog::kOutDebug))
        return;
    // "BoltRifle2, up, aimed, 4 rounds"; "Binoculars_10_25, coming up"; "nothing".
    std::string hands = "nothing";
    if (const CHunterItem* item = m_inventory.GetCurrentItem()) {
        const CItemResource* profile = item->GetProfile();
        hands = profile ? profile->GetName() : "?";
        hands += !item->IsUseRampFull() ? ", coming up" : item->IsInUse() ? ", busy" : ", up";
        if (item->HasAimTime() && item->IsFullyAimed())
            hands += ", aimed";
        if (item->GetType(1) == kItemWeapon)
            hands += ", " + std::to_string(item->GetBulletCount()) + " rounds";
    }
    if (hands == m_tracedHands)
        return;
    m_tracedHands = hands;
    log->Debug("[trace] Hands of Hunter(%d.%d) \"%s\": %s", GetRef().id, GetRef().index,
               GetPlayerName(), hands.c_str());
}
