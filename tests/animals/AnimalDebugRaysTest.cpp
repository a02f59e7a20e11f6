// The path test's debug rays in the real match controller over the sample level
// and its real animals (a wildlife observation): with the TestAnimalPathBuilding
// tweak the match's debug agent shows its wanted and move directions (20 units
// each from the animal), a post at the path's point it heads for and one red ray
// from each point of its path to the next; the other animals show none. Without
// the tweak, or once another animal is the debug agent, its rays are removed.
// The observation camera makes the animal it watches the debug agent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "agents/FPSBody.h"
#include "animals/AnimalAgent.h"
#include "animals/AnimalDebugRays.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/EngineInterface.h"
#include "engine/world/SceneObject.h"
#include "match/AgentFactory.h"
#include "match/ObservationCamera.h"
#include "support/MatchFixture.h"

namespace {

class AnimalDebugRaysTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (int kind : {kAgentDeer, kAgentBird, kAgentDuck, kAgentFish})
            makeInstead[kind] = [kind] { return CreateAgent(kind); };
        ObservationRulesBlock rules;
        rules.SetText(kParamLocation, kKansas);
        ASSERT_EQ(m_match->StartObservation(rules, &listener, nullptr), 1);
        for (const auto& [ref, agent] : Peer().GetAgents())
            if (auto* animal = dynamic_cast<CAnimalAgent*>(agent.get());
                animal && animal->GetType(3) == kAgentDeer && animal->GetBody())
                deer.push_back(animal);
        ASSERT_GE(deer.size(), 2u);
    }
    CGlobalsResource& Globals() {
        return *static_cast<CGlobalsResource*>(
            m_match->GetDatabase()->GetFirstOfKind(kProfileGlobals));
    }
    CEngineInterface& World() { return *m_engine->GetServices()->engine; }
    // The file the object of an id was made from ("" when there is no object).
    std::string FileOf(int id) {
        const C3DObject* object = id >= 0 ? World().GetObject(id) : nullptr;
        return object ? object->GetName() : "";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_match->Update(0.1f);
    }
    static bool ShowsNone(const CAnimalAgent& animal) {
        const CAnimalDebugRays& rays = animal.Steering().GetDebugRays();
        return rays.GetWantedRay() < 0 && rays.GetMovingRay() < 0 && rays.GetPointRay() < 0 &&
               rays.GetPathRays().empty();
    }

    std::vector<CAnimalAgent*> deer;
};

TEST_F(AnimalDebugRaysTest, TheDebugAgentShowsItsPathWithTheTweakAndNotWithout) {
    CAnimalAgent& shown = *deer[0];
    CAnimalAgent& other = *deer[1];
    Frames(2);
    // The debug agent alone, the tweak off: nothing.
    m_match->SetDebugAgent(shown.GetRef());
    Frames(2);
    EXPECT_TRUE(ShowsNone(shown));

    Globals().SetTweak(CGlobalsResource::kTestAnimalPathBuilding, 1);
    Frames(1);
    shown.BuildPath(shown.Steering().GetMoveDirection());
    const CAnimalDebugRays& rays = shown.Steering().GetDebugRays();
    EXPECT_EQ(FileOf(rays.GetWantedRay()), CAnimalDebugRays::kWantedRay);
    EXPECT_EQ(FileOf(rays.GetMovingRay()), CAnimalDebugRays::kMovingRay);
    EXPECT_EQ(FileOf(rays.GetPointRay()), CAnimalDebugRays::kPointRay);
    // A red ray between each two points of the path just laid.
    const std::vector<CPathPoint>& path = shown.Steering().GetPath();
    ASSERT_GE(path.size(), 2u);
    ASSERT_EQ(rays.GetPathRays().size(), path.size() - 1);
    for (size_t i = 0; i < rays.GetPathRays().size(); ++i) {
        const C3DObject* ray = World().GetObject(rays.GetPathRays()[i]);
        ASSERT_NE(ray, nullptr);
        EXPECT_EQ(std::string(ray->GetName()), CAnimalDebugRays::kPathRay);
        EXPECT_NEAR(Vec3Distance(ray->GetPosition(), path[i].position), 0.0f, 1e-3f);
        EXPECT_NEAR(ray->GetScale(), Vec3Distance(path[i].position, path[i + 1].position), 1e-3f);
    }
    // The move direction's ray starts at the animal and is 20 units long along it.
    Frames(1);
    const C3DObject* moving = World().GetObject(rays.GetMovingRay());
    ASSERT_NE(moving, nullptr);
    EXPECT_NEAR(Vec3Distance(moving->GetPosition(), shown.GetBody()->GetPosition()), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(moving->GetScale(), CAnimalDebugRays::kRayLength);
    EXPECT_NEAR(Vec3Dot(moving->GetOrientation().n, shown.Steering().GetMoveDirection()), 1.0f,
                1e-3f);
    // A new path takes the place of the old one's rays.
    const std::vector<int> before = rays.GetPathRays();
    shown.BuildPath(shown.Steering().GetMoveDirection());
    for (int id : before) {
        if (std::find(rays.GetPathRays().begin(), rays.GetPathRays().end(), id) ==
            rays.GetPathRays().end()) {
            EXPECT_EQ(World().GetObject(id), nullptr) << "an old path ray removed";
        }
    }
    EXPECT_TRUE(ShowsNone(other)) << "only the debug agent shows its path";

    // The tweak off: every ray of the animal is removed at its next frame.
    std::vector<int> ids = rays.GetPathRays();
    ids.insert(ids.end(), {rays.GetWantedRay(), rays.GetMovingRay(), rays.GetPointRay()});
    Globals().SetTweak(CGlobalsResource::kTestAnimalPathBuilding, 0);
    Frames(1);
    EXPECT_TRUE(ShowsNone(shown));
    for (int id : ids) EXPECT_EQ(World().GetObject(id), nullptr) << "object " << id;
}

TEST_F(AnimalDebugRaysTest, TheWatchedAnimalIsTheDebugAgentAndTakesTheRaysWithIt) {
    Globals().SetTweak(CGlobalsResource::kTestAnimalPathBuilding, 1);
    CObservationCamera camera;
    camera.Reset(*m_match);
    camera.Update(1, *m_match, &World());
    ASSERT_TRUE(camera.GetTarget().IsValid());
    EXPECT_EQ(m_match->GetDebugAgent(), camera.GetTarget());
    Frames(2);
    auto* watched = dynamic_cast<CAnimalAgent*>(Peer().FindAgent(camera.GetTarget()));
    ASSERT_NE(watched, nullptr);
    EXPECT_GE(watched->Steering().GetDebugRays().GetMovingRay(), 0);
    // The next animal (action 4): the first one's rays go at its next frame.
    camera.Action(4, *m_match);
    camera.Update(1, *m_match, &World());
    ASSERT_NE(camera.GetTarget(), watched->GetRef());
    EXPECT_EQ(m_match->GetDebugAgent(), camera.GetTarget());
    Frames(2);
    EXPECT_TRUE(ShowsNone(*watched));
    auto* next = dynamic_cast<CAnimalAgent*>(Peer().FindAgent(camera.GetTarget()));
    ASSERT_NE(next, nullptr);
    if (next->GetType(3) == kAgentDeer) {
        EXPECT_GE(next->Steering().GetDebugRays().GetMovingRay(), 0) << "a deer walks its path";
    }
}

}  // namespace
