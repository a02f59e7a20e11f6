// The animal's steering: one gait step each 0.75 s, the turn back from the world
// edge with its six seconds (also where the way to the centre is refused),
// refused directions, no number that is not a number reaching a heading or a
// position however the animal stands, and a swimming deer that goes no faster
// than its gait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "agents/FPSBody.h"
#include "data/GlobalsResource.h"
#include "tests/animals/AnimalFixture.h"

class AnimalSteeringTest : public AnimalFixture {
protected:
    void SetUp() override {
        AnimalFixture::SetUp();
        match.Playable()->GetHotspots().clear();
    }
    static bool Finite(const vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

TEST_F(AnimalSteeringTest, TheGaitMovesOneStepEachThreeQuartersOfASecond) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ);
    ASSERT_NE(deer, nullptr);
    match.Step(0.05f);  // the first speed choice is made; the next is 10 s or more away
    deer->Steering().SetMode(0);
    match.Run(1.0f, 0.05f);
    ASSERT_EQ(deer->Steering().GetMoveMode(), 0);
    deer->Steering().SetMode(3);
    std::vector<float> steps;
    int mode = 0;
    const float start = match.matchSeconds;
    for (int i = 0; i < 60; ++i) {
        match.Step(0.05f);
        if (deer->Steering().GetMoveMode() != mode) {
            EXPECT_EQ(deer->Steering().GetMoveMode(), mode + 1);
            mode = deer->Steering().GetMoveMode();
            steps.push_back(match.matchSeconds - start);
        }
    }
    ASSERT_EQ(steps.size(), 3u);  // standing to the fourth gait: three steps
    EXPECT_NEAR(steps[1] - steps[0], 0.75f, 0.051f);
    EXPECT_NEAR(steps[2] - steps[1], 0.75f, 0.051f);
    deer->Steering().SetMode(99);  // held to the list
    EXPECT_EQ(deer->Steering().GetTargetMoveMode(), deer->GetGaits().LastIndex());
}

// Within 50 m of an edge the animal bends inward; pushed harder than 0.25 it picks
// the way to the centre and keeps it for at least six seconds.
TEST_F(AnimalSteeringTest, TurnsBackFromTheWorldsEdge) {
    const float limit = match.Playable()->GetWorldLimitX();
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 0, 150.0f - limit, -300.0f, 90.0f);
    ASSERT_NE(deer, nullptr);
    match.Step(1.0f / 30.0f);
    EXPECT_NEAR(deer->Steering().GetEdgeTurnTimer(), 6.0f, 0.05f);
    EXPECT_GT(deer->Steering().GetMoveDirection().x, 0.9f);  // toward the centre
    const vec3 kept = deer->Steering().GetMoveDirection();
    const vec3 away(-1.0f, 0.0f, 0.0f);
    EXPECT_EQ(deer->ChooseMoveDirection(&away), 1);  // no change while the timer runs
    EXPECT_EQ(deer->Steering().GetMoveDirection(), kept);
    match.Run(5.5f);
    EXPECT_GT(deer->Steering().GetEdgeTurnTimer(), 0.0f);
    match.Run(1.0f);
    EXPECT_GT(deer->GetBody()->GetPosition().x, -limit);
}

// In the level's north-east corner the way to the world's centre crosses the
// steep ramp up to the eastern plateau, and its rating refuses it. A deer that
// flees into that corner still turns from the edges, along the best way that
// leads it from both, and gallops out. It kept its way into the corner before:
// the edges' push bent it back, its path led it on, and it ran round and round
// the spot where the two met, a few metres wide, for as long as it stayed.
TEST_F(AnimalSteeringTest, TurnsFromTheEdgeWhereTheWayToTheCentreIsRefused) {
    const float limit = match.Playable()->GetWorldLimitX();
    ASSERT_EQ(limit, match.Playable()->GetWorldLimitZ());
    const float inCorner = limit - 130.0f;  // 13 m from both edges: pushed hard
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 0, inCorner, inCorner);
    ASSERT_NE(deer, nullptr);
    deer->Frighten(vec3(0.0f, 0.0f, 0.0f));  // from the centre: into the corner
    const vec3 toCentre = Vec3Normalize(vec3(-1.0f, 0.0f, -1.0f));
    ASSERT_EQ(deer->ChooseMoveDirection(&toCentre), 0);
    ASSERT_GT(deer->Steering().GetMoveDirection().x, 0.5f);
    ASSERT_GT(deer->Steering().GetMoveDirection().z, 0.5f);
    match.Step(1.0f / 30.0f);
    EXPECT_NEAR(deer->Steering().GetEdgeTurnTimer(), 6.0f, 0.05f);
    const vec3 way = deer->Steering().GetMoveDirection();
    EXPECT_LE(way.x, 1e-3f);  // toward neither edge
    EXPECT_LE(way.z, 1e-3f);
    EXPECT_NEAR(Vec3Length(way), 1.0f, 1e-3f);
    // Ten seconds of its flight: the ground it covers over the room it takes
    // (the diagonal of the box round its places) is that of a way out of the
    // corner, not that of a deer running in circles (ten times and more).
    vec3 previous = deer->GetBody()->GetPosition(), low = previous, high = previous;
    float ground = 0.0f;
    for (int i = 0; i < 300; ++i) {
        match.Step(1.0f / 30.0f);
        const vec3 p = deer->GetBody()->GetPosition();
        ground += Vec3Distance(vec3(p.x, 0.0f, p.z), vec3(previous.x, 0.0f, previous.z));
        low = vec3(std::min(low.x, p.x), 0.0f, std::min(low.z, p.z));
        high = vec3(std::max(high.x, p.x), 0.0f, std::max(high.z, p.z));
        previous = p;
    }
    EXPECT_GT(ground, 300.0f);  // it galloped out: more than 30 m
    EXPECT_LT(ground, 3.0f * Vec3Distance(low, high))
        << "ran " << ground << " within a box of " << high.x - low.x << " by " << high.z - low.z;
}

