// The hunter's view on the sample level: the camera modes and their switches, the
// eye by stance, the third-person cameras against a wall and under the player's
// adjustment, the eye a shot starts from in every mode, the hunt intro, shakes and
// tremor, the aim point, and a copy without a screen.
#include <gtest/gtest.h>

#include <cmath>

#include "agents/HunterCamera.h"
#include "agents/HunterInventory.h"
#include "agents/HunterMessages.h"
#include "agents/HunterMotion.h"
#include "agents/HunterViewShake.h"
#include "common/Random.h"
#include "engine/world/WorldServices.h"
#include "items/WeaponItem.h"
#include "tests/agents/HunterFixture.h"

class HunterCameraTest : public HunterFixture {
protected:
    void SetUp() override {
        HunterFixture::SetUp();
        if (HasFatalFailure())
            return;
        hunter = AddHunter(kFlatX, kFlatZ, 0.0f, 1, {"BoltRifle2"});
        ASSERT_NE(hunter, nullptr);
    }
    CHunterCamera& Camera() { return hunter->Camera(); }
    CHunterAgent* hunter = nullptr;
};

TEST_F(HunterCameraTest, ChangeCameraStepsThroughTheModesAndAPendingModeAddsAStep) {
    // A new hunter has no view until one is chosen; "Change Camera" does not wake it.
    const vec3 before = hunter->GetViewPosition();
    Script("0 press V\n");
    Step(2);
    EXPECT_EQ(Camera().GetMode(), CHunterCamera::kNoView);
    EXPECT_EQ(hunter->GetViewPosition(), before);

    Camera().SetMode(CHunterCamera::kFirstPerson);
    const int expected[] = {1, 2, 3, 0};
    for (int mode : expected) {
        Script("0 press V\n");
        Step(2);
        EXPECT_EQ(Camera().GetMode(), mode);
    }
    // An item leaves the over-the-shoulder camera for first person and keeps it
    // pending; a press then skips it.
    Camera().SetMode(CHunterCamera::kHunting);
    hunter->Camera().PopState4();
    EXPECT_EQ(Camera().GetMode(), CHunterCamera::kFirstPerson);
    EXPECT_EQ(Camera().GetPendingMode(), CHunterCamera::kHunting);
    Script("0 press V\n");
    Step(2);
    EXPECT_EQ(Camera().GetMode(), CHunterCamera::kThirdPerson1);
    EXPECT_EQ(Camera().GetPendingMode(), CHunterCamera::kNoView);
    // PushState4 takes the pending mode back.
    Camera().SetMode(CHunterCamera::kHunting);
    hunter->Camera().PopState4();
    hunter->Camera().PushState4();
    EXPECT_EQ(Camera().GetMode(), CHunterCamera::kHunting);
    // A copy of another peer's hunter has no camera to switch.
    CHunterAgent* copy = AddHunter(kFlatX + 30.0f, kFlatZ, 0.0f, 0);
    ASSERT_NE(copy, nullptr);
    copy->Camera().SetMode(CHunterCamera::kHunting);
    copy->Camera().PopState4();
    EXPECT_EQ(copy->Camera().GetMode(), CHunterCamera::kHunting);
}

TEST_F(HunterCameraTest, TheEyeFollowsTheStance) {
    Camera().SetMode(CHunterCamera::kFirstPerson);
    Step(kFps);
    const float body = hunter->GetBody()->GetPosition().y;
    EXPECT_NEAR(hunter->GetViewPosition().y, body, 0.01f) << "standing still: the body's eye";
    Script("0 press C\n");
    Step(kFps);
    // Crouched: EyesHeight[Crouch] 1.1 m against the standing 1.7 m.
    EXPECT_NEAR(hunter->GetViewPosition().y, body - 6.0f, 0.01f);
    Script("0 press C\n");
    Step(2 * kFps);
    EXPECT_NEAR(hunter->GetViewPosition().y, body - 13.5f, 0.01f);
    vec3 position, direction;
    hunter->Camera().GetCameraVectors(&position, &direction);
    EXPECT_EQ(position, hunter->GetViewPosition());
    EXPECT_NEAR(direction.z, 1.0f, 0.01f) << "heading 0 looks along +z";
}

