/*
 * Checks, for data coming from another peer or a recording, whether an agent may take it. Each
 * function returns a fixed reason string, or null when the data passes. Both defer to the agent's
 * own CanBeAt when it is movable and to IsInsideWorld otherwise.
 */
#include "agents/PlaceScreen.h"

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/MovableAgent.h"
#include "agents/WorldScreen.h"

namespace {

constexpr const char* kPlaceStatusOutside = "a status outside the level";
constexpr const char* kPlaceAgentOutside = "an agent placed outside the level";

bool PlaceScreenCanBeAt(const CAgent& agent, const vec3& position) {
    const auto* movable = dynamic_cast<const CMovableAgent*>(&agent);
    return movable ? movable->CanBeAt(position) : IsInsideWorld(position);
}

}  // namespace

// Value checks come first; a status without a movable part passes after them.
const char* AgentStatusRefusal(const CAgent& agent, const CAgentStatus& status) {
    if (const char* why = StatusValueRefusal(status))
        return why;
    const CMovableStatus* movable = status.AsMovable();
    if (movable && !PlaceScreenCanBeAt(agent, movable->Position))
        return kPlaceStatusOutside;
    return nullptr;
}

const char* NewAgentRefusal(const CAgent& agent) {
    const auto* start = dynamic_cast<const CMovableInitData*>(agent.GetInitData());
    // Only X and Z are kept in the creation data, so height 0 stands in the test. The body is
    // checked separately because item states may have moved it.
    if (start && !PlaceScreenCanBeAt(agent, vec3(start->X, 0.0f, start->Z)))
        return kPlaceAgentOutside;
    // Where its making put it: a hunter whose item states seat him in a blind sits
    // where the blind stands.
    const auto* movable = dynamic_cast<const CMovableAgent*>(&agent);
    const CFPSBody* body = movable ? movable->GetBody() : nullptr;
    if (body && !movable->CanBeAt(body->GetPosition()))
        return kPlaceAgentOutside;
    return nullptr;
}
