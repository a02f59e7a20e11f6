/*
 * Runs the playable level for one match. Init resolves the level record through the host and
 * builds the playable level, the ground-mark store and its layers. It also hooks tree evasion to
 * the peer's movers and seeds the car timer; every later step depends on Init having succeeded.
 * Update refreshes the view on every copy and, only on the local copy, sends trains on the day
 * clock, cars on a random timer and hotspot calls to animals. Failures in Init, CreateAnimalGroups
 * and CreateBottles go through Fail, which stores an ErrorCode that indexes kErrorTexts.
 */
#include "world/LevelAgent.h"

#include <algorithm>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/MovableAgent.h"
#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"
#include "world/AnimalGroups.h"
#include "world/LevelAgentHost.h"
#include "world/LevelAgentRecord.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"
#include "world/TreeEvasionSystem.h"

// Indexed by ErrorCode, so the order must match the enum.
const char* const CLevelAgent::kErrorTexts[6] = {
    "Level loaded.",
    "Level not found!",
    "Error while loading level!",
    "Error while creating level 3D object!",
    "Error while creating animals in this level!",
    "Error while creating miscelaneous agents in this level!",
};

namespace {

CLog* Log() {
    return GetGameLog();
}

// Logs through %s so the line is never read as a format string.
void LevelLogError(const char* line) {
    if (CLog* log = Log())
        log->Error("%s", line);
}

// The ground marks' nodes end at twice a terrain cell; the store is at most 12 deep.
constexpr int kGroundMarkDepth = 12;

// The local peer's movers (but the one asking) as circles for the tree evasion.
void CollectMovers(const CAgent* mover, std::vector<CEvasionCircle>* out) {
    // Without a host no circles are added and the evasion sees no movers.
    CLevelAgentHost* host = GetLevelAgentHost();
    if (!host)
        return;
    std::vector<CAgent*> agents;
    host->GetAgents(&agents);
    for (CAgent* a : agents) {
        // The asking agent is skipped so it does not evade itself; only movable agents that have a
        // body give a circle.
        if (a == mover || a->GetType(1) != kAgentMovable)
            continue;
        const auto* movable = dynamic_cast<const CMovableAgent*>(a);
        if (const CFPSBody* body = movable ? movable->GetBody() : nullptr)
            out->push_back({body->GetPosition(), body->GetRadius()});
    }
}

}  // namespace

CLevelAgent::CLevelAgent(CLocalPeer* peer) : CAgent(peer) {}

CLevelAgent::~CLevelAgent() {
    CLevelAgent::Done();
}

const char* CLevelAgent::GetName() const {
    return m_level ? m_level->GetName() : CAgent::GetName();
}

const char* CLevelAgent::GetErrorText() const {
    // Any code outside 0..5 reads as the load-failed text.
    return m_initStatus >= 0 && m_initStatus < 6 ? kErrorTexts[m_initStatus] : kErrorTexts[2];
}

CPlayableLevel* CLevelAgent::GetPlayableLevel() const {
    return m_level ? CPlayableLevel::Of(*m_level) : nullptr;
}

int CLevelAgent::GetGroundSceneId() const {
    CPlayableLevel* level = GetPlayableLevel();
    return level && level->GetLevel() ? level->GetLevel()->GetSceneId() : -1;
}

int CLevelAgent::GetGroundTypeAt(const vec3& position) const {
    CPlayableLevel* level = GetPlayableLevel();
    return level ? level->GetGroundType(position) : CPlayableLevel::kGroundNone;
}

// Returns 0 so callers can return Fail(...) directly; the log line is optional.
int CLevelAgent::Fail(int32_t code, const char* line) {
    if (line)
        LevelLogError(line);
    m_initStatus = code;
    return 0;
}

CRandom& CLevelAgent::Random() const {
    CLevelAgentHost* host = GetLevelAgentHost();
    CRandom* r = host ? host->GetLevelContext().random : nullptr;
    // The host's level random is used when its level context has one, otherwise the global
    // generator.
    return r ? *r : GetGlobalRandom();
}

std::unique_ptr<CAgent> CLevelAgent::MakeAgent(CLevelAgentHost& host, int kind) const {
    // A maker set with SetAgentMaker replaces the host's factory for every kind.
    return m_maker ? m_maker(kind) : host.MakeAgent(kind);
}

