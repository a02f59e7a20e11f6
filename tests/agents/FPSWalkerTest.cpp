// The walker body on the sample Kansas level, through the engine's real collision
// queries: falling and landing, slopes, walls, steps, water and jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/agents/PhysicsFixture.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

void WalkForward(CFPSBody* body) {
    body->SetInput(kInputForward, 1.0f);
    body->SetInput(kInputDrive, 1.0f);
}

// Two block models and a copy of Kansas with a 6 unit step at (50, 250) and a 15 unit
// ledge at (50, 350), each 20 across x and 40 along z, and a 6 unit slab floating with
// its underside 25 above the ground at (-50, 250).
void WriteStepLevel(KansasPhysics& k) {
    auto block = [](float height) {
        const std::string h = std::to_string(height);
        return "j3d 1\nbounds -10 0 -20 10 " + h + " 20\nlowest 0\nmesh \"Block\"\n"
               "  material \"Stone\" \"Data\\World\\Objects\\Test\\Stone.tex\"\n"
               "  sphere 0 0 0 25\n  box -10 0 -20 10 " + h + " 20\nend\n";
    };
    k.Write("Data\\World\\Objects\\Test\\Step.j3d", block(6.0f));
    k.Write("Data\\World\\Objects\\Test\\Ledge.j3d", block(15.0f));
    const std::string from = "Data\\World\\Levels\\Kansas\\";
    const std::string to = "Data\\World\\Levels\\Steps\\";
    k.Write(to + "Heights.bin", k.Read(from + "Heights.bin"));
    k.Write(to + "Blend.bin", k.Read(from + "Blend.bin"));
    std::string manifest = k.Read(from + "Level.ter");
    const size_t end = manifest.rfind("end");
    ASSERT_NE(end, std::string::npos);
    manifest.insert(end,
                    "object \"Data\\World\\Objects\\Test\\Step.j3d\" 201 50 ground 250 0 0 0\n"
                    "object \"Data\\World\\Objects\\Test\\Ledge.j3d\" 202 50 ground 350 0 0 0\n"
                    "object \"Data\\World\\Objects\\Test\\Step.j3d\" 203 -50 75 250 0 0 0\n");
    k.Write(to + "Level.ter", manifest);
}

}  // namespace

TEST(FPSWalker, FallsAndLandsOnTheGround) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSWalker* w = k.AddWalker(0.0f, 300.0f);
    const float standing = w->GetPosition().y;
    EXPECT_FLOAT_EQ(standing, 50.0f + 17.0f);
    w->SetPosition(w->GetPosition() + vec3(0.0f, 30.0f, 0.0f));
    float previous = w->GetPosition().y;
    int frames = 0;
    while (!w->IsOnGround() && frames < 100) {
        k.Run(w, 1);
        EXPECT_LE(w->GetPosition().y, previous);  // never rises while falling
        previous = w->GetPosition().y;
        ++frames;
    }
    EXPECT_TRUE(w->IsOnGround());
    EXPECT_GT(frames, 5);  // a fall of 30 units takes a while
    EXPECT_NEAR(w->GetPosition().y, standing, 1e-3f);
    EXPECT_FLOAT_EQ(w->GetFallSpeed(), 100.0f);  // reached the top falling speed on the way
    k.Run(w, 30);
    EXPECT_NEAR(w->GetPosition().y, standing, 1e-3f);  // and stays there
    EXPECT_FLOAT_EQ(w->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(w->GetPosition().z, 300.0f);
}

TEST(FPSWalker, WalksUpTheGentleHillOnItsGround) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    // Heading 90 walks towards -x, up the hill around (-600, -600).
    CFPSWalker* w = k.AddWalker(-50.0f, -600.0f, 90.0f);
    WalkForward(w);
    for (int i = 0; i < 150; ++i) {
        k.Run(w, 1);
        const vec3 p = w->GetPosition();
        ASSERT_TRUE(w->IsOnGround()) << "frame " << i;
        ASSERT_NEAR(p.y, k.Ground(p.x, p.z) + 17.0f, 0.05f) << "frame " << i;
    }
    EXPECT_LT(w->GetPosition().x, -250.0f);
    EXPECT_GT(w->GetPosition().y, 67.0f + 30.0f);  // climbed
    EXPECT_NEAR(w->GetPosition().z, -600.0f, 1e-3f);
    EXPECT_LT(w->GetGroundInfo().y, 0.99f);  // standing on the slope
}

