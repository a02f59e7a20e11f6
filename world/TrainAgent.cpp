/*
 * Builds and drives a train made of one engine object and a run of cargo objects, each created in
 * the world from a level placement's model. Init seeds the generator and calls CreateObjects,
 * which draws the cargo count and car models, attaches hit marks and starts the loop sound on the
 * engine. Each Update drives the body, records its position in m_path and lays every part along
 * that path at its distance behind the engine. m_parts and m_lengths stay parallel and
 * engine-first; m_world, set by CreatePart, is how later calls look up and release the parts.
 */
#include "world/TrainAgent.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/FPSBody.h"
#include "common/ProgramContext.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "world/HitMarksBehavior.h"
#include "world/PlayableLevel.h"

namespace {

// The path keeps this much more than the train's length behind the engine.
constexpr float kPathSpare = 200.0f;
// The engine's path takes a new point after this many units.
constexpr float kPathStep = 5.0f;

}  // namespace

CTrainAgent::CTrainAgent(CLocalPeer* peer) : CVehicleAgent(peer) {}

CTrainAgent::~CTrainAgent() {
    // Qualified so this class's Done runs. A second run after an earlier Done releases nothing,
    // because ReleaseParts empties the lists.
    CTrainAgent::Done();
}

float CTrainAgent::GetSpeed() const {
    CPlayableLevel* level = Level();
    const CGlobalsResource* g = level ? level->GetContext().globals : nullptr;
    // No level or no globals gives speed 0; otherwise the TrainVelocity value is scaled by
    // kKmhToUnits.
    return g ? g->GetLevelValue(CGlobalsResource::kTrainVelocity) * kKmhToUnits : 0.0f;
}

int CTrainAgent::Init(const CSerializable* initData, int isLocal) {
    const auto* data = dynamic_cast<const CIndexedInitData*>(initData);
    // The seed depends only on the creation data, so every peer makes the same sequence of draws.
    // A missing index seeds 0.
    m_random.SetSeed(data ? data->Index : 0);
    // Cleared so CreateObjects refuses unless ChooseRoute has set an engine placement since.
    m_engine = -1;
    if (!InitVehicle(initData, isLocal))
        return 0;
    if (!CreateObjects()) {
        LogGameError("*** Could not create all train objects \"CTrainAgent::CreateObjects\"!!!");
        return 0;
    }
    return 1;
}

void CTrainAgent::ChooseRoute() {
    CPlayableLevel* level = Level();
    if (!level)
        return;
    std::vector<int> engines;
    const std::vector<CTrainCarPlacement>& places = level->GetTrainCars();
    for (size_t i = 0; i < places.size(); ++i)
        if (!places[i].cargo)
            engines.push_back(int(i));
    // The draw happens even when there is no engine, so every peer consumes the same number of
    // draws.
    const int pick = m_random.NextMod(int32_t(engines.size()));
    if (engines.empty())
        return;
    m_engine = engines[size_t(pick)];
    const CTrainCarPlacement& place = places[size_t(m_engine)];
    SetRoute(place.position, HeadingOf(place.orientation));
    CMovableInitData* start = Start();
    if (IsLocal() && start) {
        start->X = place.position.x;
        start->Z = place.position.z;
        start->Heading = HeadingOf(place.orientation);
    }
}

int32_t CTrainAgent::CargoLinks() {
    const CGlobalsResource* g = Level()->GetContext().globals;
    // Both ends are held to 0..kMostCargoLinks, and most is never below least. With min 3 and max
    // 2 the count is always 3; with min -5 and max 100 it is 0 to 64.
    const int32_t least = std::clamp(g->GetMinTrainCargoLinks(), 0, kMostCargoLinks);
    const int32_t most = std::clamp(g->GetMaxTrainCargoLinks(), least, kMostCargoLinks);
    return least + m_random.NextMod(most - least + 1);
}

bool CTrainAgent::CreateObjects() {
    CPlayableLevel* level = Level();
    if (!level || !World())
        return false;
    std::vector<const CTrainCarPlacement*> cargos;
    bool valid = m_engine >= 0;
    for (const CTrainCarPlacement& place : level->GetTrainCars()) {
        if (place.cargo)
            cargos.push_back(&place);
        valid = valid && !place.model.empty();
    }
    // A level with no engine placement leaves m_engine at -1, and a train needs at least one cargo
    // model to draw from.
    if (m_engine < 0 || cargos.empty()) {
        if (CLog* log = GetGameLog())
            log->Error(
                "*** Level \"%s\" must have train engine(s) and train cargo parts as "
                "linked objects, before scheduling any train departures!",
                level->GetResource().GetName());
        return false;
    }
    if (!valid) {
        if (CLog* log = GetGameLog())
            log->Error(
                "*** Level \"%s\" must have all valid train parts as linked objects, "
                "before scheduling any train departures!",
                level->GetResource().GetName());
        return false;
    }
    // Drawn before the car models, so every peer draws in the same order.
    const int32_t links = CargoLinks();
    // The engine goes first, so m_parts.front() is the engine, where the loop sound and horn play.
    if (!CreatePart(level->GetTrainCars()[size_t(m_engine)].model.c_str()))
        return false;
    for (int32_t i = 0; i < links; ++i)
        if (!CreatePart(cargos[size_t(m_random.NextMod(int32_t(cargos.size())))]->model.c_str()))
            return false;
    StartLoop(kLoopSound, m_parts.front());
    // Rebuilt from the body's current position so the new cars lie on a straight track behind it.
    m_path.clear();
    if (CFPSBody* body = GetBody())
        RecordPath(body->GetPosition());
    LayOutParts();
    return true;
}

