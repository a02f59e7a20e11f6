/*
 * Markers for one GPS screen. Init finds the model's "horizontal" and "vertical" helper indices,
 * which ScreenPoint reads each time as the screen's corners. Except on a dedicated server, each
 * Update asks the hunter for the match agents and adds a marker for each newly shown agent. It
 * then drops markers whose agent is gone or no longer shown, and places the rest: PlaceOf gives
 * the world position, WorldToMapPoint the map point, and Place moves the marker's model onto the
 * screen with its opacity. ReleaseMarkers lets the models go.
 */
#include "items/GPSBehavior.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentKind.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterItem.h"
#include "agents/MovableAgent.h"
#include "data/GlobalsResource.h"
#include "data/ItemResource.h"
#include "engine/core/Log.h"
#include "engine/world/WorldServices.h"
#include "items/Item.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"
#include "items/MapPoint.h"
#include "match/MatchGameFlow.h"
#include "match/MatchParameters.h"
#include "match/MatchResource.h"
#include "world/PlayableLevel.h"

namespace {

// The run mode of a dedicated server (ItemRunMode): nobody looks at its screens.
constexpr int kGPSDedicatedRunMode = 2;

}  // namespace

CGPSBehavior::~CGPSBehavior() {
    // The world may be releasing this behaviour's object; the markers are let go by
    // ReleaseMarkers before that, and what is left is only forgotten here.
    m_markers.clear();
}

bool CGPSBehavior::Init(CItem* owner) {
    m_owner = owner;
    C3DObject* model = GetOwner();
    CLog* log = ItemLog();
    // Needs a level and the model the behaviour rides on; false without them, with nothing logged.
    if (!ItemPlayableLevel() || !model)
        return false;
    m_horizontal = model->FindHelper("horizontal");
    if (m_horizontal < 0) {
        if (log)
            log->Error("Missing horizontal helper on GPS model");
        return false;
    }
    m_vertical = model->FindHelper("vertical");
    if (m_vertical < 0) {
        if (log)
            log->Error("Missing vertical helper on GPS model");
        return false;
    }
    return true;
}

void CGPSBehavior::ReleaseMarkers() {
    CWorldServices* world = ItemWorld();
    for (Marker& marker : m_markers)
        if (world && marker.object >= 0)
            world->ReleaseObject(marker.object);
    m_markers.clear();
}

vec3 CGPSBehavior::ScreenPoint(float u, float v) const {
    C3DObject* model = GetOwner();
    C3DHelper corner, opposite;
    if (!model || !model->GetHelperByIndex(m_horizontal, &corner) ||
        !model->GetHelperByIndex(m_vertical, &opposite))
        return vec3();
    const vec3 diagonal = opposite.position - corner.position;
    const vec3 across = Vec3Normalize(corner.orientation.u);
    const vec3 acrossPart = across * Vec3Dot(diagonal, across);
    // Example: corner (0,0,0), opposite (4,-3,0) and across axis x give across part (4,0,0) and
    // down part (0,-3,0); map point (0.5, 0.5) lands at (2,-1.5,0).
    return corner.position + acrossPart * u + (diagonal - acrossPart) * v;
}

bool CGPSBehavior::IsShown(CAgent& agent) const {
    CItemOwner* hunter = m_owner ? m_owner->GetOwner() : nullptr;
    const int kind = agent.GetType(2);
    if (kind == kAgentHunter) {
        // The GPS's own hunter is always shown.
        if (hunter && hunter->GetOwnerAgent() == &agent)
            return true;
        const CMatchResource* match = ItemMatchParameters();
        // Without match parameters, other hunters are shown.
        return !match || match->parameters.Value(kParamShowHuntersInGPS) != 0;
    }
    // Agents that are neither hunters nor animals are never shown.
    if (kind != kAgentAnimal)
        return false;
    const CGlobalsResource* globals = ItemGlobals();
    return ItemCheatEnabled(kCheatSuperGPS) ||
           (globals && globals->GetTweak(CGlobalsResource::kShowSuperGPS));
}

vec3 CGPSBehavior::PlaceOf(CAgent& agent) const {
    // A hunter whose seat holder has the blind item type shows at the holder's position rather
    // than his own.
    if (auto* hunter = dynamic_cast<CHunterAgent*>(&agent))
        if (CHunterItem* holder = hunter->Seat().GetHolder();
            holder && holder->GetType(2) == kItemBlind)
            return holder->GetPosition();
    const auto* movable = dynamic_cast<CMovableAgent*>(&agent);
    const CFPSBody* body = movable ? movable->GetBody() : nullptr;
    // An agent without a movable body shows at the zero vector.
    return body ? body->GetPosition() : vec3();
}

