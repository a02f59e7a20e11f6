// The physics world's books of bodies, the simple mover on the sample terrain, and the
// shared movement steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/agents/PhysicsFixture.h"
#include "engine/world/Queries.h"

TEST(FPSPhysics, BodiesGetIdsThatAreNeverReused) {
    CFPSPhysics physics;
    CFPSWorldParameters p;
    physics.GetWorldParameters(&p);
    EXPECT_FLOAT_EQ(p.Gravity, 100.0f);
    EXPECT_EQ(p.WorldWalls, 0);
    EXPECT_FLOAT_EQ(p.HalfSizeX, 10240.0f);
    EXPECT_FLOAT_EQ(p.HalfSizeZ, 10240.0f);

    EXPECT_EQ(physics.AddNewBody(nullptr), -1);
    EXPECT_EQ(CreateFPSBody(2, &physics), nullptr);
    EXPECT_EQ(CreateFPSBody(-1, &physics), nullptr);
    const int a = physics.AddNewBody(CreateFPSBody(kBodyWalker, &physics));
    const int b = physics.AddNewBody(CreateFPSBody(kBodySimpleMover, &physics));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    ASSERT_NE(physics.FindBody(a), nullptr);
    EXPECT_EQ(physics.FindBody(a)->GetId(), a);
    EXPECT_EQ(physics.FindBody(a)->GetKind(), kBodyWalker);
    EXPECT_EQ(physics.FindBody(b)->GetKind(), kBodySimpleMover);
    physics.RemoveBody(a);
    physics.RemoveBody(a);   // gone already: nothing happens
    physics.RemoveBody(77);  // never there
    EXPECT_EQ(physics.FindBody(a), nullptr);
    EXPECT_EQ(physics.AddNewBody(CreateFPSBody(kBodyWalker, &physics)), 2);
    physics.RemoveAllBodies();
    EXPECT_EQ(physics.GetBodyCount(), 0);
    EXPECT_EQ(physics.AddNewBody(CreateFPSBody(kBodyWalker, &physics)), 3);
}

TEST(FPSPhysics, NewBodiesHoldTheirDefaults) {
    CFPSPhysics physics;
    auto walker = CreateFPSBody(kBodyWalker, &physics);
    const CFPSWalkerParams& w = static_cast<CFPSWalker*>(walker.get())->Params();
    EXPECT_EQ(walker->GetId(), -1);
    EXPECT_FLOAT_EQ(w.Radius, 5.0f);
    EXPECT_FLOAT_EQ(w.HeightOffset, 17.0f);
    EXPECT_FLOAT_EQ(w.StepHeight, 10.0f);
    EXPECT_FLOAT_EQ(w.MaxSlope, 30.0f);
    EXPECT_EQ(w.QueryFilter[0], -1);
    EXPECT_EQ(w.SlopeSlide, 1);
    EXPECT_EQ(walker->GetGroundInfo(), vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(walker->IsOnGround(), 0);
    for (int i = -1; i <= kInputCount; ++i)
        EXPECT_FLOAT_EQ(walker->GetInput(i), 0.0f);
    auto mover = CreateFPSBody(kBodySimpleMover, &physics);
    const CFPSSimpleMoverParams& m = static_cast<CFPSSimpleMover*>(mover.get())->Params();
    EXPECT_FLOAT_EQ(m.SpeedLimit, 50.0f);
    EXPECT_EQ(m.UseWorldWalls, 1);
    EXPECT_EQ(m.NoGroundClamp, 0);
}

TEST(FPSPhysics, RayQueryNeedsALevel) {
    CFPSPhysics physics;
    EXPECT_EQ(physics.RayQuery(vec3(0, 0, 0), vec3(10, 10, 10), -1, 1, 1), nullptr);
    EXPECT_FLOAT_EQ(physics.GetTerrainHeight(0.0f, 0.0f, 0), 0.0f);
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CCollisionQueryResult* ground = k.physics.RayQuery(vec3(-10, 40, -10), vec3(10, 60, 10), -1,
                                                       1, 0);
    ASSERT_NE(ground, nullptr);
    EXPECT_GT(ground->GetTriangleCount(), 0);
    EXPECT_EQ(k.level->GetCollisionFilter(), 0);  // the level took the last filter
    ReleaseCQR(ground);
    // Without the ground (second filter 0) and without objects there is nothing here.
    CCollisionQueryResult* none = k.physics.RayQuery(vec3(-10, 40, -10), vec3(10, 60, 10), -1,
                                                     0, 0);
    EXPECT_EQ(none->GetTriangleCount(), 0);
    ReleaseCQR(none);
}

TEST(FPSPhysics, GroundProbeAndRayTestFindTheShedRoof) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSBody* body = k.AddWalker(0.0f, 0.0f);
    EXPECT_NEAR(body->GroundProbe(vec3(-80.0f, 200.0f, -100.0f)), 80.0f, 1e-3f);  // roof
    EXPECT_NEAR(body->GroundProbe(vec3(0.0f, 200.0f, 200.0f)), 50.0f, 1e-3f);     // ground
    float height = 0.0f;
    vec3 normal;
    EXPECT_EQ(body->RayTest(vec3(-80.0f, 100.0f, -100.0f), vec3(0.0f, -2.0f, 0.0f), 50.0f, &height,
                            &normal),
              1);
    EXPECT_NEAR(height, 80.0f, 1e-3f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(body->RayTest(vec3(-80.0f, 100.0f, -100.0f), vec3(0.0f, -1.0f, 0.0f), 10.0f, &height,
                            nullptr),
              0);  // too short
    EXPECT_EQ(body->RayTest(vec3(0.0f, 100.0f, 0.0f), vec3(), 50.0f, &height, nullptr), 0);
}

TEST(FPSSimpleMover, FollowsTheTerrainHeightOverTheHill) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    auto owned = CreateFPSBody(kBodySimpleMover, &k.physics);
    auto* mover = static_cast<CFPSSimpleMover*>(owned.get());
    k.physics.AddNewBody(std::move(owned));
    mover->SetPosition(vec3(-50.0f, 67.0f, -600.0f));
    mover->SetHeading(90.0f);  // towards -x, over the hill
    mover->SetInput(kInputForward, 1.0f);
    mover->SetInput(kInputDrive, 1.0f);
    for (int i = 0; i < 300; ++i) {
        mover->Step(1.0f / 30.0f);
        const vec3 p = mover->GetPosition();
        ASSERT_TRUE(mover->IsOnGround()) << i;
        ASSERT_NEAR(p.y, k.Ground(p.x, p.z) + 17.0f, 1e-3f) << i;
    }
    EXPECT_LT(mover->GetPosition().x, -500.0f);
    EXPECT_GT(mover->GetPosition().y, 67.0f + 80.0f);
    // Standing still the terrain is not asked again.
    mover->ClearInputs();
    mover->ResetVelocity();
    mover->Step(1.0f / 30.0f);
    const int queries = mover->GetGroundQueryCount();
    for (int i = 0; i < 10; ++i)
        mover->Step(1.0f / 30.0f);
    EXPECT_EQ(mover->GetGroundQueryCount(), queries);
}

