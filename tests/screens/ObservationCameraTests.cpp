// The wildlife observation camera and the playback viewer's camera in the real
// match controller, over the sample level and its real animals: the keys' ranges,
// the ground under the camera, the next and previous animal, the free point when
// there are none; the viewer's eye and the view beyond the nearest animal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "agents/FPSBody.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "animals/AnimalAgent.h"
#include "engine/EngineInterface.h"
#include "engine/world/SceneObject.h"
#include "match/ObservationCamera.h"
#include "support/MatchFixture.h"
#include "tests/agents/HunterFixture.h"
#include "world/PlayableLevel.h"

namespace {

class ObservationCameraTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The program's own agents, not the fixture's stand-ins.
        for (int kind : {kAgentDeer, kAgentBird, kAgentDuck, kAgentFish, kAgentHunter})
            makeInstead[kind] = [kind] { return CreateAgent(kind); };
    }
    void StartWatching() {
        ObservationRulesBlock rules;
        rules.SetText(kParamLocation, kKansas);
        ASSERT_EQ(m_match->StartObservation(rules, &listener, nullptr), 1)
            << (Errors().empty() ? "" : Errors().back());
        ASSERT_FALSE(Animals().empty());
        // A frame of a tenth of a second: the keys' steps are the frame's time.
        m_match->Update(0.1f);
        ASSERT_FLOAT_EQ(m_match->GetFrameTime(), 0.1f);
    }
    std::vector<CAnimalAgent*> Animals() {
        std::vector<CAnimalAgent*> out;
        for (const auto& [ref, agent] : Peer().GetAgents())
            if (auto* animal = dynamic_cast<CAnimalAgent*>(agent.get()))
                out.push_back(animal);
        return out;
    }
    CAnimalAgent* Target(const CObservationCamera& camera) {
        return dynamic_cast<CAnimalAgent*>(Peer().FindAgent(camera.GetTarget()));
    }
    float Ground(const vec3& at) {
        return CPlayableLevel::Of(*m_match->GetWorld())->GetTerrainHeight(at.x, at.z, 0);
    }
    CEngineInterface& Engine() { return *m_engine->GetServices()->engine; }
    // The size of an animal's sample model and the height of its middle above its
    // feet (half its size), the point the playback's view 4 looks through: world
    // units, ten a metre, worked out once from the sample models (an animal's own scale does
    // not count). A model the table does not know fails the test.
    struct ModelSize {
        float size = 0.0f, middle = 0.0f;
    };
    static ModelSize SampleSize(const CAnimalAgent& animal) {
        static const std::map<std::string, ModelSize> kSizes = {
            {"Buck.j3d", {22.704f, 11.352f}},   {"Doe.j3d", {20.640f, 10.320f}},
            {"Fawn.j3d", {12.384f, 6.192f}},    {"Mallard.j3d", {5.156f, 2.578f}},
            {"Osprey.j3d", {7.365f, 3.683f}},   {"Trout.j3d", {3.219f, 1.609f}}};
        const std::string file = animal.GetObject()->GetName();
        const auto it = kSizes.find(file.substr(file.find_last_of("\\/") + 1));
        EXPECT_NE(it, kSizes.end()) << file;
        return it == kSizes.end() ? ModelSize{} : it->second;
    }
    static vec3 Middle(CAnimalAgent& animal) {
        return animal.GetObject()->GetPosition() + vec3(0.0f, SampleSize(animal).middle, 0.0f);
    }
};

