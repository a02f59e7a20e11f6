/*
 * Gives each exit reason its text and lets agents reach the published match context through the
 * program context. Both wall tests take their bounds from WallsPlus, so IsWithinWalls and
 * HoldWithinWalls agree on the same box. That box comes from the level's half size and falls back
 * to kFarthestCoordinate when no context or level answers.
 */
#include "agents/AgentContext.h"

#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "common/ProgramContext.h"

namespace {

// The table is indexed by ExitReason's values 0-18, so the order of its entries must follow the
// enum.
const char* const kExitReasonTexts[kExitReasonCount] = {
    "Finished by user.",
    "End of day.",
    "Disconnected by server.",
    "Wrong game version.",
    "Wrong password.",
    "Server is full.",
    "Invalid player name.",
    "Kicked from server.",
    "Banned from server.",
    "Disconnected by a bad packet.",
    "Could not connect to the server.",
    "Attempt to connect timed-out.",
    "Map not found, missing files.",
    "Map not working, must view log files.",
    "A dedicated server can't have a local player.",
    "Missing local player to start match.",
    "Internal error, must view log files.",
    "End of playback.",
    "Playback error.",
};

}  // namespace

const char* GetExitReasonText(int reason) {
    // kNone (19) and negative values fall outside the table and give null.
    return reason >= 0 && reason < kExitReasonCount ? kExitReasonTexts[reason] : nullptr;
}

CAgentContext* GetAgentContext() {
    return Program().agents;
}

void SetAgentContext(CAgentContext* context) {
    Program().agents = context;
}

double AgentGameTime() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetGameTime() : 0.0;
}

bool IsInsideWorld(const vec3& position) {
    return IsWithinWalls(position, kWorldMargin);
}

namespace {

// Half the extents x and z of the walls plus `beyond` (world units, held to 0 and
// more), or kFarthestCoordinate each while no level stands.
void WallsPlus(float beyond, float* halfX, float* halfZ) {
    // A NaN, infinite or negative allowance counts as 0, so the box never shrinks inside the
    // walls.
    beyond = std::isfinite(beyond) ? std::max(beyond, 0.0f) : 0.0f;
    *halfX = *halfZ = kFarthestCoordinate;
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    float x = 0.0f, z = 0.0f;
    // A level that answers false, or gives a zero or negative size, keeps the far bound. For
    // example, a half size x of 1000 with beyond 500 gives halfX 1500.
    if (level && level->GetWorldHalfSize(&x, &z) && x > 0.0f && z > 0.0f) {
        *halfX = std::min(x + beyond, kFarthestCoordinate);
        *halfZ = std::min(z + beyond, kFarthestCoordinate);
    }
}

}  // namespace

bool IsWithinWalls(const vec3& position, float beyond) {
    if (!IsFiniteVector(position))
        return false;
    float halfX = 0.0f, halfZ = 0.0f;
    WallsPlus(beyond, &halfX, &halfZ);
    // y has no wall, only the far bound.
    return std::fabs(position.x) <= halfX && std::fabs(position.z) <= halfZ &&
           std::fabs(position.y) <= kFarthestCoordinate;
}

vec3 HoldWithinWalls(const vec3& position, float beyond) {
    if (!IsFiniteVector(position))
        return position;
    float halfX = 0.0f, halfZ = 0.0f;
    WallsPlus(beyond, &halfX, &halfZ);
    // Each axis is held on its own. For example, x 2000 against a halfX of 1500 comes back as
    // 1500, while y and z are left alone when inside their bounds.
    return vec3(std::clamp(position.x, -halfX, halfX),
                std::clamp(position.y, -kFarthestCoordinate, kFarthestCoordinate),
                std::clamp(position.z, -halfZ, halfZ));
}
