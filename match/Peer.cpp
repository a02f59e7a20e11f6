#include "match/Peer.h"

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/AgentStatus.h"
#include "match/HunterEngine.h"
#include "match/MatchContext.h"

bool CRemotePeer::ViewerPosition(CAgent* viewer, vec3* position) {
    const CAgentStatus* own = viewer ? viewer->GetStatus() : nullptr;
    const CMovableStatus* status = own ? own->AsMovable() : nullptr;
    if (!status)
        return false;
    *position = status->Position;
    return true;
}

int CRemotePeer::IsSphereInView(CAgent* viewer, const vec3& centre, float radius) {
    const CHunterEngine* match = GetContextMatch();
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    vec3 position;
    if (!match || !match->GetWorld() || !level || !ViewerPosition(viewer, &position))
        return 0;
    return CheckTwoSpheresIntersect(position, level->GetFrustumDistance(), centre, radius) ? 1 : 0;
}

float CRemotePeer::DistanceFromViewer(CAgent* viewer, const vec3& position) {
    vec3 at;
    if (!ViewerPosition(viewer, &at))
        return 0.0f;
    return Vec3Distance(at, position);
}