int CLevelAgent::Init(const CSerializable* initData, int isLocal) {
    // Reset first, so a repeated Init does not keep an earlier error.
    m_initStatus = kLevelLoaded;
    const auto* record = dynamic_cast<const LevelAgentRecord*>(initData);
    if (!record || !CAgent::Init(initData, isLocal))
        return Fail(kLevelLoadFailed, "*** Error while calling \"CAgent::Init\"!!!");
    SetOwnStatus(std::make_unique<CAgentStatus>());
    CLevelAgentHost* host = GetLevelAgentHost();
    CAgentContext* context = GetAgentContext();
    if (!host || !context->GetMatchAgent() || !host->GetDatabase())
        return Fail(kLevelLoadFailed, "*** Match agent not found!!!");
    // The animal resource switch answers 0 on success; 1 maps to level not found and any other
    // value to load failed, neither with a log line.
    const int switched = host->SwitchAnimalResource(record->levelName.c_str());
    if (switched != 0)
        return Fail(switched == 1 ? kLevelNotFound : kLevelLoadFailed);
    m_level = FindLevel(*host->GetDatabase(), record->levelName.c_str());
    if (!m_level)
        return Fail(kLevelNotFound);
    if (!CPlayableLevel::CreateLevel(*m_level, host->GetLevelContext())) {
        if (CLog* log = Log())
            log->Error("*** Could not create level object \"%s\"!!!", m_level->GetName());
        return Fail(kLevelCreateFailed);
    }
    CPlayableLevel* level = GetPlayableLevel();
    // Run mode 2 leaves m_detailWanted as it was. m_detailApplied is reset to kNoDetailChange so
    // the first UpdateDetail applies whatever level is wanted.
    if (context->GetRunMode() != 2)
        m_detailWanted = host->GetSetting(SettingTerrainDetail);
    m_detailApplied = kNoDetailChange;
    // The store gets half the larger world side, depth 12 and two terrain cells: a 4000 by 3000
    // world with 4-unit cells gives 2000, 12 and 8.
    m_groundMarks = std::make_unique<CGroundMarks>(
        std::max(level->GetWorldWidth(), level->GetWorldHeight()) * 0.5f, kGroundMarkDepth,
        2.0f * level->GetCellSize(), 1);
    m_markLayers = std::make_unique<CGroundMarkLayers>(*host->GetLevelContext().world);
    level->GetTreeEvasionSystem()->SetMoverSource(
        [](const CAgent* mover, std::vector<CEvasionCircle>* out) { CollectMovers(mover, out); });
    // -1 marks the day clock as unread, so the first UpdateTrains only records the time.
    m_lastDaySeconds = -1.0f;
    const CGlobalsResource* g = host->GetLevelContext().globals;
    // The first car delay is the minimum plus NextFloat times the spread between the two globals;
    // the 1-second floor is applied only in UpdateCars.
    m_carTimer = g->GetLevelValue(CGlobalsResource::kMinNewCarTimer) +
                 Random().NextFloat() * (g->GetLevelValue(CGlobalsResource::kMaxNewCarTimer) -
                                         g->GetLevelValue(CGlobalsResource::kMinNewCarTimer));
    // The host is told only after every step above succeeded.
    host->OnLevelReady(*m_level);
    return 1;
}

void CLevelAgent::Done() {
    // Layers are released before the store, then the base agent; the destructor calls this same
    // function.
    m_markLayers.reset();
    m_groundMarks.reset();
    CAgent::Done();
}

int CLevelAgent::GetMarkLayer(const char* layerFile) {
    return m_markLayers ? m_markLayers->Find(layerFile) : -1;
}

void CLevelAgent::AddGroundMark(const vec3& position, const vec3& direction, float size,
                                float angle, int layer) {
    CAgentContext* context = GetAgentContext();
    CPlayableLevel* level = GetPlayableLevel();
    // Marks are dropped in run mode 2, before Init built the store, and for negative layers.
    if (!context || !level || !m_groundMarks || context->GetRunMode() == 2 || layer < 0)
        return;
    CWorldServices* world = context->GetWorldServices();
    if (!world)
        return;
    // Squared distance against squared range avoids a square root; written as !(<=) so a NaN
    // distance is rejected too.
    const float far = Vec3DistanceSquared(position, world->GetCameraPosition());
    if (!(far <= kGroundMarkRange * kGroundMarkRange))
        return;
    const float ground = level->GetTerrainHeight(position.x, position.z, 0);
    // Only marks within kGroundMarkHeight of the terrain below them are kept: over ground at 10.0,
    // a mark at y 11.5 is kept and one at 12.5 is not.
    if (!(std::fabs(position.y - ground) <= kGroundMarkHeight))
        return;
    CGroundMark mark;
    mark.position = position;
    mark.direction = direction;
    mark.size = size;
    mark.angle = angle;
    mark.layer = layer;
    m_groundMarks->Add(mark);
}