TEST(FPSWalker, SlidesDownGroundSteeperThanItsLimitOnly) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    struct Case {
        float x, z;
        bool slides;
    } cases[] = {
        {500.0f, 300.0f, true},     // the 45 degree bank
        {-350.0f, -600.0f, false},  // the hill's flank, below 30 degrees
    };
    for (const Case& c : cases) {
        CFPSWalker* w = k.AddWalker(c.x, c.z);
        w->SetInput(kInputDrive, 1.0f);  // ready to move, no direction asked for
        const vec3 start = w->GetPosition();
        k.Run(w, 60);
        const vec3 end = w->GetPosition();
        EXPECT_TRUE(w->IsOnGround()) << c.x;
        if (c.slides) {
            EXPECT_LT(end.x, start.x - 2.0f);  // downhill is -x on the bank
            EXPECT_LT(end.y, start.y - 2.0f);
            EXPECT_NEAR(end.y, k.Ground(end.x, end.z) + 17.0f, 0.05f);
        } else {
            EXPECT_NEAR(Vec3Distance(start, end), 0.0f, 1e-3f) << c.x;
        }
    }
}

TEST(FPSWalker, StopsAtAWallAndSlidesAlongIt) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    // Head on into the shed's west face (x = -95): stops one radius before it.
    CFPSWalker* w = k.AddWalker(-150.0f, -100.0f, 270.0f);
    WalkForward(w);
    k.Run(w, 90);
    EXPECT_NEAR(w->GetPosition().x, -100.0f, 0.01f);
    EXPECT_NEAR(w->GetPosition().z, -100.0f, 0.01f);
    EXPECT_TRUE(w->HasWallContact());
    EXPECT_FALSE(w->IsStuck());

    // At 45 degrees to the face: held at x = -100 while it slides along +z, then past
    // the corner (z = -80) it goes on its way.
    CFPSWalker* d = k.AddWalker(-150.0f, -150.0f, 315.0f);
    WalkForward(d);
    bool slid = false;
    for (int i = 0; i < 90; ++i) {
        k.Run(d, 1);
        const vec3 p = d->GetPosition();
        if (p.z > -120.0f && p.z < -82.0f) {
            ASSERT_LE(p.x, -99.99f) << "frame " << i;
        }
        slid = slid || (d->HasWallContact() && p.z > -95.0f);
    }
    EXPECT_TRUE(slid);
    EXPECT_GT(d->GetPosition().x, -90.0f);
    EXPECT_GT(d->GetPosition().z, -50.0f);
}

namespace {

// A walker put within its radius of the shed's west face, walking forward at
// `drive` along `heading`; `fromRest` drops the speed its fall gave it.
CFPSWalker* WalkingIntoTheShed(KansasPhysics& k, float heading, float drive, bool fromRest) {
    CFPSWalker* w = k.AddWalker(-130.0f, -110.0f, heading);
    k.Run(w, 2);  // on its feet
    w->SetPosition(vec3(-98.0f, w->GetPosition().y, -110.0f));
    if (fromRest) w->ResetVelocity();
    WalkForward(w);
    w->SetInput(kInputDrive, drive);
    return w;
}

}  // namespace

// Put within its radius of the shed's west face (a placement does that), it is
// stuck there whatever way along the face it walks; its velocity is turned along
// the face at the speed its drive asks, never at its full speed limit.
TEST(FPSWalker, AStuckWalkerGoesNoFasterThanItsDrive) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    for (float drive : {0.5f, 1.0f}) {
        for (float heading : {0.0f, 180.0f, 225.0f}) {
            CFPSWalker* w = WalkingIntoTheShed(k, heading, drive, false);
            bool stuck = false;
            float fastest = 0.0f;
            for (int i = 0; i < 10; ++i) {
                k.Run(w, 1);
                stuck = stuck || w->IsStuck();
                fastest = std::max(fastest, w->GetSpeed());
            }
            EXPECT_TRUE(stuck) << "heading " << heading;
            EXPECT_LE(fastest, drive * 50.0f + 1e-3f) << "heading " << heading << ", drive " << drive;
        }
    }
}

// Stuck from rest, it gains no more speed a frame than a free walker would: the
// velocity turned along the face keeps the speed the step's push gave it, and
// never leaps to its drive's full share of the speed limit.
TEST(FPSWalker, AStuckWalkerFromRestGainsOnlyItsPushAFrame) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    for (float drive : {0.5f, 1.0f}) {
        for (float heading : {0.0f, 180.0f, 225.0f}) {
            CFPSWalker* w = WalkingIntoTheShed(k, heading, drive, true);
            // What one frame's push adds (Acceleration x frame x drive x SpeedLimit).
            const CFPSWalkerParams& p = w->Params();
            const float push = p.Acceleration * kFrame * drive * p.SpeedLimit;
            ASSERT_LT(push, drive * p.SpeedLimit * 0.5f);
            int stuck = 0;
            float previous = 0.0f;
            for (int i = 0; i < 10; ++i) {
                k.Run(w, 1);
                stuck += w->IsStuck();
                EXPECT_LE(w->GetSpeed(), previous + push * 1.001f)
                    << "frame " << i << ", heading " << heading << ", drive " << drive;
                previous = w->GetSpeed();
            }
            EXPECT_GT(stuck, 0) << "heading " << heading;
        }
    }
}