TEST_F(HunterCameraTest, AThirdPersonCameraKeepsOutOfWallsAndWithinItsAdjustment) {
    Camera().SetMode(CHunterCamera::kThirdPerson1);
    Step(kFps);
    vec3 eye = hunter->GetBody()->GetPosition();
    // Nothing in the way: behind and above at the mode's distance (40, less 1.1).
    EXPECT_NEAR(Vec3Distance(hunter->GetViewPosition(), eye), 40.0f - 1.1f, 1.0f);
    EXPECT_LT(hunter->GetViewPosition().z, eye.z);
    EXPECT_GT(hunter->GetViewPosition().y, eye.y);

    // F7 with the wheel brings the camera in, never nearer than 6 nor farther than 65.
    Script("0 down F7\n");
    Step(1);
    for (int i = 0; i < kFps; ++i) {
        Script("0 wheel 120\n");
        Step(1);
    }
    EXPECT_FLOAT_EQ(Camera().Setting(CHunterCamera::kThirdPerson1).distance,
                    CHunterCamera::kMinDistance);
    for (int i = 0; i < 3 * kFps; ++i) {
        Script("0 wheel -120\n");
        Step(1);
    }
    EXPECT_FLOAT_EQ(Camera().Setting(CHunterCamera::kThirdPerson1).distance,
                    CHunterCamera::kMaxWheelDistance);

    // With the shed behind the hunter the camera comes in, but no nearer than 6.
    CHunterAgent* byShed = AddHunter(-80.0f, -70.0f, 0.0f);
    ASSERT_NE(byShed, nullptr);
    byShed->Camera().SetMode(CHunterCamera::kThirdPerson1);
    Step(2);
    eye = byShed->GetBody()->GetPosition();
    const float distance = Vec3Distance(byShed->GetViewPosition(), eye);
    EXPECT_LT(distance, 30.0f);
    EXPECT_GE(distance, CHunterCamera::kMinDistance - 1.2f);
}

namespace {

// The sample rifle in the hands of hunters standing on open grass, one per camera
// mode, each shot's projectile record caught as the hunter sends it.
class HunterCameraShot : public HunterFixture {
protected:
    void SetUp() override {
        HunterFixture::SetUp();
        if (HasFatalFailure())
            return;
        match->realItems = true;
        afterMessages = [this](CAgent& agent) {
            for (int i = 0; i < agent.GetEventCount(); ++i)
                if (const auto* r = dynamic_cast<const EventStatusRecord*>(agent.GetEvent(i));
                    r && r->Kind == EventStatusRecord::kProjectile)
                    shots.push_back({&agent, r->Vector1, r->Vector2});
        };
    }
    struct Shot {
        const CAgent* shooter;
        vec3 start, direction;
    };
    std::vector<Shot> shots;
};

}  // namespace