void CLevelAgent::Update() {
    CAgentContext* context = GetAgentContext();
    CLevelAgentHost* host = GetLevelAgentHost();
    CPlayableLevel* level = GetPlayableLevel();
    if (!context || !host || !level || context->GetRunMode() == 2)
        return;
    // The view is refreshed on every copy; the simulation below runs only on the local one.
    UpdateView(*context, *host, *level);
    if (!IsLocal())
        return;
    UpdateTrains(*host);
    UpdateCars(*host, context->GetFrameTime());
    UpdateHotspots(*host, context->GetFrameTime());
}

void CLevelAgent::UpdateView(CAgentContext& context, CLevelAgentHost& host,
                             CPlayableLevel& level) {
    UpdateDetail(host, level);
    // The background setting fully shows or fully hides the type-19 objects each frame.
    const float shown = host.GetSetting(SettingDrawBackground) ? 1.0f : 0.0f;
    for (C3DObject* o : level.GetType19Objects()) o->SetVisibility(shown);
    CWorldServices* world = context.GetWorldServices();
    if (!world || !m_groundMarks)
        return;
    // The store is updated around the camera before the layers draw from it, with the same radius.
    m_groundMarks->UpdateAround(world->GetCameraPosition(), kGroundMarkShowRadius);
    if (m_markLayers)
        m_markLayers->Draw(*m_groundMarks, world->GetCameraPosition(), kGroundMarkShowRadius);
}

// No level of detail while the view is zoomed in (a narrow field of view).
void CLevelAgent::UpdateDetail(CLevelAgentHost& host, CPlayableLevel& level) {
    // The setting is read every frame, so a changed option takes effect on the next frame.
    int wanted = host.GetSetting(SettingTerrainDetail);
    CWorldServices* world = GetAgentContext()->GetWorldServices();
    const CGlobalsResource* g = host.GetLevelContext().globals;
    if (world && g &&
        world->GetCameraFOV() < g->GetLevelValue(CGlobalsResource::kUseNoLODMinCameraFOV))
        wanted = 3;
    m_detailWanted = wanted;
    // The terrain is touched only when the wanted level changes and is a valid index into
    // kDetailFactors; a zoomed view forces level 3, factor 0.
    if (wanted == m_detailApplied || wanted < 0 || wanted >= kNoDetailChange || !level.GetTerrain())
        return;
    m_detailApplied = wanted;
    level.GetTerrain()->SetLODFactor(kDetailFactors[wanted]);
}

// A train leaves at each departure time the day's clock passes.
void CLevelAgent::UpdateTrains(CLevelAgentHost& host) {
    const float now = host.GetDaySeconds();
    const float before = m_lastDaySeconds;
    m_lastDaySeconds = now;
    // Skips the first reading and any frame in which the clock did not advance, including a wrap
    // to a smaller value.
    if (before < 0.0f || !(now > before))
        return;
    for (float departure : m_level->GetTrainDepartures()) {
        // Departures are scaled by 43200 into the clock's seconds. For example, 0.5 gives 21600,
        // which fires in the frame where the clock moves from below 21600 to 21600 or above.
        const float at = departure * 43200.0f;
        if (at > before && at <= now)
            SendVehicle(host, kAgentTrain);
    }
}

// Cars come at random intervals, on levels that have cars.
void CLevelAgent::UpdateCars(CLevelAgentHost& host, float frameSeconds) {
    // On levels without cars the timer never runs down.
    if (GetPlayableLevel()->GetCars().empty())
        return;
    m_carTimer -= frameSeconds;
    if (m_carTimer > 0.0f)
        return;
    const CGlobalsResource* g = host.GetLevelContext().globals;
    const float lo = g->GetLevelValue(CGlobalsResource::kMinNewCarTimer);
    const float hi = g->GetLevelValue(CGlobalsResource::kMaxNewCarTimer);
    // The next delay is drawn again between the two globals and floored at one second, so at most
    // one car comes per second.
    m_carTimer = std::max(lo + Random().NextFloat() * (hi - lo), 1.0f);
    SendVehicle(host, kAgentCar);
}

