/*
 * Implements the relevance helpers of peers that follow one viewer. ViewerPosition reads where a
 * viewer is from its movable status. LookAtLevel reads once whether a match, its world and a level
 * stand, and the level's view distance. IsSphereInView combines the two, so an update pass can
 * reuse one LevelSight across many checks.
 */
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

CRemotePeer::LevelSight CRemotePeer::LookAtLevel() {
    LevelSight sight;
    const CHunterEngine* match = GetContextMatch();
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    // All three must be present, or viewDistance stays 0.0 and IsSphereInView answers 0 without
    // reading it.
    sight.levelStands = match && match->GetWorld() && level;
    if (sight.levelStands)
        sight.viewDistance = level->GetFrustumDistance();
    return sight;
}

int CRemotePeer::IsSphereInView(const LevelSight& level, CAgent* viewer, const vec3& centre,
                                float radius) {
    vec3 position;
    if (!level.levelStands || !ViewerPosition(viewer, &position))
        return 0;
    return CheckTwoSpheresIntersect(position, level.viewDistance, centre, radius) ? 1 : 0;
}

int CRemotePeer::IsSphereInView(CAgent* viewer, const vec3& centre, float radius) {
    // This overload looks the level up again on each call.
    return IsSphereInView(LookAtLevel(), viewer, centre, radius);
}

float CRemotePeer::DistanceFromViewer(CAgent* viewer, const vec3& position) {
    vec3 at;
    if (!ViewerPosition(viewer, &at))
        return 0.0f;
    return Vec3Distance(at, position);
}
