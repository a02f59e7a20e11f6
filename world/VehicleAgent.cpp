/*
 * A movable agent that drives along a straight route across the level's terrain square.
 * InitVehicle runs the base init, picks the route and only then creates a simple-mover body. Each
 * DriveStep holds the drive and forward inputs at full, lets a remote copy apply a changed status,
 * runs the base update and traces the position. CanBeAt accepts positions only in a corridor
 * around the route set by SetRoute, falling back to the base test without a route or terrain. A
 * looping sound and the run's end are kept in member state so each is started or ended once.
 */
#include "world/VehicleAgent.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/FPSSimpleMover.h"
#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "world/LevelAgentHost.h"
#include "world/PlayableLevel.h"

CVehicleAgent::CVehicleAgent(CLocalPeer* peer) : CMovableAgent(peer) {}

CVehicleAgent::~CVehicleAgent() {
    // Stops a loop still playing, on the sound object that started it.
    StopLoop();
}

CPlayableLevel* CVehicleAgent::Level() {
    CAgentContext* context = GetAgentContext();
    // Null when the context's level is not a playable level.
    return context ? dynamic_cast<CPlayableLevel*>(context->GetLevel()) : nullptr;
}

CWorldServices* CVehicleAgent::World() {
    CAgentContext* context = GetAgentContext();
    return context ? context->GetWorldServices() : nullptr;
}

CSndfx* CVehicleAgent::Sound() {
    CAgentContext* context = GetAgentContext();
    CPlayableLevel* level = Level();
    // No sound on a dedicated run, or without a context or a playable level.
    if (!context || !level || context->GetRunMode() == RunModeDedicated)
        return nullptr;
    return level->GetContext().sound;
}

CMovableInitData* CVehicleAgent::Start() const {
    return dynamic_cast<CMovableInitData*>(GetInitData());
}

CFPSSimpleMover* CVehicleAgent::Mover() const {
    CFPSBody* body = GetBody();
    // The kind check guards the static cast; any other body kind gives null.
    return body && body->GetKind() == kBodySimpleMover ? static_cast<CFPSSimpleMover*>(body)
                                                       : nullptr;
}

float CVehicleAgent::HeadingOf(const mat3& orientation) {
    float pitch = 0.0f, yaw = 0.0f;
    VectorToAngles(orientation.n, &pitch, &yaw);
    // std::fmod keeps the sign of 360 - yaw; any result outside 0..360, NaN included, becomes 0. A
    // yaw of 90 gives a heading of 270.
    const float heading = std::fmod(360.0f - yaw, 360.0f);
    return heading >= 0.0f && heading < 360.0f ? heading : 0.0f;
}

vec3 CVehicleAgent::DirectionOf(float heading) {
    vec3 dir;
    // A yaw of -heading is the same angle as 360 - heading, so this turns a heading from HeadingOf
    // back into a direction.
    AnglesToVector(0.0f, -heading, &dir);
    return dir;
}

float CVehicleAgent::LengthOf(const C3DObject* object) {
    const CModel* model = object ? object->GetModel() : nullptr;
    if (!model)
        return 0.0f;
    return (model->GetBoundsMax().z - model->GetBoundsMin().z) * object->GetScale();
}

namespace {

// The level's terrain square: half the grid (whole cells) times the cell size; false
// without a terrain.
bool WorldSquare(const CPlayableLevel* level, float* halfX, float* halfZ) {
    const CTerrain* terrain = level ? level->GetTerrain() : nullptr;
    // Integer halving drops an odd cell: 129 cells of size 100 give a half size of 6400.
    if (!terrain)
        return false;
    *halfX = float(terrain->GetWidth() / 2) * terrain->GetCellSize();
    *halfZ = float(terrain->GetHeight() / 2) * terrain->GetCellSize();
    return true;
}

// How far along a line from `origin` (direction `way`, across the ground) it runs
// before it leaves the square of half sizes x and z; 0 when it starts outside
// and never comes in.
float RouteEnd(const vec3& origin, const vec3& way, float x, float z) {
    // An axis the direction has no part along never meets its wall; with neither the line runs
    // kFarthestCoordinate. Origin x -100, way (1, 0, 0) and half size 500 give 600.
    float end = kFarthestCoordinate;
    if (way.x != 0.0f)
        end = std::min(end, ((way.x > 0.0f ? x : -x) - origin.x) / way.x);
    if (way.z != 0.0f)
        end = std::min(end, ((way.z > 0.0f ? z : -z) - origin.z) / way.z);
    // A line heading away from the square from outside gives a negative distance, held to 0.
    return std::max(end, 0.0f);
}

}  // namespace

