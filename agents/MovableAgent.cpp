/*
 * Implements the movable agent around a body that the physics world owns. The agent keeps only the
 * body's id and finds the pointer again through GetBody whenever the world's removal count
 * changes. CreateBody sets a new body on the ground at the creation data's X and Z and registers
 * it, optionally with a ground-cover bender at its feet. Each Update steps the body with clamped
 * inputs, moves the bender and, on the local copy, points the eye along the body. FillStatus and
 * ApplyStatus copy position, velocity and heading between body and status record, and
 * HasStatusChanged thins updates for peers that see neither the old nor the new place.
 */
#include "agents/MovableAgent.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/FPSPhysics.h"
#include "agents/PeerView.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"

namespace {

// How long a splash effect stays in the scene before it releases itself.
constexpr float kSplashSeconds = 2.0f;

// Releases the object it rides on once its time has run out.
class CTimedRelease : public CObjectBehaviorBase {
public:
    // The world is held by reference, so it has to outlive the object this behavior rides on.
    CTimedRelease(CWorldServices& world, float seconds) : m_world(world), m_left(seconds) {}
    // Counts the frame time down and returns 1 while time is left or there is no owner; at 2
    // seconds and 0.016 s frames the owner is released by id after about 125 frames, and the call
    // returns 0.
    int Update(float frameSeconds) override {
        m_left -= frameSeconds;
        if (m_left > 0.0f || !GetOwner())
            return 1;
        m_world.ReleaseObject(GetOwner()->GetId());
        return 0;
    }

private:
    CWorldServices& m_world;
    float m_left;
};

CLevel* MovableLevelObject() {
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    return level ? level->GetLevelObject() : nullptr;
}

// Answers 0 without a level, or when either coordinate is NaN or infinite, so such a value is
// never passed to the terrain lookup.
float TerrainHeight(float x, float z) {
    CLevel* level = MovableLevelObject();
    return level && std::isfinite(x) && std::isfinite(z) ? level->GetTerrainHeight(x, z, 0)
                                                         : 0.0f;
}

}  // namespace

CMovableAgent::CMovableAgent(CLocalPeer* peer) : CAgent(peer) {}

CMovableAgent::~CMovableAgent() {
    // Called by name: a virtual call in a destructor would not reach a subclass anyway. A second
    // run after an earlier Done removes no body or bender, because RemoveBody and RemoveBender
    // leave the ids at -1.
    CMovableAgent::Done();
}

float CMovableAgent::FrameTime() const {
    CAgentContext* context = GetAgentContext();
    // Without a context the frame time is 0, so body steps and the splash timer stand still.
    return context ? context->GetFrameTime() : 0.0f;
}

// Asked many times a frame (by every connection too): the body found last is
// answered until a body of the world is destroyed.
CFPSBody* CMovableAgent::GetBody() const {
    if (!m_physics)
        return nullptr;
    // Example: the body was found at removal count 4; another body is destroyed and the count
    // becomes 5, so the next call looks the id up again, and gets null if the destroyed body was
    // this one.
    if (!m_body || m_bodyRemovals != m_physics->GetRemovalCount()) {
        m_body = m_physics->FindBody(m_bodyId);
        m_bodyRemovals = m_physics->GetRemovalCount();
    }
    return m_body;
}

int CMovableAgent::Init(const CSerializable* initData, int isLocal) {
    // Creation data that is not a CMovableInitData is refused before CAgent::Init sees it; both
    // failures log the same message.
    if (!dynamic_cast<const CMovableInitData*>(initData) || !CAgent::Init(initData, isLocal)) {
        LogGameError("*** Error while calling \"CAgent::Init\"!!!");
        return 0;
    }
    CAgentContext* context = GetAgentContext();
    if (!context || !context->GetMatchAgent()) {
        LogGameError("*** Match agent not found!!!");
        return 0;
    }
    return 1;
}

