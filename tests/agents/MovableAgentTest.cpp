// The movable agent on the sample Kansas level, through a small walking agent: its
// body, status, eye, visibility, status sending, sounds and splashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/agents/AgentTestKit.h"
#include "agents/AgentInitData.h"
#include "common/Random.h"
#include "engine/world/WorldServices.h"

namespace {

// Only X, Z and the heading are set; the height is left to Init, which puts the body on the ground
// there (the tests expect the ground height plus 17).
CMovableInitData Start(float x, float z, float heading) {
    CMovableInitData data;
    data.X = x;
    data.Z = z;
    data.Heading = heading;
    return data;
}

// The whole error line must match exactly, so a message with any extra text around it is not
// found.
bool Logged(CTestContext& c, const std::string& line) {
    const std::vector<std::string> errors = c.Errors();
    return std::find(errors.begin(), errors.end(), line) != errors.end();
}

// Counts scene objects whose name ends with the suffix; shorter names are skipped first, because
// the start of the compare would otherwise wrap below zero and std::string::compare would throw
// out_of_range. Each match adds the bool's 1.
int CountObjects(CWorldServices& world, const char* fileEnd) {
    std::vector<C3DObject*> objects;
    world.CollectObjects(0, &objects);
    int n = 0;
    for (C3DObject* o : objects) {
        const std::string name = o->GetName();
        n += name.size() >= std::strlen(fileEnd) &&
             name.compare(name.size() - std::strlen(fileEnd), std::string::npos, fileEnd) == 0;
    }
    return n;
}

}  // namespace

TEST(MovableAgent, StandsOnTheGroundWhereItsCreationDataSays) {
    CTestContext c;
    CTestWalkerAgent agent;
    const CMovableInitData start = Start(-300.0f, -600.0f, 45.0f);  // on the hill's flank
    ASSERT_EQ(agent.Init(&start, 1), 1);
    CFPSWalker* body = agent.Walker();
    ASSERT_NE(body, nullptr);
    const float ground = c.kansas.Ground(-300.0f, -600.0f);
    EXPECT_GT(ground, 60.0f);
    // With ground height G the body's centre is at (-300, G + 17, -600): the start data carries no
    // height, and Init adds the 17 over the ground itself.
    EXPECT_EQ(body->GetPosition(), vec3(-300.0f, ground + 17.0f, -600.0f));
    EXPECT_FLOAT_EQ(body->GetHeading(), 45.0f);
    EXPECT_EQ(body->Params().Remote, 0);
    // Its sphere bends the ground cover at its feet.
    ASSERT_EQ(c.level.benders.size(), 1u);
    EXPECT_EQ(c.level.benders[0].centre, vec3(-300.0f, ground, -600.0f));
    EXPECT_FLOAT_EQ(c.level.benders[0].radius, 5.0f);
    EXPECT_FLOAT_EQ(agent.GetSightRadius(), 0.5f);

    // The creation data follows the body when asked for it.
    body->SetPosition(vec3(10.0f, 80.0f, 20.0f));
    body->SetHeading(200.0f);
    auto* data = dynamic_cast<CMovableInitData*>(agent.FillInitData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->X, 10.0f);
    EXPECT_EQ(data->Z, 20.0f);
    EXPECT_EQ(data->Heading, 200.0f);

    // A copy of another peer's agent has a remote body.
    CTestWalkerAgent mirror;
    // A second argument of 0 gives a remote body; both agents' bodies are now in the physics
    // world, hence the count of 2.
    ASSERT_EQ(mirror.Init(&start, 0), 1);
    EXPECT_EQ(mirror.Walker()->Params().Remote, 1);
    EXPECT_EQ(c.kansas.physics.GetBodyCount(), 2);

    // A second body replaces the first, with its sphere.
    ASSERT_EQ(agent.CreateBody(kBodyWalker, 1), 1);
    EXPECT_TRUE(c.level.benders[0].removed);
    EXPECT_EQ(agent.GetBenderId(), 2);  // the mirror made the second
    EXPECT_EQ(c.kansas.physics.GetBodyCount(), 2);
    // Done removes the body and the bender.
    agent.Done();
    EXPECT_EQ(agent.GetBody(), nullptr);
    EXPECT_TRUE(c.level.benders[2].removed);
    EXPECT_EQ(agent.GetBenderId(), -1);
    EXPECT_EQ(c.kansas.physics.GetBodyCount(), 1);
}