bool CVehicleAgent::IsOutsideWorld(const vec3& position, float radius) {
    float halfX = 0.0f, halfZ = 0.0f;
    if (!WorldSquare(Level(), &halfX, &halfZ))
        return false;
    // True unless the circle lies wholly inside the square; the negation makes a NaN position
    // count as outside. False without terrain.
    return !(position.x - radius >= -halfX && position.x + radius <= halfX &&
             position.z - radius >= -halfZ && position.z + radius <= halfZ);
}

bool CVehicleAgent::IsBeyondWorld(const vec3& position, float radius) {
    float halfX = 0.0f, halfZ = 0.0f;
    if (!WorldSquare(Level(), &halfX, &halfZ))
        return false;
    // True only when the circle lies wholly past one edge; a circle across an edge, or a NaN
    // position, gives false here.
    return position.x - radius > halfX || position.x + radius < -halfX ||
           position.z - radius > halfZ || position.z + radius < -halfZ;
}

void CVehicleAgent::SetRoute(const vec3& placement, float heading) {
    m_routeOrigin = vec3(placement.x, 0.0f, placement.z);
    m_routeDirection = DirectionOf(heading);
    // A non-finite origin or direction leaves no route, so CanBeAt falls back to the base test.
    m_hasRoute = IsFiniteVector(m_routeOrigin) && IsFiniteVector(m_routeDirection);
}

bool CVehicleAgent::CanBeAt(const vec3& position) const {
    float halfX = 0.0f, halfZ = 0.0f;
    if (!m_hasRoute || !WorldSquare(Level(), &halfX, &halfZ))
        return CMovableAgent::CanBeAt(position);
    // Height is not tied to the route, only bounded by kFarthestCoordinate.
    if (!IsFiniteVector(position) || std::fabs(position.y) > kFarthestCoordinate)
        return false;
    // Slack along the route grows with speed times kRouteLagSeconds, while the sideways test below
    // uses kRouteSlack alone.
    const float slack = kRouteSlack + std::max(GetSpeed(), 0.0f) * kRouteLagSeconds;
    const vec3 from(position.x - m_routeOrigin.x, 0.0f, position.z - m_routeOrigin.z);
    const float along = Vec3Dot(from, m_routeDirection);
    if (Vec3Length(from - m_routeDirection * along) > kRouteSlack)
        return false;
    // The square is grown by the overrun before the route's end is found; behind the origin the
    // run-up plus slack is allowed.
    const float overrun = std::max(RouteOverrun(), 0.0f);
    const float end = RouteEnd(m_routeOrigin, m_routeDirection, halfX + overrun, halfZ + overrun);
    return along >= -(std::max(RouteRunUp(), 0.0f) + slack) && along <= end + slack;
}

bool CVehicleAgent::InitVehicle(const CSerializable* initData, int isLocal) {
    if (!CMovableAgent::Init(initData, isLocal)) {
        LogGameError("*** Error while calling \"CMoveableAgent::Init\"!!!");
        return false;
    }
    // The route is chosen after the base init has taken the init data and before the body exists.
    ChooseRoute();
    if (!CreateBody(kBodySimpleMover, 0)) {
        LogGameError("*** Error while calling \"CMovableAgent::CreateBody\"!!!");
        return false;
    }
    // The status is set only after the body is created; a failed body returns false without it.
    SetOwnStatus(std::make_unique<CMovableStatus>());
    return true;
}

// The body stands where the vehicle's model stands (no height above its feet) and
// is free of the world's walls.
void CVehicleAgent::SetUpBody() {
    if (CFPSSimpleMover* mover = Mover()) {
        CFPSSimpleMoverParams& p = mover->Params();
        // Called on every movement update, so the speed limit follows the agent's current speed.
        p.SpeedLimit = GetSpeed();
        p.Friction = kBodyFriction;
        p.Acceleration = kBodyAcceleration;
        p.UseWorldWalls = 0;
        p.HeightOffset = 0.0f;
    }
}

void CVehicleAgent::FillBodyParameters(CFPSBody* body) {
    if (body && body->GetKind() == kBodySimpleMover) {
        CFPSSimpleMoverParams& p = static_cast<CFPSSimpleMover*>(body)->Params();
        // Height offset and walls are set before the base fills the remaining parameters.
        p.HeightOffset = 0.0f;
        p.UseWorldWalls = 0;
    }
    CMovableAgent::FillBodyParameters(body);
}