void CGPSBehavior::Place(Marker& marker, const vec3& position, float opacity, float blink) {
    CPlayableLevel* level = ItemPlayableLevel();
    if (!level)
        return;
    const CMapPoint point = WorldToMapPoint(*level, position);
    marker.u = point.u;
    marker.v = point.v;
    marker.position = ScreenPoint(point.u, point.v);
    // A blinking marker takes the blink, the rest kMarkerOpacity; both are scaled by the given
    // opacity.
    marker.opacity = marker.blinking ? opacity * blink : opacity * kMarkerOpacity;
    // The map point, screen point and opacity are kept even when there is no model to move.
    marker.shown = 1;
    CWorldServices* world = ItemWorld();
    C3DObject* object = world && marker.object >= 0 ? world->GetObject(marker.object) : nullptr;
    C3DObject* model = GetOwner();
    C3DHelper corner;
    if (!object || !model || !model->GetHelperByIndex(m_horizontal, &corner))
        return;
    object->SetPosition(marker.position);
    object->SetOrientation(corner.orientation);
    object->SetOpacity(marker.opacity);
    // Follows the GPS model's visibility, so markers hide with the screen.
    object->SetVisibility(model->GetVisibility());
}

void CGPSBehavior::AddNewMarkers(const std::vector<CAgent*>& agents) {
    CItemOwner* hunter = m_owner ? m_owner->GetOwner() : nullptr;
    const CItemResource* profile = m_owner ? m_owner->GetProfile() : nullptr;
    CWorldServices* world = ItemWorld();
    for (CAgent* agent : agents) {
        // An agent that already has a marker (matched by reference) gets no second one.
        if (!agent || !IsShown(*agent) ||
            std::any_of(m_markers.begin(), m_markers.end(),
                        [&](const Marker& m) { return m.agent == agent->GetRef(); }))
            continue;
        Marker marker;
        marker.agent = agent->GetRef();
        // Only the GPS's own hunter blinks.
        marker.blinking = hunter && hunter->GetOwnerAgent() == agent ? 1 : 0;
        // Without Model2 the marker has no model but is still tracked.
        const std::string& model = profile ? profile->GetString(CItemResource::kModel2) : "";
        if (world && !model.empty())
            marker.object = world->CreateObject(model.c_str(), vec3(), mat3());
        m_markers.push_back(marker);
    }
}

int CGPSBehavior::Update(float) {
    // The markers only draw: a dedicated server, which draws nothing, makes none
    // (and spends nothing on them every frame for every hunter's GPS).
    if (ItemRunMode() == kGPSDedicatedRunMode)
        return 1;
    CItemOwner* hunter = m_owner ? m_owner->GetOwner() : nullptr;
    if (m_horizontal < 0 || m_vertical < 0 || !hunter || !ItemPlayableLevel())
        return 0;
    std::vector<CAgent*> agents;
    hunter->GetMatchAgents(&agents);
    AddNewMarkers(agents);
    const float t = ItemMatchClock();
    // Fades from 1 down towards 0 over each second of match time, then jumps back: t = 12.25 gives
    // 0.75.
    const float blink = (1.0f - (t - std::floor(t))) * kMarkerOpacity;
    CWorldServices* world = ItemWorld();
    // Index loop because erase shifts the rest down; i does not advance after an erase.
    for (size_t i = 0; i < m_markers.size();) {
        Marker& marker = m_markers[i];
        auto found = std::find_if(agents.begin(), agents.end(),
                                  [&](CAgent* a) { return a && a->GetRef() == marker.agent; });
        // A dropped agent that shows again gets a fresh marker from AddNewMarkers in a later
        // frame.
        if (found == agents.end() || !IsShown(**found)) {
            if (world && marker.object >= 0)
                world->ReleaseObject(marker.object);
            m_markers.erase(m_markers.begin() + static_cast<long>(i));
            continue;
        }
        // Markers added this frame are placed at once, as AddNewMarkers ran before this loop.
        Place(marker, PlaceOf(**found), 1.0f, blink);
        ++i;
    }
    return 1;
}