TEST(FPSWalker, StepsUpASmallLedgeButNotATallOne) {
    KansasPhysics k;
    WriteStepLevel(k);
    ASSERT_NE(k.CreateLevel("Steps"), nullptr);
    struct Case {
        float z;
        bool climbs;
    } cases[] = {{250.0f, true}, {350.0f, false}};
    for (const Case& c : cases) {
        CFPSWalker* w = k.AddWalker(0.0f, c.z, 270.0f);  // walks towards +x
        WalkForward(w);
        float highest = w->GetPosition().y;
        for (int i = 0; i < 100; ++i) {
            k.Run(w, 1);
            highest = std::max(highest, w->GetPosition().y);
        }
        if (c.climbs) {
            EXPECT_NEAR(highest, 50.0f + 6.0f + 17.0f, 1e-3f);  // stood on the step
            EXPECT_GT(w->GetPosition().x, 100.0f);              // and went on beyond it
            EXPECT_NEAR(w->GetPosition().y, 67.0f, 1e-3f);
        } else {
            EXPECT_NEAR(highest, 67.0f, 1e-3f);
            EXPECT_NEAR(w->GetPosition().x, 35.0f, 0.01f);  // one radius before x = 40
        }
    }
}

TEST(FPSWalker, DeepWaterHoldsItBackWhenWaterBlocks) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    // Walking north into the pond around (-400, 600); it is deeper than 5 units within
    // about 87 of its middle.
    for (int blocks = 0; blocks < 2; ++blocks) {
        CFPSWalker* w = k.AddWalker(-400.0f, 400.0f, 0.0f);
        w->Params().WaterBlocks = blocks;
        WalkForward(w);
        k.Run(w, 150);
        const vec3 p = w->GetPosition();
        const float depth = k.physics.GetTerrainHeight(p.x, p.z, 1) - k.Ground(p.x, p.z);
        if (blocks) {
            EXPECT_TRUE(w->HasWaterContact());
            EXPECT_LE(depth, 5.0f);
            EXPECT_GT(p.z, 500.0f);  // it did walk up to the deep part
            EXPECT_LT(p.z, 520.0f);
        } else {
            EXPECT_GT(p.z, 600.0f);  // walked through the pond
        }
    }
}

TEST(FPSWalker, JumpsOnlyOnAFreshPressAndLandsAgain) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSWalker* w = k.AddWalker(0.0f, 200.0f);
    w->SetInput(kInputJump, 1.0f);  // held from the start: no jump
    k.Run(w, 10);
    EXPECT_NEAR(w->GetPosition().y, 67.0f, 1e-3f);
    w->SetInput(kInputJump, 0.0f);
    k.Run(w, 1);
    w->SetInput(kInputJump, 1.0f);
    float highest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        k.Run(w, 1);
        highest = std::max(highest, w->GetPosition().y);
    }
    EXPECT_GT(highest, 67.0f + 5.0f);
    EXPECT_TRUE(w->IsOnGround());
    EXPECT_NEAR(w->GetPosition().y, 67.0f, 1e-3f);
    k.Run(w, 20);  // still held after landing: no second jump
    EXPECT_NEAR(w->GetPosition().y, 67.0f, 1e-3f);
}

TEST(FPSWalker, ALowRoofCutsAJumpShort) {
    KansasPhysics k;
    WriteStepLevel(k);
    ASSERT_NE(k.CreateLevel("Steps"), nullptr);
    float highest[2] = {0.0f, 0.0f};
    const float xs[2] = {-150.0f, -50.0f};  // in the open, under the slab
    for (int i = 0; i < 2; ++i) {
        CFPSWalker* w = k.AddWalker(xs[i], 250.0f);
        k.Run(w, 1);
        w->SetInput(kInputJump, 1.0f);
        bool ceiling = false;
        for (int f = 0; f < 40; ++f) {
            const bool hitBefore = w->HasCeilingHit();
            k.Run(w, 1);
            highest[i] = std::max(highest[i], w->GetPosition().y);
            if (hitBefore) {
                EXPECT_FALSE(w->IsJumping());  // the jump ends on the next step
            }
            ceiling = ceiling || w->HasCeilingHit();
        }
        EXPECT_EQ(ceiling, i == 1);
        EXPECT_NEAR(w->GetPosition().y, 67.0f, 1e-3f);  // back on the ground
    }
    EXPECT_GT(highest[0], 67.0f + 10.0f);
    EXPECT_LT(highest[1], highest[0] - 3.0f);
    EXPECT_LT(highest[1], 75.0f);  // the eye never reached the slab's underside
}