bool CMovableAgent::CreateBody(int bodyKind, int registerBender) {
    CAgentContext* context = GetAgentContext();
    CLevelServices* level = context ? context->GetLevel() : nullptr;
    if (!level) {
        LogGameError("*** Level resource not found!!!");
        return false;
    }
    CFPSPhysics* physics = context->GetPhysics();
    if (!physics) {
        LogGameError("*** Physics world not found!!!");
        return false;
    }
    // Any earlier body and bender go first, so a second call replaces them. If the new body then
    // fails, the agent is left with none.
    RemoveBody();
    RemoveBender();
    std::unique_ptr<CFPSBody> body = CreateFPSBody(bodyKind, physics);
    if (!body) {
        LogGameError("*** Not enough memory to create \"CFPSBody\"!!!");
        return false;
    }
    FillBodyParameters(body.get());
    // Feet and radius are read now: once the body is moved into the physics world, the local
    // pointer is empty.
    const vec3 feet = body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f);
    const float radius = body->GetRadius();
    const int id = physics->AddNewBody(std::move(body));
    if (id < 0) {
        LogGameError("*** Error while calling \"CFPSPhysics::AddNewBody\"!!!");
        return false;
    }
    // Physics and id are stored only on success; m_body is cleared so that GetBody looks the new
    // id up.
    m_physics = physics;
    m_bodyId = id;
    m_body = nullptr;
    if (registerBender)
        m_benderId = level->AddDynamicObjectBender(feet, radius);
    return true;
}

void CMovableAgent::FillBodyParameters(CFPSBody* body) {
    if (!body)
        return;
    // Relies on the body's height offset being set already. Without movable creation data the body
    // starts at X 0, Z 0, heading 0. The height is ground plus offset: ground 12.5 and offset 1.7
    // give 14.2, with the feet on the ground.
    body->SetRemote(IsLocal() ? 0 : 1);
    const auto* start = dynamic_cast<const CMovableInitData*>(GetInitData());
    const float x = start ? start->X : 0.0f;
    const float z = start ? start->Z : 0.0f;
    const float heading = start ? start->Heading : 0.0f;
    body->SetPosition(vec3(x, TerrainHeight(x, z) + body->GetHeightOffset(), z));
    body->SetHeading(heading);
}

CSerializable* CMovableAgent::FillInitData() {
    auto* start = dynamic_cast<CMovableInitData*>(GetInitData());
    // Without a body the creation data keeps its old values; the height is never stored because
    // FillBodyParameters takes it from the ground.
    if (CFPSBody* body = GetBody(); start && body) {
        start->X = body->GetPosition().x;
        start->Z = body->GetPosition().z;
        start->Heading = body->GetHeading();
    }
    return GetInitData();
}

CMovableStatus* CMovableAgent::MovableStatus() {
    CAgentStatus* own = GetStatus();
    // The record is the agent's own and not const: AsMovable answers it as const
    // only because the peers ask it of records they may not change.
    return own ? const_cast<CMovableStatus*>(own->AsMovable()) : nullptr;
}

void CMovableAgent::FillStatus() {
    auto* status = MovableStatus();
    CFPSBody* body = GetBody();
    // Does nothing without a movable status or a body; ApplyStatus below is the exact reverse
    // copy.
    if (!status || !body)
        return;
    status->Position = body->GetPosition();
    status->Velocity = body->GetVelocity();
    status->Heading = body->GetHeading();
}

void CMovableAgent::ApplyStatus() {
    auto* status = MovableStatus();
    CFPSBody* body = GetBody();
    if (!status || !body)
        return;
    body->SetPosition(status->Position);
    body->SetVelocity(status->Velocity);
    body->SetHeading(status->Heading);
}

void CMovableAgent::UpdateMovement() {
    CFPSBody* body = GetBody();
    if (!body)
        return;
    // Every input but turn and pitch is held in 0..1: 1.4 becomes 1, -0.3 becomes 0, and NaN fails
    // the test and becomes 0. Turn and pitch keep their sign.
    for (int i = 0; i < kInputCount; ++i) {
        if (i == kInputTurn || i == kInputPitch)
            continue;
        const float v = body->GetInput(i);
        body->SetInput(i, v >= 0.0f ? std::min(v, 1.0f) : 0.0f);
    }
    body->Step(FrameTime());
    if (m_benderId >= 0) {
        CAgentContext* context = GetAgentContext();
        if (CLevelServices* level = context ? context->GetLevel() : nullptr)
            level->MoveDynamicObjectBender(
                m_benderId, body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f),
                body->GetRadius());
    }
    // Read after the step; SplashInWater uses it to choose the length of the splash timer.
    m_bodySpeedValue = body->GetSpeed();
}