void CVehicleAgent::UpdateMovement() {
    SetUpBody();
    CMovableAgent::UpdateMovement();
}

void CVehicleAgent::DriveStep() {
    CFPSBody* body = GetBody();
    if (!body)
        return;
    // Inputs are cleared and set afresh each step, so the vehicle always drives full forward.
    body->ClearInputs();
    body->SetInput(kInputDrive, 1.0f);
    body->SetInput(kInputForward, 1.0f);
    const CAgentStatus* status = GetStatus();
    // A remote copy applies a received status only when it differs from the one last applied, then
    // keeps its own clone to compare with next time.
    if (!IsLocal() && status && (!m_applied || !m_applied->Equals(*status))) {
        ApplyStatus();
        m_applied = status->CloneStatus();
    }
    CMovableAgent::Update();
    TraceRoute();
}

namespace {

// Seconds of the machine's steady clock: the same reading in every process, where
// the engine's clock counts from each program's start.
double MachineSeconds() {
    const std::chrono::duration<double> since = std::chrono::steady_clock::now().time_since_epoch();
    return since.count();
}

// The vehicle's trace line of a place, in metres over the ground plane, at a time
// of the machine's clock.
void TraceVehicleLine(const CAgent& vehicle, const char* what, const vec3& at, double when) {
    // Coordinates are divided by 10 for metres: x 1234 is written as 123.4 m.
    if (CLog* log = GetGameLog())
        log->Debug("[trace] %s(%d.%d) %s %.1f, %.1f m, %.3f s", vehicle.GetName(),
                   vehicle.GetRef().id, vehicle.GetRef().index, what, double(at.x * 0.1f),
                   double(at.z * 0.1f), when);
}

bool TracesVehicles() {
    CLog* log = GetGameLog();
    // Tracing happens only while the game log has debug output on.
    return log && (log->GetOutputMode() & CLog::kOutDebug);
}

}  // namespace

void CVehicleAgent::TraceRoute() {
    const CFPSBody* body = GetBody();
    if (!body || m_tracedGone || !TracesVehicles())
        return;
    const vec3 at = body->GetPosition();
    const double now = MachineSeconds();
    // Only x and z count as movement.
    const bool moved = at.x != m_tracedPlace.x || at.z != m_tracedPlace.z;
    // A non-finite position is never traced; the first finite one is traced at once, later ones
    // only after moving and at least kTraceSeconds after the last line.
    if (!IsFiniteVector(at) || (m_traced && !(moved && now - m_tracedTime >= kTraceSeconds)))
        return;
    m_traced = true;
    m_tracedPlace = at;
    m_tracedTime = now;
    TraceVehicleLine(*this, "at", at, now);
}

void CVehicleAgent::TraceGone() {
    const CFPSBody* body = GetBody();
    if (!body || !m_traced || m_tracedGone || !TracesVehicles())
        return;
    // Marked before writing, so the gone line appears once and TraceRoute stops from then on, even
    // when the position is not finite.
    m_tracedGone = true;
    if (IsFiniteVector(body->GetPosition()))
        TraceVehicleLine(*this, "gone at", body->GetPosition(), MachineSeconds());
}

void CVehicleAgent::StartLoop(const char* file, int objectId) {
    CSndfx* sound = Sound();
    // Does nothing while a loop is playing or without sound.
    if (!sound || m_loop >= 0)
        return;
    tagPlaybackSettings loop;
    loop.loop = 1;
    m_loop = sound->Playback(sound->GetSoundId(file), &loop, objectId);
    // The sound object is kept so StopLoop stops the loop where it started; a failed playback
    // leaves m_loop negative, so a later call tries again.
    m_loopSound = m_loop >= 0 ? sound : nullptr;
}

void CVehicleAgent::StopLoop() {
    if (m_loopSound && m_loop >= 0)
        m_loopSound->StopPlayback(m_loop);
    // Reset either way, so a second call does nothing.
    m_loop = -1;
    m_loopSound = nullptr;
}

void CVehicleAgent::EndRun() {
    if (m_runOver)
        return;
    // Set before the host removes the agent, so a call during the removal returns at once.
    m_runOver = 1;
    if (CLevelAgentHost* host = GetLevelAgentHost())
        host->RemoveLocalAgent(*this);
}
