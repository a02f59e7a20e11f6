/*
 * Runs a car agent. Init seeds the generator with the creation data's Index, sets up the vehicle
 * and then makes the car's world object. CreateObject needs m_model chosen by ChooseRoute and
 * fails while it is still -1. CreateObject also fits the mover's radius to the car's length and,
 * on the local copy, backs the body off for its run-up. Each Update drives one step, sets the car
 * on the ground, and ends the run on the local copy once the body leaves the world. Done releases
 * the sound and the object before the movable agent's Done.
 */
#include "world/CarAgent.h"

#include <cmath>

#include "agents/AgentInitData.h"
#include "agents/FPSBody.h"
#include "agents/FPSSimpleMover.h"
#include "common/ProgramContext.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"
#include "world/HitMarksBehavior.h"
#include "world/PlayableLevel.h"

CCarAgent::CCarAgent(CLocalPeer* peer) : CVehicleAgent(peer) {}

CCarAgent::~CCarAgent() {
    CCarAgent::Done();
}

float CCarAgent::GetSpeed() const {
    CPlayableLevel* level = Level();
    const CGlobalsResource* g = level ? level->GetContext().globals : nullptr;
    // The globals' car velocity, a km/h value, is turned into units by kKmhToUnits. The result is
    // 0 without a level or globals.
    return g ? g->GetLevelValue(CGlobalsResource::kCarsVelocity) * kKmhToUnits : 0.0f;
}

C3DObject* CCarAgent::GetObject() const {
    return m_world && m_object >= 0 ? m_world->GetObject(m_object) : nullptr;
}

int CCarAgent::Init(const CSerializable* initData, int isLocal) {
    const auto* data = dynamic_cast<const CIndexedInitData*>(initData);
    // The same Index gives the same seed, so the same model and road are drawn on every copy.
    // Without indexed data the seed is 0.
    m_random.SetSeed(data ? data->Index : 0);
    // CreateObject refuses a negative model, so the car can only be made once ChooseRoute has
    // picked one.
    m_model = -1;
    if (!InitVehicle(initData, isLocal))
        return 0;
    if (!CreateObject()) {
        if (CLog* log = GetGameLog())
            log->Error("*** Could not create car object \"CCarAgent::CreateObject\"!!!");
        return 0;
    }
    return 1;
}

void CCarAgent::ChooseRoute() {
    CPlayableLevel* level = Level();
    if (!level)
        return;
    const std::vector<CCarPlacement>& cars = level->GetCars();
    const int32_t count = int32_t(cars.size());
    // Model and road are two separate draws in this order, so they can fall on the same placement
    // or on different ones. With 3 placements, model 2 on road 0 is possible.
    const int model = m_random.NextMod(count);
    const int road = m_random.NextMod(count);
    if (cars.empty())
        return;
    m_model = model;
    SetRoute(cars[size_t(road)].position, HeadingOf(cars[size_t(road)].orientation));
    CMovableInitData* start = Start();
    // Only the local copy writes the road's start into its creation data.
    if (IsLocal() && start) {
        start->X = cars[size_t(road)].position.x;
        start->Z = cars[size_t(road)].position.z;
        start->Heading = HeadingOf(cars[size_t(road)].orientation);
    }
}

bool CCarAgent::CreateObject() {
    CPlayableLevel* level = Level();
    m_world = World();
    if (!level || !m_world)
        return false;
    bool valid = m_model >= 0;
    // Every placement must name a model, not just the one this car wears.
    for (const CCarPlacement& car : level->GetCars()) valid = valid && !car.model.empty();
    if (!valid) {
        if (CLog* log = GetGameLog())
            log->Error("*** Level \"%s\" must have all valid cars as linked objects!",
                       level->GetResource().GetName());
        return false;
    }
    const std::string& model = level->GetCars()[size_t(m_model)].model;
    m_object = m_world->CreateObject(model.c_str(), vec3(), mat3());
    C3DObject* car = GetObject();
    CFPSBody* body = GetBody();
    if (!car || !body) {
        if (CLog* log = GetGameLog())
            log->Error("*** Could not create car object \"%s\"!!!", model.c_str());
        m_object = -1;
        return false;
    }
    AttachHitMarksBehavior(*m_world, car, -1);
    const float length = LengthOf(car);
    if (CFPSSimpleMover* mover = Mover())
        mover->Params().Radius = 0.5f * length;
    if (IsLocal()) {
        // The run-up before the road's place, shortened so that it starts in the level.
        const vec3 back = DirectionOf(body->GetHeading()) * -length;
        float run = kRunUp;
        // The run-up backs off in steps of 0.5 lengths until the start lies inside the world. If 6
        // and 5.5 lengths back are outside but 5 is inside, the car starts 5 lengths back. A run
        // of 0 keeps the road's own place.
        while (run > 0.0f && IsOutsideWorld(body->GetPosition() + back * run, body->GetRadius()))
            run -= 0.5f;
        body->SetPosition(body->GetPosition() + back * std::fmax(run, 0.0f));
        FillInitData();
    }
    FollowGround();
    StartLoop(kLoopSound, m_object);
    return true;
}

float CCarAgent::RouteRunUp() const {
    // A car 4 long has a run-up of 24.
    return kRunUp * LengthOf(GetObject());
}

// The car's run is over as soon as it pokes out of the terrain square.
float CCarAgent::RouteOverrun() const {
    return LengthOf(GetObject());
}

void CCarAgent::FollowGround() {
    CFPSBody* body = GetBody();
    C3DObject* car = GetObject();
    CPlayableLevel* level = Level();
    if (!body || !car || !level)
        return;
    vec3 p = body->GetPosition();
    const float height = body->GetHeightOffset();
    float ground = 0.0f;
    vec3 up(0.0f, 1.0f, 0.0f);
    // A ray cast down from the body, as long as its height offset plus kGroundReach, gives the
    // ground height and normal. When the ray misses, the terrain's height and normal at the same
    // x, z are used.
    if (!body->RayTest(p, vec3(0.0f, -1.0f, 0.0f), height + kGroundReach, &ground, &up)) {
        ground = level->GetTerrainHeight(p.x, p.z, 0);
        if (const CTerrain* terrain = level->GetTerrain())
            terrain->GetHeightAndNormal(p.x, p.z, &up);
    }
    p.y = ground + height;
    body->SetPosition(p);
    car->SetPosition(body->GetPosition());
    // The car stands on the ground along its heading.
    mat3 frame;
    frame.v = Vec3Normalize(up);
    // u is the side axis, from up crossed with the heading, and n is rebuilt from u and v so the
    // frame stays square on a slope. When the heading lies along up, u is zero and the old
    // orientation is kept.
    frame.u = Vec3Normalize(Vec3Cross(frame.v, DirectionOf(body->GetHeading())));
    frame.n = Vec3Cross(frame.u, frame.v);
    if (IsFiniteVector(frame.u) && frame.u != vec3())
        car->SetOrientation(frame);
}

void CCarAgent::Done() {
    // The destructor calls this too. Setting m_object to -1 makes a second call release no object.
    TraceGone();
    StopLoop();
    if (m_world && m_object >= 0)
        m_world->ReleaseObject(m_object);
    m_object = -1;
    CMovableAgent::Done();
}

void CCarAgent::Update() {
    DriveStep();
    FollowGround();
    CFPSBody* body = GetBody();
    // Only the local copy ends the run.
    if (IsLocal() && body && IsOutsideWorld(body->GetPosition(), body->GetRadius()))
        EndRun();
}