void CMovableAgent::Update() {
    UpdateMovement();
    // Every copy steps its body; only the local one moves its eye.
    if (IsLocal())
        UpdateBody();
}

void CMovableAgent::UpdateBody() {
    CFPSBody* body = GetBody();
    if (!body)
        return;
    m_viewPosition = body->GetPosition();
    // The frame comes from pitch and the negated heading with no roll, and the field of view is
    // reset to the default on each call.
    AnglesDegToUVN(body->GetPitch(), -body->GetHeading(), 0.0f, &m_viewFrame);
    m_viewFov = kDefaultFov;
}

void CMovableAgent::UpdateVisibility() {
    // The last answer is kept first, so the pair shows entering or leaving view; every early
    // return leaves m_isVisible at 0, including on a dedicated server.
    m_wasVisible = m_isVisible;
    m_isVisible = 0;
    CAgentContext* context = GetAgentContext();
    CFPSBody* body = GetBody();
    CWorldServices* world = context ? context->GetWorldServices() : nullptr;
    if (!body || !world || context->GetRunMode() == RunModeDedicated)
        return;
    // A view that sees nothing (the level's view distance 0, no field of view, no
    // viewport) sees no agent.
    CLevelServices* level = context->GetLevel();
    const CCamera& camera = world->GetCamera();
    if (!level || !(level->GetFrustumDistance() > 0.0f) || !(camera.GetFOV() > 0.0f) ||
        !(camera.GetViewportWidth() > 0.0f) || !(camera.GetViewportHeight() > 0.0f))
        return;
    // The body's radius is widened by 20, so a body just outside the view still counts as visible.
    m_isVisible = world->IsSphereInView(body->GetPosition(), body->GetRadius() + 20.0f) ? 1 : 0;
}

const CMovableAgent::ComparisonFacts& CMovableAgent::FactsFor(const CAgentStatus& previous) {
    // A new comparison run, or no run, rereads the agent's side and clears beforeOf, which forces
    // the record side to be read again below.
    if (!IsComparing() || m_facts.run != ComparisonRun()) {
        const CAgentStatus* own = GetStatus();
        const CFPSBody* body = GetBody();
        m_facts.run = ComparisonRun();
        m_facts.status = own ? own->AsMovable() : nullptr;
        m_facts.radius = (body ? body->GetRadius() : 0.0f) + 10.0f;
        m_facts.beforeOf = nullptr;
    }
    if (m_facts.beforeOf != &previous || !IsComparing()) {
        m_facts.beforeOf = &previous;
        m_facts.before = previous.AsMovable();
    }
    return m_facts;
}

int CMovableAgent::HasStatusChanged(CPeerView* peer, const CAgentStatus* previous) {
    // Example: frustum 500 and viewer distance 400 give d = 0.4 and a chance of 0.1 - 0.036 =
    // 0.064; at distance 1000 or more the chance is 1 percent. Without a peer, a previous record,
    // movable parts on both records or when either place is relevant, the agent rule decides.
    const ComparisonFacts* facts = previous && peer ? &FactsFor(*previous) : nullptr;
    if (facts && facts->status && facts->before) {
        const CMovableStatus* status = facts->status;
        const CMovableStatus* before = facts->before;
        const float radius = facts->radius;
        if (!peer->IsSphereRelevant(status->Position, radius) &&
            !peer->IsSphereRelevant(before->Position, radius)) {
            CAgentContext* context = GetAgentContext();
            CLevelServices* level = context ? context->GetLevel() : nullptr;
            const float frustum = level ? level->GetFrustumDistance() : 0.0f;
            // Without a view distance (or a distance that is not a number) the agent
            // counts as the farthest.
            float f = 1.0f;
            if (frustum > 0.0f) {
                const float d = peer->GetViewerDistance(status->Position) / (2.0f * frustum);
                // A NaN distance fails this self-comparison, so f stays at 1.
                if (d == d)
                    f = std::clamp(d, 0.0f, 1.0f);
            }
            CRandom* own = peer->GetPeerRandom();
            // The peer's own generator is used when it has one, so this draw leaves the program's
            // generator untouched.
            return (own ? *own : GetGlobalRandom()).NextFloat() < 0.1f - 0.09f * f ? 1 : 0;
        }
    }
    return CAgent::HasStatusChanged(peer, previous);
}