TEST_F(ObservationCameraTest, TheKeysStopAtTheirEndsAndTheCameraStaysAboveTheGround) {
    StartWatching();
    CObservationCamera camera;
    camera.Reset(*m_match);
    EXPECT_EQ(camera.GetWander(), 1);
    EXPECT_EQ(camera.GetSlowMotion(), 0);
    // Deer are the preferred targets.
    ASSERT_NE(Target(camera), nullptr);
    EXPECT_EQ(Target(camera)->GetType(3), kAgentDeer);
    // The start pitch lies inside the keys' range.
    EXPECT_GE(camera.GetPitch(), CObservationCamera::kMinPitch);
    EXPECT_LE(camera.GetPitch(), CObservationCamera::kMaxPitch);

    camera.Action(1, *m_match);  // wander off: the keys steer
    EXPECT_EQ(camera.GetWander(), 0);
    const float pitch = camera.GetPitch();
    camera.Action(8, *m_match);  // 45 degrees a second for a tenth of a second
    EXPECT_NEAR(camera.GetPitch(), pitch - 4.5f, 1e-4f);
    for (int i = 0; i < 40; ++i) camera.Action(8, *m_match);
    EXPECT_FLOAT_EQ(camera.GetPitch(), -88.0f);
    for (int i = 0; i < 40; ++i) camera.Action(9, *m_match);
    EXPECT_FLOAT_EQ(camera.GetPitch(), 45.0f);
    for (int i = 0; i < 60; ++i) camera.Action(11, *m_match);
    EXPECT_FLOAT_EQ(camera.GetDistance(), 100.0f);
    const float yaw = camera.GetYaw();
    camera.Action(7, *m_match);
    EXPECT_NEAR(camera.GetYaw(), std::fmod(yaw + 9.0f, 360.0f), 1e-3f);

    // Looking up from 100 away puts the orbit's point under the ground: the
    // camera is raised 1.5 above it and looks at the animal again.
    for (int manual : {1, 0}) {
        const ObservationView view = camera.Update(manual, *m_match, &Engine());
        EXPECT_GE(view.position.y, Ground(view.position) + 1.5f - 1e-3f) << manual;
        const vec3 focus = Target(camera)->GetObject()->GetPosition();
        vec3 aim;
        Vec3Direction(view.position, focus, &aim);
        if (manual) {
            EXPECT_NEAR(Vec3Dot(aim, view.orientation.n), 1.0f, 1e-3f);
            EXPECT_FLOAT_EQ(view.fov, 70.0f);
        }
        EXPECT_FLOAT_EQ(Engine().GetCameraPosition().y, view.position.y);
    }

    // Nearer stops at the animal's size and one more.
    for (int i = 0; i < 100; ++i) camera.Action(10, *m_match);
    EXPECT_FLOAT_EQ(camera.GetDistance(), 1.0f);
    camera.Update(1, *m_match, &Engine());
    EXPECT_NEAR(camera.GetDistance(), SampleSize(*Target(camera)).size + 1.0f, 1e-3f);

    // However the wandering camera turns (a minute of its noise), it never goes
    // under the ground.
    camera.Action(0, *m_match);
    for (int i = 0; i < 600; ++i) {
        const ObservationView view = camera.Update(1, *m_match, &Engine());
        ASSERT_GE(view.position.y, Ground(view.position) + 1.5f - 1e-3f) << i;
    }
}

// The first place of a new observation: the wandering camera's noise starts at
// the middle of its ranges, so it stands 25.5 units (49 x 0.5 + 1) from the
// watched deer's model position (at her feet), 7.5 degrees above it (75 x 0.5 -
// 45), its view turned 180 degrees from her heading: ahead of her, facing her
// and looking at that point, not at her middle half her size higher. (Its first
// frame of a tenth of a second moves the noise a little.)
TEST_F(ObservationCameraTest, TheFirstPlaceIsAheadOfTheDeerLookingAtHerModelsPosition) {
    StartWatching();
    CObservationCamera camera;
    camera.Reset(*m_match);
    const ObservationView view = camera.Update(1, *m_match, &Engine());
    CAnimalAgent* deer = Target(camera);
    ASSERT_NE(deer, nullptr);
    EXPECT_NEAR(camera.GetDistance(), 25.5f, 0.5f);
    EXPECT_NEAR(camera.GetPitch(), -7.5f, 0.5f);
    EXPECT_NEAR(camera.GetYaw(), 180.0f, 2.0f);
    const vec3 feet = deer->GetObject()->GetPosition();
    EXPECT_NEAR(Vec3Distance(view.position, feet), camera.GetDistance(), 1e-3f);
    vec3 aim;
    Vec3Direction(view.position, feet, &aim);
    EXPECT_NEAR(Vec3Dot(aim, view.orientation.n), 1.0f, 1e-4f) << "it looks at her position";
    EXPECT_NEAR(view.position.y - feet.y,
                camera.GetDistance() * std::sin(-camera.GetPitch() * 3.14159265f / 180.0f), 1e-3f);
    // Ahead of her: the camera lies the way her body faces.
    vec3 facing;
    AnglesToVector(0.0f, deer->GetBody()->GetHeading(), &facing);
    EXPECT_GT(Vec3Dot(Vec3Normalize(view.position - feet), facing), 0.9f);
}