TEST(FPSSimpleMover, IsLiftedOutOfTheGroundAndKeptInsideTheWorld) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSSimpleMover mover(&k.physics);
    mover.SetPosition(vec3(0.0f, 10.0f, 200.0f));
    mover.Step(1.0f / 30.0f);
    EXPECT_TRUE(mover.IsOnGround());
    EXPECT_FLOAT_EQ(mover.GetPosition().y, 50.0f + 17.0f);

    CFPSPhysics wide;  // the default world, 10240 each way, and no level (ground 0)
    CFPSSimpleMover far(&wide);
    far.SetPosition(vec3(10240.0f, 17.0f, -10240.0f));
    far.Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(far.GetPosition().x, 10240.0f - 5.0f);
    EXPECT_FLOAT_EQ(far.GetPosition().z, -10240.0f + 5.0f);
    far.Params().NoGroundClamp = 1;  // neither the walls nor the ground hold it then
    far.SetPosition(vec3(10240.0f, -50.0f, 0.0f));
    far.Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(far.GetPosition().x, 10240.0f);
    EXPECT_LT(far.GetPosition().y, -50.0f);
    EXPECT_FALSE(far.IsOnGround());
}

TEST(FPSSimpleMover, NothingThatIsNotANumberMovesIt) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CFPSSimpleMover mover(&k.physics);
    mover.SetPosition(vec3(0.0f, 67.0f, 200.0f));
    mover.Step(1.0f / 30.0f);
    const vec3 rest = mover.GetPosition();
    for (int i = 0; i < kInputCount; ++i)
        mover.SetInput(i, nan);
    mover.SetVelocity(vec3(nan, 0.0f, 0.0f));
    mover.SetHeading(nan);
    for (float dt : {nan, 0.0f, 1.0f / 30.0f})
        mover.Step(dt);
    EXPECT_EQ(mover.GetPosition(), rest);
    EXPECT_FLOAT_EQ(mover.GetHeading(), 0.0f);
}

