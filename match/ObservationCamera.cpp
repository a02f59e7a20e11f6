/*
 * Drives two cameras. CObservationCamera orbits a chosen animal, or a free point when it has none,
 * at a yaw, pitch and distance set by Action keys or driven by global smooth noise while
 * wandering. It keeps the camera above the terrain and hands the view to the engine. Targets come
 * from the local peer's animal agents, with deer preferred, and are re-chosen on a random 6 to 60
 * second timer. UpdateViewCamera sets the playback camera either in the viewed hunter's eyes or
 * beyond the nearest animal, looking back through it.
 */
#include "match/ObservationCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "agents/AgentKind.h"
#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "animals/AnimalAgent.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "world/PlayableLevel.h"
#include "world/TreeEvasionSystem.h"

namespace {

// Different offsets and scales sample separate parts of one shared noise table, so pitch, yaw,
// distance, sway and field of view move independently.
float ObservationNoise(float time, float offset, float scale) {
    return static_cast<float>(GetGlobalNoiseTable().Noise1(time * scale + offset));
}

CPlayableLevel* ObservationLevel(CHunterEngine& match) {
    return match.GetWorld() ? CPlayableLevel::Of(*match.GetWorld()) : nullptr;
}

// Without a world or level the ground is taken as height 0.
float ObservationGround(CHunterEngine& match, float x, float z) {
    CPlayableLevel* level = ObservationLevel(match);
    return level ? level->GetTerrainHeight(x, z, 0) : 0.0f;
}

// The animals of the match in the local peer's order.
std::vector<CAnimalAgent*> ObservationAnimals(CHunterEngine& match) {
    std::vector<CAnimalAgent*> animals;
    // Keeps only agents of animal kind that also cast to CAnimalAgent. The order follows the
    // peer's agent container, which StepTarget relies on for next and previous.
    if (CLocalPeer* peer = match.GetLocalPeer())
        for (const auto& entry : peer->GetAgents())
            if (entry.second && entry.second->GetType(2) == kAgentAnimal)
                if (auto* animal = dynamic_cast<CAnimalAgent*>(entry.second.get()))
                    animals.push_back(animal);
    return animals;
}

CAnimalAgent* FindObservedAnimal(CHunterEngine& match, const CObjectRef& ref) {
    CLocalPeer* peer = match.GetLocalPeer();
    // Null unless the reference is valid, the agent exists and it is of animal kind.
    CAgent* agent = peer && ref.IsValid() ? peer->FindAgent(ref) : nullptr;
    return agent && agent->GetType(2) == kAgentAnimal ? dynamic_cast<CAnimalAgent*>(agent)
                                                      : nullptr;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign, so -30 becomes 330 and 370 becomes 10.
    degrees = std::fmod(degrees, 360.0f);
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

}  // namespace

void CObservationCamera::PickTarget(CHunterEngine& match, bool preferred) {
    std::vector<CAnimalAgent*> animals = ObservationAnimals(match);
    // The deer are what an observer comes to see: they are the preferred targets.
    if (preferred)
        std::erase_if(animals, [](const CAnimalAgent* a) { return a->GetType(3) != kAgentDeer; });
    // With no candidates the target is cleared, and the orbit then falls back to the free point.
    if (animals.empty()) {
        m_target = CObjectRef();
        return;
    }
    const int pick = GetGlobalRandom().NextMod(static_cast<int32_t>(animals.size()));
    m_target = animals[static_cast<size_t>(pick)]->GetRef();
}

void CObservationCamera::StepTarget(CHunterEngine& match, int direction) {
    // Each step restarts the wander retarget timer at 6 to 60 seconds.
    m_retarget = GetGlobalRandom().NextFloat() * 54.0f + 6.0f;
    // A vanished target is replaced first, by a deer if there is one and otherwise by any animal,
    // so the step starts from a live animal.
    if (!FindObservedAnimal(match, m_target)) {
        PickTarget(match, true);
        if (!m_target.IsValid())
            PickTarget(match, false);
    }
    const std::vector<CAnimalAgent*> animals = ObservationAnimals(match);
    if (animals.empty())
        return;
    const int count = static_cast<int>(animals.size());
    int at = 0;
    // If the target is not in the list, the step starts from index 0.
    for (int i = 0; i < count; ++i)
        if (animals[static_cast<size_t>(i)]->GetRef() == m_target)
            at = i;
    // The double modulo wraps negative steps. At index 0 with direction -1 and 5 animals, (-1 % 5
    // + 5) % 5 gives 4.
    at = ((at + direction) % count + count) % count;
    m_target = animals[static_cast<size_t>(at)]->GetRef();
}

void CObservationCamera::Action(int action, CHunterEngine& match) {
    // The key rates are per second and scaled by the frame time: yaw 90 degrees, pitch 45 degrees
    // and distance 20 units a second.
    const float dt = match.GetFrameTime();
    switch (action) {
        case 0:
            m_wander = 1;
            m_retarget = GetGlobalRandom().NextFloat() * 54.0f + 6.0f;
            break;
        case 1:
            m_wander = 0;
            break;
        case 2:
            m_slowMotion = 1;
            break;
        case 3:
            m_slowMotion = 0;
            break;
        case 4:
            StepTarget(match, 1);
            break;
        case 5:
            StepTarget(match, -1);
            break;
        case 6:
            m_yaw = WrapDegrees(m_yaw - dt * 90.0f);
            break;
        case 7:
            m_yaw = WrapDegrees(m_yaw + dt * 90.0f);
            break;
        case 8:
            m_pitch = std::max(m_pitch - dt * 45.0f, kMinPitch);
            break;
        case 9:
            m_pitch = std::min(m_pitch + dt * 45.0f, kMaxPitch);
            break;
        case 10:
            m_distance = std::max(m_distance - dt * 20.0f, kMinDistance);
            break;
        case 11:
            m_distance = std::min(m_distance + dt * 20.0f, kMaxDistance);
            break;
        default:
            break;
    }
}

ObservationView CObservationCamera::Update(int manual, CHunterEngine& match,
                                           CEngineInterface* engine) {
    const float dt = match.GetFrameTime();
    // Wander replaces yaw, pitch and distance outright only when manual is nonzero as well. A
    // noise value of 0 gives yaw 180, pitch -7.5 and distance 25.5.
    if (m_wander && manual) {
        m_noiseTime += dt;
        m_yaw = 2.0f * ObservationNoise(m_noiseTime, 77.0f, 0.01f) * 720.0f + 180.0f;
        m_pitch = (ObservationNoise(m_noiseTime, 33.0f, 0.05f) + 0.5f) * 75.0f - 45.0f;
        m_distance = (ObservationNoise(m_noiseTime, 61.0f, 0.1f) + 0.5f) * 49.0f + 1.0f;
        m_retarget -= dt;
        if (m_retarget < 0.0f) {
            CRandom& random = GetGlobalRandom();
            m_retarget = random.NextFloat() * 54.0f + 6.0f;
            // About three retargets in ten take any animal, and the rest prefer a deer.
            if (random.NextFloat() <= 0.3f) {
                PickTarget(match, false);
            } else {
                PickTarget(match, true);
                if (!m_target.IsValid())
                    PickTarget(match, false);
            }
        }
    }
    // These defaults hold when there is no target: the free point at the absolute yaw and the
    // stored distance.
    vec3 focus = m_freePoint;
    float yaw = m_yaw, distance = m_distance;
    CAnimalAgent* animal = FindObservedAnimal(match, m_target);
    C3DObject* model = animal ? animal->GetObject() : nullptr;
    CFPSBody* body = animal ? animal->GetBody() : nullptr;
    // A target missing its agent, model or body is dropped, so later frames orbit the free point.
    if (animal == nullptr || model == nullptr || body == nullptr) {
        m_target = CObjectRef();
    } else {
        // The orbit's focus is the animal model's position; the orbit keeps
        // beyond the animal's size.
        const float size = model->GetBoundingRadius();
        focus = model->GetPosition();
        // The yaw is relative to the animal's heading, so the orbit turns with it.
        yaw = body->GetHeading() + m_yaw;
        distance = std::max(m_distance, size + 1.0f);
        // The pushed-out distance is written back, so the distance keys start from it.
        m_distance = distance;
    }
    // The watched animal is the match's debug agent: the debug aids (its path,
    // with the TestAnimalPathBuilding tweak) show what it does.
    match.SetDebugAgent(m_target);
    vec3 direction;
    AnglesToVector(m_pitch, yaw, &direction);
    ObservationView view;
    CreateUVNFromVector(&view.orientation, direction);
    // The camera sits distance units back along the view direction, looking at the focus.
    view.position = focus - view.orientation.n * distance;
    // Whatever steers it, the camera never sinks into the ground: raised, it
    // looks at the focus again.
    const float floor =
        ObservationGround(match, view.position.x, view.position.z) + kGroundClearance;
    if (view.position.y < floor) {
        view.position.y = floor;
        vec3 aim;
        // The aim is changed only when Vec3Direction returns a positive value. Otherwise the
        // earlier orientation stays.
        if (Vec3Direction(view.position, focus, &aim) > 0.0f)
            CreateUVNFromVector(&view.orientation, aim);
    }
    // With manual zero a small noise-driven rotation is multiplied in, and the field of view
    // drifts around 65. A noise of 0.25 gives 67.5 degrees.
    if (!manual) {
        vec3 swayDirection;
        AnglesToVector(2.0f * 2.0f * ObservationNoise(m_noiseTime, 11.0f, 0.2f),
                       2.0f * 2.0f * ObservationNoise(m_noiseTime, 55.0f, 0.2f), &swayDirection);
        mat3 sway;
        CreateUVNFromVector(&sway, swayDirection);
        MatrixMul(&view.orientation, mat3(view.orientation), sway);
        view.fov = 2.0f * ObservationNoise(m_noiseTime, 3.0f, 0.1f) * 5.0f + 65.0f;
    } else {
        view.fov = 70.0f;
    }
    // The ground height is passed so the trace can log the camera's height above it.
    Trace(view, floor - kGroundClearance, dt);
    if (engine) {
        engine->SetCameraPosition(view.position);
        engine->SetCameraOrientation(view.orientation);
        engine->SetCameraFOV(view.fov);
    }
    return view;
}

// Logs nothing without a game log. A target change is logged at once, while the position is logged
// at most once a second as m_traceTime counts down.
void CObservationCamera::Trace(const ObservationView& view, float ground, float dt) {
    CLog* log = GetGameLog();
    if (log == nullptr)
        return;
    if (!(m_tracedTarget == m_target)) {
        m_tracedTarget = m_target;
        log->Debug("[trace] Observation target %d.%d", m_target.id, m_target.index);
    }
    m_traceTime -= dt;
    if (m_traceTime > 0.0f)
        return;
    m_traceTime = 1.0f;
    log->Debug(
        "[trace] Observation camera at %.2f %.2f %.2f, %.2f above the ground, pitch %.1f, distance "
        "%.1f",
        view.position.x, view.position.y, view.position.z, view.position.y - ground, m_pitch,
        m_distance);
}

// Picks a target, deer first, then looks for a free point for the orbit. Without a level the free
// point is left as it was.
void CObservationCamera::Reset(CHunterEngine& match) {
    m_wander = 1;
    m_slowMotion = 0;
    m_retarget = -1.0f;
    PickTarget(match, true);
    if (!m_target.IsValid())
        PickTarget(match, false);
    CPlayableLevel* level = ObservationLevel(match);
    if (level == nullptr)
        return;
    float gap = level->GetResource().GetWorldCollisionGap();
    if (const CGlobalsResource* globals =
            match.GetDatabase() ? dynamic_cast<const CGlobalsResource*>(
                                      match.GetDatabase()->GetFirstOfKind(kProfileGlobals))
                                : nullptr)
        gap = std::max(gap, globals->GetLevelValue(CGlobalsResource::kMinWorldCollisionGap));
    // With world limits of 500 and a gap of 2, the margin is 20 and x is drawn in -480..480.
    const float margin = 10.0f * gap;
    const float w = level->GetWorldLimitX(), d = level->GetWorldLimitZ();
    CRandom& random = GetGlobalRandom();
    CTreeEvasionSystem* evasion = level->GetTreeEvasionSystem();
    // Up to 200 random points 15 units above the terrain are tried. The first that the tree
    // evasion query reports clear, or any point when there is no evasion system, is kept. If all
    // fail, the last one drawn is kept.
    for (int i = 0; i < 200; ++i) {
        const float x = random.NextFloat() * ((w - margin) - (margin - w)) + (margin - w);
        const float z = random.NextFloat() * ((d - margin) - (margin - d)) + (margin - d);
        m_freePoint = vec3(x, level->GetTerrainHeight(x, z, 0) + 15.0f, z);
        if (evasion == nullptr || evasion->Query(m_freePoint, 15.0f, 1, 1, 0) == 0)
            break;
    }
}

// Returns false only when the viewer is not a hunter. Every other path sets the engine camera and
// returns true.
bool UpdateViewCamera(CAgent& viewer, int playbackView, CHunterEngine& match,
                      CEngineInterface& engine) {
    auto* hunter = dynamic_cast<CHunterAgent*>(&viewer);
    if (hunter == nullptr)
        return false;
    CFPSBody* viewerBody = hunter->GetBody();
    const auto eyeView = [&]() {
        engine.SetCameraPosition(hunter->GetViewPosition());
        engine.SetCameraOrientation(hunter->GetViewFrame());
        engine.SetCameraFOV(hunter->GetViewFov());
        return true;
    };
    // Every view except 4 uses its number as the hunter camera's mode and shows the eye view.
    if (playbackView != 4) {
        hunter->Camera().SetMode(playbackView);
        return eyeView();
    }
    CAnimalAgent* nearest = nullptr;
    // Starts at the largest float, so any animal with a body beats it. With no viewer body nothing
    // is chosen.
    float best = 3.4028235e38f;
    for (CAnimalAgent* animal : ObservationAnimals(match)) {
        CFPSBody* body = animal->GetBody();
        if (body == nullptr || viewerBody == nullptr)
            continue;
        const float d2 = Vec3DistanceSquared(body->GetPosition(), viewerBody->GetPosition());
        if (d2 < best) {
            best = d2;
            nearest = animal;
        }
    }
    CPlayableLevel* level = ObservationLevel(match);
    const float viewDistance = level ? level->GetFrustumDistance() : 0.0f;
    C3DObject* model = nearest ? nearest->GetObject() : nullptr;
    hunter->Camera().SetMode(1);
    // With no animal in reach, or one at or beyond 0.75 of the frustum distance, view 4 falls back
    // to the eye view, in mode 1.
    if (model == nullptr || std::sqrt(best) >= 0.75f * viewDistance)
        return eyeView();
    const float size = model->GetBoundingRadius();
    vec3 p = model->GetPosition();
    p.y += size * 0.5f;
    vec3 toViewer;
    Vec3Direction(p, viewerBody->GetPosition(), &toViewer);
    mat3 orientation;
    CreateUVNFromVector(&orientation, toViewer);
    // The orientation faces the viewer from the animal's mid-height, and stepping back along it by
    // the animal's size plus 15 puts the camera on the far side of the animal from the viewer,
    // looking through it.
    vec3 camera = p - orientation.n * (size + 15.0f);
    // The camera is kept at least 1 unit above the terrain and is not re-aimed.
    camera.y = std::max(camera.y, ObservationGround(match, camera.x, camera.z) + 1.0f);
    engine.SetCameraPosition(camera);
    engine.SetCameraOrientation(orientation);
    engine.SetCameraFOV(70.0f);
    return true;
}
