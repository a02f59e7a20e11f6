/*
 * Gathers the per-frame snapshot an animal reads from the published agent context, and converts
 * between headings, body headings and directions. TakeAnimalFrame reads the clock, frame time, run
 * mode and level on every call. It reuses the previous frame's host and match casts, and its wind
 * direction, when what they depend on has not changed. Without a host, the globals, season,
 * gameplay level and day period keep their defaults; without a present wind, the wind fields stay
 * zero.
 */
#include "animals/AnimalFrame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "agents/AgentContext.h"
#include "agents/AnimalHunter.h"
#include "common/ExactCast.h"
#include "data/GlobalsResource.h"
#include "world/LevelAgentHost.h"
#include "world/PlayableLevel.h"

namespace {

constexpr float kFrameDegToRad = 0.017453292f;
constexpr float kFrameRadToDeg = 57.29578f;

}  // namespace

int CAnimalFrame::Tweak(int tweak) const {
    return globals ? globals->GetTweak(static_cast<CGlobalsResource::Tweak>(tweak)) : 0;
}

CAnimalFrame TakeAnimalFrame(const CAnimalFrame* previous) {
    CAnimalFrame f;
    f.context = GetAgentContext();
    if (!f.context)
        return f;
    // typeid of the dereferenced context gives its dynamic class, so a different object at a
    // reused address still fails the reuse test unless its class also matches.
    f.contextClass = &typeid(*f.context);
    f.now = static_cast<float>(f.context->GetMatchSeconds());
    f.dt = f.context->GetFrameTime();
    // A negative or NaN frame time becomes 0, so timers that subtract dt never count backwards.
    if (!std::isfinite(f.dt) || f.dt < 0.0f)
        f.dt = 0.0f;
    f.runMode = f.context->GetRunMode();
    f.level = ExactOrDynamicCast<CPlayableLevel>(f.context->GetLevel());
    const bool sameContext =
        previous && previous->context == f.context && previous->contextClass == f.contextClass;
    f.host = sameContext ? previous->host : GetLevelAgentHost();
    f.match = sameContext ? previous->match : dynamic_cast<CAnimalMatch*>(f.context);
    f.huntersFrighten = !(f.match && f.match->IsNoFearAnimalsOn());
    if (f.host) {
        f.globals = f.host->GetLevelContext().globals;
        f.season = std::clamp(f.host->GetSeason(), 0, 2);
        f.gameplayLevel = std::clamp(f.host->GetGameplayLevel(), 0, 2);
        f.dayPeriod = DayPeriodOfSeconds(f.host->GetDaySeconds());
    }
    if (f.level && f.level->GetWind().present) {
        const CLevelWind& wind = f.level->GetWind();
        f.windTaken = true;
        f.windAngle = wind.angle;
        const bool same = previous && previous->windTaken &&
                          std::bit_cast<uint32_t>(previous->windAngle) ==
                              std::bit_cast<uint32_t>(wind.angle);
        f.windFrom = same ? previous->windFrom : YawToDirection(wind.angle);
        f.windStrength =
            std::isfinite(wind.strength) ? std::clamp(wind.strength, 0.0f, 1.0f) : 0.0f;
    }
    return f;
}

int DayPeriodOfSeconds(float daySeconds) {
    static constexpr float kLimits[3] = {9.0f, 12.0f, 15.0f};
    // Example: 10800 seconds gives hour 9. That is not below 9 but is below 12, so the period is
    // 1.
    const float hour = 6.0f + daySeconds / 3600.0f;
    for (int i = 0; i < 3; ++i)
        if (hour < kLimits[i])
            return i;
    return 3;  // from 15:00 on (18:00 and later too)
}

vec3 YawToDirection(float yaw) {
    if (!std::isfinite(yaw))
        return vec3(0.0f, 0.0f, 1.0f);
    const float r = yaw * kFrameDegToRad;
    return vec3(std::sin(r), 0.0f, std::cos(r));
}

float DirectionToYaw(const vec3& direction) {
    if (!(direction.x != 0.0f || direction.z != 0.0f) || !std::isfinite(direction.x) ||
        !std::isfinite(direction.z))
        return 0.0f;
    float yaw = std::atan2(direction.x, direction.z) * kFrameRadToDeg;
    if (yaw < 0.0f)
        yaw += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which wraps to 0. For example,
    // (1,0,0) gives 90 and (0,0,-1) gives 180.
    return yaw >= 360.0f ? 0.0f : yaw;
}

vec3 BodyHeadingToDirection(float heading) {
    return YawToDirection(-heading);
}

float DirectionToBodyHeading(const vec3& direction) {
    const float yaw = DirectionToYaw(direction);
    // Example: yaw 90 gives body heading 270, while yaw 0 stays 0 rather than becoming 360.
    return yaw > 0.0f ? 360.0f - yaw : 0.0f;
}