TEST(MovableAgent, InitAndCreateBodyFailures) {
    CTestContext c;
    const CMovableInitData start = Start(0.0f, 200.0f, 0.0f);
    struct Case {
        const char* what;
        bool matchAgent, level, physics;
        const char* line;
    } cases[] = {
        {"no match agent", false, true, true, "*** Match agent not found!!!"},
        {"no level", true, false, true, "*** Level resource not found!!!"},
        {"no physics world", true, true, false, "*** Physics world not found!!!"},
    };
    // Each case turns off exactly one of the three services, since every case sets all three
    // flags; Init must then return 0, log that service's line and leave no body.
    for (const Case& k : cases) {
        c.hasMatchAgent = k.matchAgent;
        c.hasLevel = k.level;
        c.hasPhysics = k.physics;
        CTestWalkerAgent agent;
        EXPECT_EQ(agent.Init(&start, 1), 0) << k.what;
        EXPECT_TRUE(Logged(c, k.line)) << k.what;
        EXPECT_EQ(agent.GetBody(), nullptr) << k.what;
    }
    // All services back on, so the failures that follow come only from the creation data or the
    // body kind.
    c.hasMatchAgent = c.hasLevel = c.hasPhysics = true;
    CTestWalkerAgent agent;
    // Creation data of another kind and a null pointer are both refused; the log check that
    // follows only shows that at least one of the two calls wrote the line.
    CPlayerInitData notAStart;
    EXPECT_EQ(agent.Init(&notAStart, 1), 0);
    EXPECT_EQ(agent.Init(nullptr, 1), 0);
    EXPECT_TRUE(Logged(c, "*** Error while calling \"CAgent::Init\"!!!"));
    ASSERT_EQ(agent.Init(&start, 1), 1);
    // Once the body kind is refused the agent is left with no body at all, not with its old one.
    EXPECT_EQ(agent.CreateBody(7, 0), 0);  // no such body kind
    EXPECT_TRUE(Logged(c, "*** Not enough memory to create \"CFPSBody\"!!!"));
    EXPECT_EQ(c.kansas.physics.GetBodyCount(), 0);  // the old body went first
    // Without any context at all the match agent cannot be found.
    SetAgentContext(nullptr);
    CTestWalkerAgent lone;
    EXPECT_EQ(lone.Init(&start, 1), 0);
    SetAgentContext(&c);
}

TEST(MovableAgent, UpdateMovesTheBodyAndTheEyeOfTheLocalCopyOnly) {
    CTestContext c;
    const CMovableInitData start = Start(0.0f, 200.0f, 0.0f);
    CTestWalkerAgent local, mirror;
    ASSERT_EQ(local.Init(&start, 1), 1);
    ASSERT_EQ(mirror.Init(&start, 0), 1);
    // The local and the remote copy get the same out-of-range inputs: forward 1.7 ends clamped to
    // 1 and left -1 to 0, while turn -5 and pitch 2 are kept. Both still move more than 20 units
    // from the start point over the 30 updates.
    for (CTestWalkerAgent* a : {&local, &mirror}) {
        CFPSBody* body = a->GetBody();
        body->SetInput(kInputForward, 1.7f);
        body->SetInput(kInputLeft, -1.0f);
        body->SetInput(kInputDrive, 1.0f);
        body->SetInput(kInputTurn, -5.0f);
        body->SetInput(kInputPitch, 2.0f);
        for (int i = 0; i < 30; ++i)
            a->Update();
        EXPECT_FLOAT_EQ(body->GetInput(kInputForward), 1.0f);  // held in 0..1
        EXPECT_FLOAT_EQ(body->GetInput(kInputLeft), 0.0f);
        EXPECT_FLOAT_EQ(body->GetInput(kInputTurn), -5.0f);  // the turns are not
        EXPECT_FLOAT_EQ(body->GetInput(kInputPitch), 2.0f);
        EXPECT_GT(Vec3Distance(body->GetPosition(), vec3(0.0f, 67.0f, 200.0f)), 20.0f);
        EXPECT_FLOAT_EQ(a->GetBodySpeedValue(), body->GetSpeed());
    }
    // The eye follows the local body; the mirror's stays where it was made.
    EXPECT_EQ(local.GetViewPosition(), local.GetBody()->GetPosition());
    // The expected eye frame uses the body's pitch, the negated heading and no roll, the same
    // angles the local copy's eye is built from.
    mat3 frame;
    AnglesDegToUVN(local.GetBody()->GetPitch(), -local.GetBody()->GetHeading(), 0.0f, &frame);
    EXPECT_EQ(local.GetViewFrame(), frame);
    EXPECT_FLOAT_EQ(local.GetViewFov(), 60.0f);
    // The mirror's eye never moves from the default zero vector.
    EXPECT_EQ(mirror.GetViewPosition(), vec3());
    // The bender followed the body's feet.
    EXPECT_EQ(c.level.benders[0].centre,
              local.GetBody()->GetPosition() - vec3(0.0f, 17.0f, 0.0f));
}