TEST_F(ObservationCameraTest, NextAndPreviousWalkTheAnimalsAndNoneLeavesTheFreePoint) {
    StartWatching();
    CObservationCamera camera;
    camera.Reset(*m_match);
    const CObjectRef first = camera.GetTarget();
    camera.Action(4, *m_match);
    const CObjectRef next = camera.GetTarget();
    EXPECT_FALSE(next == first);
    camera.Action(5, *m_match);
    EXPECT_EQ(camera.GetTarget(), first);
    // Back from the first animal of the peer's order is its last.
    const std::vector<CAnimalAgent*> animals = Animals();
    for (size_t i = 0; i < animals.size() && camera.GetTarget() != animals.front()->GetRef(); ++i)
        camera.Action(5, *m_match);
    ASSERT_EQ(camera.GetTarget(), animals.front()->GetRef());
    camera.Action(5, *m_match);
    EXPECT_EQ(camera.GetTarget(), animals.back()->GetRef());

    // Without animals the target is none, and the camera orbits the free point.
    for (CAnimalAgent* animal : animals) Peer().RemoveAgent(animal->GetRef(), 1);
    camera.Action(4, *m_match);
    EXPECT_FALSE(camera.GetTarget().IsValid());
    camera.Action(5, *m_match);
    EXPECT_FALSE(camera.GetTarget().IsValid());
    camera.Action(1, *m_match);
    camera.Action(8, *m_match);  // looking down a little: the orbit stays above the ground
    const ObservationView view = camera.Update(1, *m_match, &Engine());
    const vec3 expected = camera.GetFreePoint() - view.orientation.n * camera.GetDistance();
    EXPECT_NEAR(view.position.x, expected.x, 1e-3f);
    EXPECT_NEAR(view.position.z, expected.z, 1e-3f);
}

TEST_F(ObservationCameraTest, ThePlaybackViewerSeesWithItsEyesOrFromBeyondTheNearestAnimal) {
    const CPlayerInitData player = Player("Alice");
    HuntRulesBlock rules;
    rules.SetText(kParamLocation, kKansas);
    ASSERT_EQ(m_match->StartSinglePlayer(&player, rules, &listener, nullptr), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    CHunterInitData data;
    data.Player = Peer().GetLocalPlayer()->GetRef();
    data.Model = "Sarah";
    data.Skills.Init();
    const std::vector<ControlBinding> bindings = hunter_test::DefaultBindings();
    ASSERT_EQ(m_match->CreateHunterAgent(bindings.data(), data), 1);
    auto* hunter = dynamic_cast<CHunterAgent*>(Peer().GetLocalHunter());
    ASSERT_NE(hunter, nullptr);
    m_match->Update(0.1f);

    // Views 0, 1 and 3: the viewer's own eye camera in that mode.
    for (int view : {0, 1, 3}) {
        ASSERT_TRUE(UpdateViewCamera(*hunter, view, *m_match, Engine()));
        EXPECT_EQ(hunter->Camera().GetMode(), view);
        EXPECT_FLOAT_EQ(Engine().GetCameraPosition().x, hunter->GetViewPosition().x);
        EXPECT_FLOAT_EQ(Engine().GetCameraFOV(), hunter->GetViewFov());
    }

    // View 4: beyond the nearest animal (the first of equals), looking through it
    // towards the viewer, 15 further than its size.
    CAnimalAgent* nearest = nullptr;
    float best = 3.4028235e38f;
    for (CAnimalAgent* animal : Animals()) {
        const float d2 =
            Vec3DistanceSquared(animal->GetBody()->GetPosition(), hunter->GetBody()->GetPosition());
        if (d2 < best) {
            best = d2;
            nearest = animal;
        }
    }
    ASSERT_NE(nearest, nullptr);
    const float viewDistance = CPlayableLevel::Of(*m_match->GetWorld())->GetFrustumDistance();
    ASSERT_TRUE(UpdateViewCamera(*hunter, 4, *m_match, Engine()));
    EXPECT_EQ(hunter->Camera().GetMode(), 1);
    ASSERT_LT(std::sqrt(best), 0.75f * viewDistance) << "an animal in sight of the sample's start";
    const float size = SampleSize(*nearest).size;
    const vec3 p = Middle(*nearest);
    vec3 towards;
    Vec3Direction(p, hunter->GetBody()->GetPosition(), &towards);
    vec3 expected = p - towards * (size + 15.0f);
    expected.y = std::max(expected.y, Ground(expected) + 1.0f);
    const vec3 camera = Engine().GetCameraPosition();
    EXPECT_NEAR(camera.x, expected.x, 1e-2f);
    EXPECT_NEAR(camera.y, expected.y, 1e-2f);
    EXPECT_NEAR(camera.z, expected.z, 1e-2f);
    EXPECT_NEAR(Vec3Dot(Engine().GetCameraOrientation().n, towards), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Engine().GetCameraFOV(), 70.0f);

    // No animal at all: the viewer's eyes, in view mode 1.
    for (CAnimalAgent* animal : Animals()) Peer().RemoveAgent(animal->GetRef(), 1);
    hunter->Camera().SetMode(0);
    ASSERT_TRUE(UpdateViewCamera(*hunter, 4, *m_match, Engine()));
    EXPECT_EQ(hunter->Camera().GetMode(), 1);
    EXPECT_FLOAT_EQ(Engine().GetCameraPosition().x, hunter->GetViewPosition().x);
    EXPECT_FLOAT_EQ(Engine().GetCameraPosition().y, hunter->GetViewPosition().y);
}

}  // namespace