// A given direction whose rating is negative (out of the level) is refused.
TEST_F(AnimalSteeringTest, ADirectionOutOfTheLevelIsRefused) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 0, 700.0f, -500.0f);
    ASSERT_NE(deer, nullptr);
    match.Step(1.0f / 30.0f);
    const vec3 before = deer->Steering().GetMoveDirection();
    const vec3 out(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(deer->ChooseMoveDirection(&out), 0);
    EXPECT_EQ(deer->Steering().GetMoveDirection(), before);
    const vec3 none;
    EXPECT_EQ(deer->ChooseMoveDirection(&none), 0);  // no direction at all
    const vec3 in(-1.0f, 0.0f, 0.0f);
    EXPECT_EQ(deer->ChooseMoveDirection(&in), 1);
    EXPECT_EQ(deer->Steering().GetMoveDirection(), in);
}

// A follower standing on its leader, an animal beyond the world's limit and one
// fleeing from a threat on its own spot: headings and positions stay numbers.
TEST_F(AnimalSteeringTest, NoNumberThatIsNotANumberReachesHeadingOrPosition) {
    CAnimalAgent* leader =
        match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ, 0.0f, 0.5f, 1, nullptr, true);
    CAnimalAgent* follower =
        match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ, 40.0f, 0.5f, 2, leader);
    CAnimalAgent* outside = match.AddAnimal("Whitetail", 2, kOpenX, kOpenZ);
    ASSERT_TRUE(leader && follower && outside);
    const float limit = match.Playable()->GetWorldLimitX();
    outside->GetBody()->SetPosition(vec3(limit + 300.0f, 100.0f, limit + 300.0f));
    follower->Steering().SetMode(1);
    match.Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(follower->GetBody()->GetHeading(), 40.0f);  // standing still: no turn
    outside->Frighten(outside->GetBody()->GetPosition());
    for (int i = 0; i < 300; ++i) {
        match.Step(1.0f / 30.0f);
        for (CAnimalAgent* a : {leader, follower, outside}) {
            ASSERT_TRUE(Finite(a->GetBody()->GetPosition())) << i;
            ASSERT_TRUE(std::isfinite(a->GetBody()->GetHeading())) << i;
            ASSERT_TRUE(Finite(a->Steering().GetMoveDirection())) << i;
        }
    }
    EXPECT_LT(outside->GetBody()->GetPosition().x, limit);
}

// A deer swimming in the sample pond, held at the surface above its bottom (off
// the ground), that came into the water fast: the water brakes it as the ground
// would, down to its gait (it stands: no drive), instead of letting it glide on.
TEST_F(AnimalSteeringTest, ASwimmingDeerSlowsDownToItsGait) {
    match.traffic = false;
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 1, -400.0f, 600.0f);  // the pond's middle
    ASSERT_NE(deer, nullptr);
    CFPSBody* body = deer->GetBody();
    body->SetPosition(body->GetPosition() + vec3(0.0f, 20.0f, 0.0f));  // its head above water
    match.Run(0.3f);
    ASSERT_TRUE(deer->IsSwimming());
    ASSERT_FALSE(body->IsOnGround());
    body->SetVelocity(vec3(100.0f, 0.0f, 0.0f));  // 10 m/s, as from a gallop
    match.Run(0.5f);
    EXPECT_TRUE(deer->IsSwimming());
    EXPECT_EQ(body->GetInput(kInputDrive), 0.0f);
    EXPECT_LT(body->GetSpeed(), 5.0f);
}