TEST(FPSBodySteps, FrictionAccelerationAndSubSteps) {
    vec3 v(3.0f, 0.0f, 4.0f);
    CFPSBody::ApplyFriction(&v, 6.0f, 0.1f);  // speed 5 loses 5 x 0.6
    EXPECT_NEAR(Vec3Length(v), 2.0f, 1e-5f);
    EXPECT_NEAR(v.x / v.z, 0.75f, 1e-5f);
    CFPSBody::ApplyFriction(&v, 20.0f, 0.1f);  // never below 0
    EXPECT_EQ(v, vec3());
    CFPSBody::ApplyFriction(&v, 6.0f, 0.1f);  // a zero velocity stays zero
    EXPECT_EQ(v, vec3());

    CFPSBody::Accelerate(&v, vec3(0, 0, 1), 50.0f, 10.0f, 0.01f);  // adds 10 x 0.01 x 50
    EXPECT_NEAR(v.z, 5.0f, 1e-5f);
    v = vec3(0.0f, 0.0f, 48.0f);
    CFPSBody::Accelerate(&v, vec3(0, 0, 1), 50.0f, 10.0f, 0.1f);  // only the room left
    EXPECT_NEAR(v.z, 50.0f, 1e-5f);
    CFPSBody::Accelerate(&v, vec3(0, 0, 1), 50.0f, 10.0f, 0.1f);
    EXPECT_NEAR(v.z, 50.0f, 1e-5f);

    // Turning at the top speed: the push turns the velocity towards dir without
    // making it faster; a velocity already faster than the top speed gains
    // nothing either.
    v = vec3(50.0f, 0.0f, 0.0f);
    CFPSBody::Accelerate(&v, vec3(0, 0, 1), 50.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Vec3Length(v), 50.0f, 1e-3f);
    EXPECT_GT(v.z, 20.0f);
    v = vec3(80.0f, 0.0f, 0.0f);
    CFPSBody::Accelerate(&v, vec3(0, 0, 1), 50.0f, 10.0f, 0.1f);
    EXPECT_NEAR(Vec3Length(v), 80.0f, 1e-3f);
    EXPECT_GT(v.z, 0.0f);

    float steps[64];
    ASSERT_EQ(CFPSBody::SplitFrame(0.1f, steps, 64), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(steps[i], 0.03333f);
    EXPECT_NEAR(steps[3], 0.00001f, 2e-6f);
    EXPECT_EQ(CFPSBody::SplitFrame(0.02f, steps, 64), 1);
    EXPECT_EQ(CFPSBody::SplitFrame(0.0f, steps, 64), 0);
    EXPECT_EQ(CFPSBody::SplitFrame(std::numeric_limits<float>::quiet_NaN(), steps, 64), 0);
    // A frame longer than a second is taken as one second.
    EXPECT_EQ(CFPSBody::SplitFrame(1.0e30f, steps, 64), 31);
}

// A body that turns while it runs never gets faster than its drive's share of its
// speed limit: on the ground, where friction brakes it, and in the air, where
// nothing does (a simple mover steers there too). Both kinds, at full and half
// drive, turning by input and by a heading set from outside (as the animals
// steer); each still reaches most of its top speed.
TEST(FPSBodySteps, ATurningBodyNeverRunsFasterThanItsDrive) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    struct Case {
        const char* what;
        int kind;
        float height;  // of the feet above the ground
        float drive;
        bool byInput;
    } cases[] = {
        {"a mover on the ground", kBodySimpleMover, 0.0f, 1.0f, true},
        {"a mover on the ground at half drive", kBodySimpleMover, 0.0f, 0.5f, false},
        {"a mover in the air", kBodySimpleMover, 3000.0f, 1.0f, true},
        {"a mover in the air at half drive", kBodySimpleMover, 3000.0f, 0.5f, false},
        {"a walker on the ground", kBodyWalker, 0.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        auto body = CreateFPSBody(c.kind, &k.physics);
        const float x = 0.0f, z = 200.0f;
        body->SetPosition(vec3(x, k.Ground(x, z) + body->GetHeightOffset() + c.height, z));
        body->SetInput(kInputForward, 1.0f);
        body->SetInput(kInputDrive, c.drive);
        const float top = c.drive * 50.0f;  // the default speed limit
        float fastest = 0.0f;
        for (int i = 0; i < 90; ++i) {
            if (c.byInput)
                body->SetInput(kInputTurn, 4.0f);  // 120 degrees a second
            else
                body->SetHeading(body->GetHeading() + 4.0f);
            body->Step(1.0f / 30.0f);
            fastest = std::max(fastest, body->GetSpeed());
        }
        EXPECT_EQ(body->IsOnGround(), c.height == 0.0f) << c.what;
        EXPECT_LE(fastest, top * 1.0001f) << c.what;
        EXPECT_GT(fastest, top * 0.9f) << c.what;
    }
}