float CMovableAgent::GetSightRadius() const {
    CFPSBody* body = GetBody();
    // Radius 0.5 gives 0.05; 0 without a body.
    return body ? body->GetRadius() * 0.1f : 0.0f;
}

bool CMovableAgent::CanBeAt(const vec3& position) const {
    return IsInsideWorld(position);
}

void CMovableAgent::RemoveBody() {
    if (m_physics)
        m_physics->RemoveBody(m_bodyId);
    // Leaves the no-body state (no physics, id -1), so a repeated call removes nothing and GetBody
    // answers null.
    m_physics = nullptr;
    m_bodyId = -1;
    m_body = nullptr;
}

void CMovableAgent::RemoveBender() {
    if (m_benderId >= 0) {
        CAgentContext* context = GetAgentContext();
        if (CLevelServices* level = context ? context->GetLevel() : nullptr)
            level->RemoveDynamicObjectBender(m_benderId);
    }
    // The id is reset even when no level was left to remove the bender from.
    m_benderId = -1;
}

void CMovableAgent::Done() {
    RemoveBody();
    RemoveBender();
    CAgent::Done();
}

void CMovableAgent::PlaySoundAt(int sound, const vec3& position, float loudness) {
    CAgentContext* context = GetAgentContext();
    CSoundEvent event;
    event.Sound = sound;
    event.Loudness = loudness;
    event.Position = position;
    // The time is 0 without a context; nothing in this file takes entries out of the list.
    event.Time = context ? context->GetMatchSeconds() : 0.0f;
    m_emittedSounds.push_back(event);
}

void CMovableAgent::PredictPosition(vec3* out, float seconds) const {
    CFPSBody* body = GetBody();
    // Straight-line only: position (10,0,5), velocity (2,0,0) and 1.5 s give (13,0,5). Without a
    // body, out is left untouched.
    if (out && body)
        *out = body->GetPosition() + body->GetVelocity() * seconds;
}

void CMovableAgent::SplashInWater(int force, int withParticles, const vec3* position) {
    // A forced splash neither waits for nor restarts the timer.
    if (!force) {
        m_splashTimer -= FrameTime();
        if (m_splashTimer > 0.0f)
            return;
        const float r = GetGlobalRandom().NextFloat();
        // A slow body (speed below 1) waits between 0 and 1 s, a faster one between 0.1 and 0.3 s;
        // with a draw of 0.75 that is 0.75 s or 0.25 s.
        m_splashTimer = m_bodySpeedValue < 1.0f ? (2.0f * r - 1.0f) * 0.5f + 0.5f
                                                : (2.0f * r - 1.0f) * 0.1f + 0.2f;
    }
    CFPSBody* body = GetBody();
    if (!position && !body)
        return;
    vec3 point = position ? *position
                          : body->GetPosition() - vec3(0.0f, body->GetHeightOffset(), 0.0f);
    CLevel* level = MovableLevelObject();
    CAgentContext* context = GetAgentContext();
    CWorldServices* world = context ? context->GetWorldServices() : nullptr;
    if (!level || !level->GetTerrain() || !world || !IsFiniteVector(point))
        return;
    if (force)
        point.y = level->GetTerrainHeight(point.x, point.z, 0) + 0.1f;
    // A negative answer means no water at the point, so nothing splashes.
    if (level->GetTerrain()->GetWaterAt(point, 0.0f) < 0)
        return;
    point.y = level->GetTerrain()->GetWaterSurface(point.x, point.z) + 0.1f;
    mat3 frame;
    AnglesDegToUVN(0.0f, GetGlobalRandom().NextFloat() * 360.0f, 0.0f, &frame);
    // A splash is only seen: a dedicated server draws the same numbers and makes
    // no objects nobody would look at.
    if (context->GetRunMode() == RunModeDedicated)
        return;
    // The model always, the particles only with withParticles; each object found is handed a
    // behavior that releases it after kSplashSeconds.
    for (const char* file : {kSplashModel, withParticles ? kSplashParticles : nullptr}) {
        if (!file)
            continue;
        const int id = world->CreateObject(file, point, frame);
        if (C3DObject* object = world->GetObject(id))
            object->SetBehavior(new CTimedRelease(*world, kSplashSeconds));
    }
}