void CLevelAgent::SendVehicle(CLevelAgentHost& host, int kind) {
    // A missing agent costs only a debug line; the level keeps running.
    std::unique_ptr<CAgent> vehicle = MakeAgent(host, kind);
    if (!vehicle) {
        if (CLog* log = Log())
            log->Debug("*** No %s agent could be made for level \"%s\".", GetAgentKindName(kind),
                       m_level->GetName());
        return;
    }
    if (kind == kAgentTrain) {
        CTrainInitData train;
        train.Index = Random().NextMod(9999999);
        // A vehicle whose Init fails is not added and is destroyed when the unique_ptr leaves
        // scope.
        if (vehicle->Init(&train, 1))
            host.AddLocalAgent(std::move(vehicle));
        return;
    }
    CCarInitData car;
    car.Index = Random().NextMod(9999999);
    if (vehicle->Init(&car, 1))
        host.AddLocalAgent(std::move(vehicle));
}

void CLevelAgent::UpdateHotspots(CLevelAgentHost& host, float frameSeconds) {
    const CGlobalsResource* g = host.GetLevelContext().globals;
    // Each hotspot fires again a full period after it fires; time left over past zero is dropped.
    const float every = g->GetLevelValue(CGlobalsResource::kHotspotObjectAttractFrequency);
    std::vector<CAgent*> agents;
    for (CHotspot& hotspot : GetPlayableLevel()->GetHotspots()) {
        hotspot.attractionTimer -= frameSeconds;
        if (hotspot.attractionTimer > 0.0f)
            continue;
        hotspot.attractionTimer = every;
        // The agent list is fetched at most once per frame, and only after some hotspot has fired.
        if (agents.empty())
            host.GetAgents(&agents);
        const vec3 at = hotspot.object->GetPosition();
        int attracted = 0;
        for (CAgent* a : agents) {
            auto* sense = dynamic_cast<CHotspotSense*>(a);
            // Only animal-kind agents that can sense hotspots qualify, and their name must match
            // one of the hotspot's animal names, ignoring case.
            if (!sense || a->GetType(2) != kAgentAnimal)
                continue;
            for (const std::string& name : hotspot.animals)
                if (profile_text::EqualsNoCase(name.c_str(), a->GetName())) {
                    attracted += sense->SenseHotspotAttract(at) ? 1 : 0;
                    // The break stops after the first matching name, so an animal is counted at
                    // most once per hotspot.
                    break;
                }
        }
        // The log line also needs the animal-senses tweak.
        if (attracted > 0 && g->GetTweak(CGlobalsResource::kLogAnimalSenses))
            if (CLog* log = Log())
                log->Debug("*** Hotspot object \"%s\"(%d) has attracted %d animals",
                           hotspot.object->GetName(), hotspot.object->GetId(), attracted);
    }
}

bool CLevelAgent::CreateAnimalGroups() {
    CLevelAgentHost* host = GetLevelAgentHost();
    if (!host || !GetPlayableLevel())
        return Fail(kAnimalsFailed);
    CAnimalGroups groups(*this, *host);
    // CAnimalGroups, a friend that reaches this agent's private state, builds the groups; a
    // failure stores code 4.
    return groups.Create() ? 1 : Fail(kAnimalsFailed);
}

int CLevelAgent::CreateBottles() {
    CLevelAgentHost* host = GetLevelAgentHost();
    CPlayableLevel* level = GetPlayableLevel();
    if (!host || !level)
        return Fail(kMiscAgentsFailed);
    const int types = level->GetBottleTypeCount();
    // Returning before the loop means NextMod is never asked for a draw over zero types, and the
    // error code stays untouched.
    if (types == 0)
        return 1;  // bottle places without a bottle type make no bottles
    // The first failure stops the loop; bottles already handed to the host stay there.
    for (const CBottlePlacement& place : level->GetBottlePlacements()) {
        CBottleInitData data;
        data.ObjectIndex = Random().NextMod(types);
        data.Position = place.position;
        data.Orientation = place.orientation;
        std::unique_ptr<CAgent> bottle = MakeAgent(*host, kAgentBottle);
        if (!bottle)
            return Fail(kMiscAgentsFailed, "*** Not enough memory to create \"CBottleAgent\"!!!");
        if (!bottle->Init(&data, 1))
            return Fail(kMiscAgentsFailed, "*** Error while calling \"CBottleAgent::Init\"!!!");
        if (!host->AddLocalAgent(std::move(bottle)))
            return Fail(kMiscAgentsFailed);
    }
    return 1;
}
