#include "agents/AgentContext.h"

#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "common/ProgramContext.h"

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
    if (!IsFiniteVector(position))
        return false;
    float halfX = kFarthestCoordinate, halfZ = kFarthestCoordinate;
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    float x = 0.0f, z = 0.0f;
    if (level && level->GetWorldHalfSize(&x, &z) && x > 0.0f && z > 0.0f) {
        halfX = std::min(x + kWorldMargin, kFarthestCoordinate);
        halfZ = std::min(z + kWorldMargin, kFarthestCoordinate);
    }
    return std::fabs(position.x) <= halfX && std::fabs(position.z) <= halfZ &&
           std::fabs(position.y) <= kFarthestCoordinate;
}