TEST(MovableAgent, StatusCarriesTheBodyBothWays) {
    CTestContext c;
    const CMovableInitData start = Start(0.0f, 200.0f, 30.0f);
    CTestWalkerAgent agent;
    ASSERT_EQ(agent.Init(&start, 1), 1);
    agent.GetBody()->SetVelocity(vec3(1.0f, 0.0f, 2.0f));
    // FillStatus copies the body's position, velocity and heading into the agent's status record.
    agent.FillStatus();
    const auto* status = dynamic_cast<CMovableStatus*>(agent.GetStatus());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Position, agent.GetBody()->GetPosition());
    EXPECT_EQ(status->Velocity, vec3(1.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(status->Heading, 30.0f);

    CMovableStatus received;
    received.Position = vec3(5.0f, 70.0f, 6.0f);
    received.Heading = 123.0f;
    received.Velocity = vec3(0.0f, 0.0f, 3.0f);
    // SetStatus only stores the record; ApplyStatus is what moves the body to it.
    agent.SetStatus(received);
    agent.ApplyStatus();
    EXPECT_EQ(agent.GetBody()->GetPosition(), received.Position);
    EXPECT_FLOAT_EQ(agent.GetBody()->GetHeading(), 123.0f);
    vec3 ahead;
    // The prediction runs straight along the received velocity: (5, 70, 6) + 2 s × (0, 0, 3) = (5,
    // 70, 12).
    agent.PredictPosition(&ahead, 2.0f);
    EXPECT_EQ(ahead, vec3(5.0f, 70.0f, 12.0f));
}

TEST(MovableAgent, VisibleOnlyToACameraThatSeesIt) {
    CTestContext c;
    CTestWalkerAgent front, behind;
    const CMovableInitData ahead = Start(0.0f, 300.0f, 0.0f), back = Start(0.0f, -300.0f, 0.0f);
    ASSERT_EQ(front.Init(&ahead, 1), 1);
    ASSERT_EQ(behind.Init(&back, 1), 1);
    CWorldServices& world = c.kansas.world;  // the camera at the origin looks along +z
    front.UpdateVisibility();
    behind.UpdateVisibility();
    // The camera looks along +z, so the agent at z = 300 is seen and the one at z = -300 is not.
    EXPECT_EQ(front.IsVisible(), 1);
    EXPECT_EQ(behind.IsVisible(), 0);
    // A second update moves the earlier result into WasVisible.
    front.UpdateVisibility();
    EXPECT_EQ(front.WasVisible(), 1);

    struct Case {
        const char* what;
        float viewDistance, fov;
        int runMode;
    } cases[] = {
        {"a dedicated server sees nothing", 10000.0f, 60.0f, 2},
        {"no view distance", 0.0f, 60.0f, 0},
        {"no field of view", 10000.0f, 0.0f, 0},
    };
    // The settings are not reset between cases, but each case writes all three, so every case
    // holds exactly one reason to see nothing.
    for (const Case& k : cases) {
        c.level.frustum = k.viewDistance;
        world.SetCameraFOV(k.fov);
        c.runMode = k.runMode;
        front.UpdateVisibility();
        EXPECT_EQ(front.IsVisible(), 0) << k.what;
    }
}

TEST(MovableAgent, FarAgentsSendTheirStatusRarely) {
    CTestContext c;
    CTestWalkerAgent agent;
    const CMovableInitData start = Start(0.0f, 200.0f, 0.0f);
    ASSERT_EQ(agent.Init(&start, 1), 1);
    agent.FillStatus();
    const auto* status = dynamic_cast<CMovableStatus*>(agent.GetStatus());
    // The previous status equals the current one, so only the distance rule is left to decide
    // whether to send.
    const CMovableStatus previous = *status;  // equal: the agent rule would say half
    CFakePeer peer;
    peer.relevant = 0;
    auto rate = [&](float distance, float frustum) {
        peer.distance = distance;
        c.level.frustum = frustum;
        // Reseeding on every call makes each measured rate repeatable over its 20000 draws.
        GetGlobalRandom().SetSeed(77);
        int sent = 0;
        for (int i = 0; i < 20000; ++i)
            sent += agent.HasStatusChanged(&peer, &previous);
        return sent / 20000.0f;
    };
    // The measured rates fall from 0.10 at distance 0 to about 0.055 at one view distance, and
    // stay at 0.01 from two view distances on.
    EXPECT_NEAR(rate(0.0f, 1000.0f), 0.10f, 0.01f);
    EXPECT_NEAR(rate(1000.0f, 1000.0f), 0.055f, 0.01f);
    EXPECT_NEAR(rate(2000.0f, 1000.0f), 0.01f, 0.004f);
    EXPECT_NEAR(rate(9000.0f, 1000.0f), 0.01f, 0.004f);
    EXPECT_NEAR(rate(500.0f, 0.0f), 0.01f, 0.004f);  // no view distance: the farthest
    peer.relevant = 1;                                 // a peer that cares: every other time
    EXPECT_NEAR(rate(0.0f, 1000.0f), 0.5f, 0.02f);
    // With no previous status to compare against, the status is always sent.
    EXPECT_EQ(agent.HasStatusChanged(&peer, nullptr), 1);
}

TEST(MovableAgent, SoundsAreStampedWithTheMatchClock) {
    CTestContext c;
    CTestWalkerAgent agent;
    // The sound's time stamp comes from the context's match seconds, not from a frame count.
    c.matchSeconds = 42.5f;
    agent.PlaySoundAt(3, vec3(1.0f, 2.0f, 3.0f), 0.75f);
    ASSERT_EQ(agent.EmittedSounds().size(), 1u);
    const CSoundEvent& e = agent.EmittedSounds()[0];
    EXPECT_EQ(e.Sound, 3);
    EXPECT_FLOAT_EQ(e.Loudness, 0.75f);
    EXPECT_EQ(e.Position, vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(e.Time, 42.5f);
}

TEST(MovableAgent, SplashesOnlyInWater) {
    CTestContext c;
    CWorldServices& world = c.kansas.world;
    CTestWalkerAgent wading, dry;
    const CMovableInitData pond = Start(-400.0f, 600.0f, 0.0f), field = Start(0.0f, 200.0f, 0.0f);
    ASSERT_EQ(wading.Init(&pond, 1), 1);
    ASSERT_EQ(dry.Init(&field, 1), 1);
    // The field point has no water under it, so even a forced splash makes nothing.
    dry.SplashInWater(1, 1, nullptr);
    EXPECT_EQ(CountObjects(world, "Splash.j3d"), 0);

    // A forced splash in the pond makes both a model and a particle effect, set on the water's
    // surface at height 40.1.
    wading.SplashInWater(1, 1, nullptr);
    ASSERT_EQ(CountObjects(world, "Splash.j3d"), 1);
    EXPECT_EQ(CountObjects(world, "Splash.par"), 1);
    std::vector<C3DObject*> objects;
    world.CollectObjects(0, &objects);
    EXPECT_NEAR(objects.back()->GetPosition().y, 40.1f, 1e-4f);  // on the surface

    // Without force the timer decides: the first call splashes, the next waits
    // (the timer is drawn at random; a fixed seed draws one longer than a frame).
    GetGlobalRandom().SetSeed(1234);
    wading.SplashInWater(0, 0, nullptr);
    EXPECT_EQ(CountObjects(world, "Splash.j3d"), 2);
    EXPECT_GT(wading.GetSplashTimer(), c.frameTime);
    wading.SplashInWater(0, 0, nullptr);
    EXPECT_EQ(CountObjects(world, "Splash.j3d"), 2);
    // A position of the caller's own (a shot's water check).
    const vec3 shot(-400.0f, 100.0f, 580.0f);
    // The caller's own position wins over the agent's: the dry agent splashes at the pond point it
    // is given.
    dry.SplashInWater(1, 0, &shot);
    EXPECT_EQ(CountObjects(world, "Splash.j3d"), 3);
    // The effects release themselves after a while.
    for (int i = 0; i < 90; ++i)
        world.UpdateScene(1.0f / 30.0f);
    EXPECT_EQ(CountObjects(world, "Splash.j3d"), 0);
    EXPECT_EQ(CountObjects(world, "Splash.par"), 0);
}