TEST(FPSWalker, WorldWallsKeepItInside) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSWorldParameters parameters;
    k.physics.GetWorldParameters(&parameters);
    parameters.WorldWalls = 1;
    parameters.HalfSizeX = 100.0f;
    k.physics.SetWorldParameters(parameters);
    CFPSWalker* w = k.AddWalker(50.0f, 200.0f, 270.0f);
    WalkForward(w);
    k.Run(w, 60);
    EXPECT_NEAR(w->GetPosition().x, 95.0f, 0.01f);
    w->Params().UseWorldWalls = 0;
    k.Run(w, 10);
    EXPECT_GT(w->GetPosition().x, 100.0f);
}

TEST(FPSWalker, TurnsWrapAndPitchStaysInItsLimits) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSWalker* w = k.AddWalker(0.0f, 200.0f);
    struct Case {
        float heading, turn, expected;
    } cases[] = {{350.0f, -20.0f, 10.0f}, {5.0f, 10.0f, 355.0f}, {0.0f, 360.0f, 0.0f}};
    for (const Case& c : cases) {
        w->SetHeading(c.heading);
        w->SetInput(kInputTurn, c.turn);
        w->Step(kFrame);
        EXPECT_NEAR(w->GetHeading(), c.expected, 1e-4f) << c.heading << " " << c.turn;
    }
    w->SetInput(kInputTurn, 0.0f);
    w->Params().MinPitch = -30.0f;
    w->Params().MaxPitch = 45.0f;
    for (float input : {20.0f, 20.0f, 20.0f, -200.0f}) {
        w->SetInput(kInputPitch, input);
        w->Step(kFrame);
        EXPECT_GE(w->GetPitch(), -30.0f);
        EXPECT_LE(w->GetPitch(), 45.0f);
    }
    EXPECT_FLOAT_EQ(w->GetPitch(), -30.0f);
}

TEST(FPSWalker, WithoutDriveItOnlySlowsDown) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    CFPSWalker* w = k.AddWalker(0.0f, 200.0f);
    k.Run(w, 2);
    w->SetVelocity(vec3(0.0f, 0.0f, 40.0f));
    w->SetInput(kInputForward, 1.0f);  // a direction, but drive 0
    float previous = w->GetSpeed();
    for (int i = 0; i < 20; ++i) {
        k.Run(w, 1);
        EXPECT_LT(w->GetSpeed(), previous);
        previous = w->GetSpeed();
    }
    EXPECT_LT(previous, 1.0f);
}

TEST(FPSWalker, NothingThatIsNotANumberMovesIt) {
    KansasPhysics k;
    ASSERT_NE(k.CreateLevel(), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CFPSWalker* w = k.AddWalker(0.0f, 200.0f);
    k.Run(w, 2);
    const vec3 rest = w->GetPosition();
    // Frames of 0, below 0 and not a number do nothing at all.
    WalkForward(w);
    for (float dt : {0.0f, -1.0f, nan})
        w->Step(dt);
    EXPECT_EQ(w->GetPosition(), rest);
    EXPECT_FLOAT_EQ(w->GetSpeed(), 0.0f);
    // Inputs that are not finite count as 0; setters ignore values that are not finite.
    w->ClearInputs();
    for (int i = 0; i < kInputCount; ++i)
        w->SetInput(i, i % 2 ? nan : inf);
    w->SetPosition(vec3(nan, 0.0f, 0.0f));
    w->SetVelocity(vec3(0.0f, inf, 0.0f));
    w->SetHeading(nan);
    w->SetPitch(inf);
    w->SetPushVector(vec3(nan, nan, nan));
    k.Run(w, 30);
    EXPECT_EQ(w->GetPosition(), rest);
    EXPECT_FLOAT_EQ(w->GetHeading(), 0.0f);
    EXPECT_FLOAT_EQ(w->GetPitch(), 0.0f);
    // Opposite inputs cancel to a zero direction, which stays zero.
    w->ClearInputs();
    w->SetInput(kInputForward, 1.0f);
    w->SetInput(kInputBackward, 1.0f);
    w->SetInput(kInputDrive, 1.0f);
    k.Run(w, 30);
    EXPECT_EQ(w->GetPosition(), rest);
}