// A shot starts at the hunter's eye and goes where his body faces in every camera
// mode: over the shoulder, behind and above him (mode 2) and beside him (mode 3)
// the camera is metres away, but what he aims, ranges and places from is his own
// eye (standing still: the body's eye point).
TEST_F(HunterCameraShot, AShotStartsAtTheEyeInEveryCameraMode) {
    struct {
        int mode;
        float cameraAtLeast;  // how far the camera is from his eye
    } cases[] = {{CHunterCamera::kFirstPerson, 0.0f},
                 {CHunterCamera::kHunting, 20.0f},
                 {CHunterCamera::kThirdPerson1, 30.0f},
                 {CHunterCamera::kThirdPerson2, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CHunterCamera::kModeNames[c.mode]);
        CHunterAgent* hunter =
            AddHunter(kFlatX + 100.0f * float(c.mode), kFlatZ, 0.0f, 1, {"BoltRifle2"});
        ASSERT_NE(hunter, nullptr);
        hunter->Camera().SetMode(c.mode);
        Step(kFps);
        auto* rifle = dynamic_cast<CWeaponItem*>(hunter->Inventory().GetItem(0));
        ASSERT_NE(rifle, nullptr);
        rifle->SetBulletCount(2);
        shots.clear();
        hunter->Messages().PostItemRecord(EventStatusRecord::kFire, 0, rifle->GetBulletCount());
        for (int i = 0; i < 3 * kFps && shots.empty(); ++i) Step();
        ASSERT_EQ(shots.size(), 1u);
        ASSERT_EQ(shots[0].shooter, hunter);
        const vec3 eye = hunter->GetBody()->GetPosition();
        EXPECT_LT(Vec3Distance(shots[0].start, eye), 0.01f)
            << shots[0].start.x << " " << shots[0].start.y << " " << shots[0].start.z;
        EXPECT_NEAR(shots[0].direction.z, 1.0f, 1e-3f) << "heading 0, level: along +z";
        EXPECT_GE(Vec3Distance(hunter->GetViewPosition(), eye), c.cameraAtLeast);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Walking, the first person's eye bobs with his steps; the eye of the third-person
// modes does not: it is lowered by an even half unit once he is under way.
TEST_F(HunterCameraTest, TheThirdPersonEyeDoesNotBob) {
    struct {
        int mode;
        bool bobs;
    } cases[] = {{CHunterCamera::kFirstPerson, true}, {CHunterCamera::kThirdPerson1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CHunterCamera::kModeNames[c.mode]);
        Camera().SetMode(c.mode);
        Script("0 down W\n");
        Step(kFps);
        float least = 1e9f, most = -1e9f;
        for (int i = 0; i < kFps; ++i) {
            Step();
            vec3 eye, look;
            Camera().GetCameraVectors(&eye, &look);
            const float drop = hunter->GetBody()->GetPosition().y - eye.y;
            least = std::min(least, drop);
            most = std::max(most, drop);
        }
        Script("0 up W\n");
        Step(kFps);
        ASSERT_EQ(Camera().GetStoppedBlend(), 1.0f) << "it stopped";
        if (c.bobs) {
            EXPECT_GT(most - least, 0.1f);
        } else {
            EXPECT_NEAR(least, 0.5f, 1e-3f);
            EXPECT_NEAR(most, 0.5f, 1e-3f);
        }
    }
}

TEST_F(HunterCameraTest, AShakeFadesToNothingAndTheTremorNeedsNoTimeToGrow) {
    Camera().SetMode(CHunterCamera::kFirstPerson);
    GetGlobalRandom().SetSeed(99);
    hunter->Camera().AddShake(1.0f, 0.5f, 1.0f);
    ASSERT_EQ(Camera().Shake().GetShakeCount(), 1);
    Step(6);
    EXPECT_NE(Camera().Shake().GetPitchOffset(), 0.0f);
    EXPECT_FLOAT_EQ(Camera().Shake().GetMeanStrength(), 1.0f);
    Step(kFps + 1);
    EXPECT_EQ(Camera().Shake().GetShakeCount(), 0);
    EXPECT_EQ(Camera().Shake().GetPitchOffset(), 0.0f);
    EXPECT_EQ(Camera().Shake().GetYawOffset(), 0.0f);
    EXPECT_EQ(Camera().Shake().GetMeanStrength(), 0.0f) << "no live shake, no mean";

    struct {
        float held, start, finish, strength, tremor;
    } cases[] = {{0.1f, 0.2f, 0.6f, 0.6f, 0.0f}, {0.4f, 0.2f, 0.6f, 0.6f, 0.3f},
                 {0.9f, 0.2f, 0.6f, 0.6f, 0.6f}, {0.3f, 0.3f, 0.3f, 0.6f, 0.6f},
                 {0.3f, 0.5f, 0.2f, 0.6f, 0.0f}, {5.0f, 0.2f, 0.6f, 0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CHunterViewShake::Tremor(c.held, c.start, c.finish, c.strength), c.tremor)
            << c.held;
    // A shake of no duration is over at once and divides by nothing.
    CHunterViewShake shake;
    shake.Add(1.0f, 0.0f, 0.0f, 0.0f, 10.0f, GetGlobalRandom());
    shake.Update(10.0f, 0.0f);
    EXPECT_EQ(shake.GetPitchOffset(), 0.0f);
    shake.Update(10.1f, 0.0f);
    EXPECT_EQ(shake.GetShakeCount(), 0);
}

TEST_F(HunterCameraTest, TheHuntIntroFliesInAndHandsTheViewToFirstPerson) {
    match->bindings[kControlHuntIntro].primary = 1;
    CHunterAgent* intro = AddHunter(kFlatX + 30.0f, 100.0f, 0.0f);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->Camera().GetMode(), CHunterCamera::kThirdPerson1);
    EXPECT_GT(intro->Camera().GetIntroTimer(), CHunterCamera::kIntroTimer - 1.0f);
    const vec3 start = intro->GetBody()->GetPosition();
    Script("0 press C\n");  // ignored while the intro runs
    Step(2 * kFps);
    EXPECT_GT(intro->GetBody()->GetPosition().z, start.z + 10.0f)
        << "walked in while the timer was above 50";
    EXPECT_EQ(intro->Motion().GetStance(), CHunterAgent::kStand);
    Step(3 * kFps);
    EXPECT_EQ(intro->Camera().GetIntroTimer(), 0.0f);
    EXPECT_EQ(intro->Camera().GetMode(), CHunterCamera::kFirstPerson);
}

TEST_F(HunterCameraTest, TheAimPointIsOnScreenOverTheShoulder) {
    Camera().SetMode(CHunterCamera::kHunting);
    Step(kFps / 2);
    Script("0 press MOUSE_LEFT\n");
    Step(kFps);
    ASSERT_TRUE(match->items[0]->IsFullyAimed());
    // The main loop places the engine camera at the hunter's view.
    services->engine->SetCameraPosition(hunter->GetViewPosition());
    services->engine->SetCameraOrientation(hunter->GetViewFrame());
    int x = -1, y = -1;
    ASSERT_EQ(hunter->Camera().GetAimScreenPoint(&x, &y), 1);
    EXPECT_NEAR(x, 400, 2);
    EXPECT_NEAR(y, 300, 2);
    Camera().SetMode(CHunterCamera::kFirstPerson);
    EXPECT_EQ(hunter->Camera().GetAimScreenPoint(&x, &y), 0) << "only over the shoulder";
}

TEST_F(HunterCameraTest, AHeadlessCopyWithoutAScreenStillLooksWithTheMouse) {
    Camera().SetMode(CHunterCamera::kFirstPerson);
    Step(2);
    const float pitch = hunter->GetBody()->GetPitch();
    Script("0 move 100 100\n0.05 move 100 140\n");
    Step(4);
    EXPECT_TRUE(std::isfinite(hunter->GetBody()->GetPitch()));
    EXPECT_LT(hunter->GetBody()->GetPitch(), pitch) << "the mouse moved down";
    EXPECT_TRUE(IsFiniteVector(hunter->GetViewPosition()));
}