bool CTrainAgent::CreatePart(const char* model) {
    CWorldServices& world = *World();
    // Kept so ReleaseParts and LayOutParts can reach the world without the agent's lookup.
    m_world = &world;
    const int id = world.CreateObject(model, vec3(), mat3());
    C3DObject* part = world.GetObject(id);
    if (!part) {
        if (CLog* log = GetGameLog())
            log->Error("*** Could not create train object \"%s\"!!!", model);
        return false;
    }
    AttachHitMarksBehavior(world, part, -1);
    m_parts.push_back(id);
    // Pushed together with the id so index i of both lists is the same part.
    m_lengths.push_back(LengthOf(part));
    return true;
}

void CTrainAgent::ReleaseParts() {
    if (m_world)
        for (int id : m_parts) m_world->ReleaseObject(id);
    m_parts.clear();
    m_lengths.clear();
}

void CTrainAgent::Done() {
    TraceGone();
    StopLoop();
    ReleaseParts();
    CMovableAgent::Done();
}

void CTrainAgent::RecordPath(const vec3& position) {
    if (!IsFiniteVector(position))
        return;
    // The path covers the whole train plus kPathSpare. With lengths 20, 16 and 16 that is 252
    // units.
    float keep = kPathSpare;
    for (float l : m_lengths) keep += l;
    if (m_path.empty()) {
        // A new train came along a straight track.
        const CFPSBody* body = GetBody();
        // The second-to-last point stays put while the newest one slides along until the engine is
        // kPathStep from it; then a new point is added.
        m_path.push_back(position - DirectionOf(body ? body->GetHeading() : 0.0f) * keep);
        m_path.push_back(position);
        return;
    }
    // The newest point follows the engine; a new one starts every few units.
    if (m_path.size() >= 2 && Vec3Distance(m_path[m_path.size() - 2], position) < kPathStep)
        m_path.back() = position;
    else
        m_path.push_back(position);
    // Drop what lies farther back than the whole train.
    float run = 0.0f;
    // Walks back from the newest point until keep units are covered; i is then the oldest point
    // still needed, and everything before it is erased.
    size_t i = m_path.size() - 1;
    while (i > 0 && run < keep) {
        run += Vec3Distance(m_path[i], m_path[i - 1]);
        --i;
    }
    if (i > 0)
        m_path.erase(m_path.begin(), m_path.begin() + long(i));
}

vec3 CTrainAgent::PathPoint(float back, vec3* direction) const {
    *direction = DirectionOf(GetBody() ? GetBody()->GetHeading() : 0.0f);
    if (m_path.empty())
        return vec3();
    vec3 at = m_path.back();
    // Walks segments newest-first. On the oldest segment (i == 1) the point is extrapolated past
    // its end, so a car is placed even when back exceeds the recorded path.
    for (size_t i = m_path.size() - 1; i > 0; --i) {
        const vec3 step = m_path[i] - m_path[i - 1];
        const float length = Vec3Length(step);
        if (length > 0.0f)
            *direction = step * (1.0f / length);
        if (back <= length || i == 1)
            return m_path[i] - *direction * back;
        back -= length;
        at = m_path[i - 1];
    }
    return at - *direction * back;
}

void CTrainAgent::LayOutParts() {
    float back = 0.0f;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        if (i > 0)
            back += 0.5f * (m_lengths[i - 1] + m_lengths[i]);
        C3DObject* part = m_world ? m_world->GetObject(m_parts[i]) : nullptr;
        if (!part)
            continue;
        vec3 direction;
        const vec3 at = PathPoint(back, &direction);
        mat3 frame;
        // Each part faces along the path segment it stands on, with world up.
        CreateUVNFromDirUp(&frame, direction, vec3(0.0f, 1.0f, 0.0f));
        part->SetPosition(at);
        part->SetOrientation(frame);
    }
}

// One horn a crossing, as the train sets off.
void CTrainAgent::BlowHorn() {
    CAgentContext* context = GetAgentContext();
    // A set m_hornTime means the horn has already blown.
    if (m_hornTime != 0.0 || !context)
        return;
    // Held above 0 so a game time of 0 still marks the horn as blown.
    m_hornTime = std::max(context->GetGameTime(), 1.0e-3);
    if (CSndfx* sound = Sound())
        sound->Playback(sound->GetSoundId(kHornSound), nullptr, m_parts.front());
}

// The engine is done once its last car lies wholly beyond the terrain square: the
// whole train's length and a part's reach behind it.
float CTrainAgent::RouteOverrun() const {
    // The summed part lengths plus the largest bounding radius of any part found.
    float run = 0.0f, reach = 0.0f;
    for (float length : m_lengths) run += length;
    for (int id : m_parts)
        if (const C3DObject* part = m_world ? m_world->GetObject(id) : nullptr)
            reach = std::max(reach, part->GetBoundingRadius());
    return run + reach;
}

bool CTrainAgent::HasLeftLevel() const {
    const CFPSBody* body = GetBody();
    if (!body || !m_world)
        return false;
    for (int id : m_parts) {
        const C3DObject* part = m_world->GetObject(id);
        // Any part still overlapping the terrain square keeps the run going.
        if (part && !IsBeyondWorld(part->GetPosition(), part->GetBoundingRadius()))
            return false;
    }
    // Not while it is still coming in.
    return Vec3Dot(body->GetPosition(), DirectionOf(body->GetHeading())) > 0.0f;
}

void CTrainAgent::Update() {
    // The body moves first, so the path and the parts follow its new position in the same frame.
    DriveStep();
    CFPSBody* body = GetBody();
    if (!body)
        return;
    RecordPath(body->GetPosition());
    LayOutParts();
    if (!m_parts.empty())
        BlowHorn();
    // Only the local copy ends the run.
    if (IsLocal() && HasLeftLevel())
        EndRun();
}
