// The hunter driven by an input script on the sample level, as a player drives it:
// its gaits and stances, the ground it cannot climb, the pond, the controls as its
// bindings give them, and its footsteps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "agents/FPSWalker.h"
#include "agents/HunterAnimator.h"
#include "agents/HunterCamera.h"
#include "agents/HunterControls.h"
#include "agents/HunterMotion.h"
#include "agents/HunterStamina.h"
#include "engine/world/WorldServices.h"
#include "tests/agents/HunterFixture.h"

namespace {

constexpr float kWalk =
    5.0f * CHunterTuning::kSpeedFactor;  // the profile's km/h in units per second
constexpr float kRun = 14.0f * CHunterTuning::kSpeedFactor;
constexpr float kCrouchWalk = 2.5f * CHunterTuning::kSpeedFactor;
constexpr float kCrawl = 1.0f * CHunterTuning::kSpeedFactor;

}  // namespace

class HunterMovement : public HunterFixture {
protected:
    // Replays `prepare` (script lines from second 0), then holds W from second 2 to
    // 5; answers the distance covered over the last of those seconds.
    float GaitSpeed(CHunterAgent* hunter, const std::string& prepare) {
        Script(prepare + "2 down W\n5 up W\n");
        Step(4 * kFps);
        const vec3 from = hunter->GetBody()->GetPosition();
        Step(kFps);
        return Moved(from, hunter->GetBody()->GetPosition());
    }
};

TEST_F(HunterMovement, EachGaitCoversItsProfileSpeed) {
    struct Gait {
        const char* what;
        std::string prepare;
        float speed;
        int stance;
    } gaits[] = {
        {"running", "0 press LEFT_SHIFT\n", kRun, CHunterAgent::kStand},
        {"walking", "", kWalk, CHunterAgent::kStand},
        {"crouched", "0 press C\n", kCrouchWalk, CHunterAgent::kCrouch},
        {"crawling", "0 press C\n0.5 press C\n", kCrawl, CHunterAgent::kProne},
    };
    float previous = 1.0e9f;
    for (const Gait& g : gaits) {
        SCOPED_TRACE(g.what);
        CHunterAgent* hunter = AddHunter(kFlatX + 40.0f * float(&g - gaits), 100.0f, 0.0f);
        ASSERT_NE(hunter, nullptr);
        match->localHunter = hunter;
        const float speed = GaitSpeed(hunter, g.prepare);
        EXPECT_NEAR(speed, g.speed, g.speed * 0.05f);
        EXPECT_LT(speed, previous);
        previous = speed;
        EXPECT_EQ(hunter->Motion().GetStance(), g.stance);
        match->agents.erase(hunter->GetRef());
    }
}

TEST_F(HunterMovement, AWalkCoversAMeasuredDistanceAndStopsWhenTheKeyIsLetGo) {
    CHunterAgent* hunter = AddHunter(kFlatX, 100.0f, 0.0f);
    ASSERT_NE(hunter, nullptr);
    Step(2 * kFps);  // the speed limit settles from the running speed a new body starts with
    const vec3 from = hunter->GetBody()->GetPosition();
    Script("0 down W\n3 up W\n");
    Step(4 * kFps);
    const vec3 to = hunter->GetBody()->GetPosition();
    // Three seconds at walking speed along +z (heading 0), and a little sliding to rest.
    EXPECT_NEAR(to.z - from.z, kWalk * 3.0f, 3.0f);
    EXPECT_NEAR(to.x, from.x, 0.01f);
    EXPECT_LT(hunter->GetBody()->GetSpeed(), 0.1f);
    EXPECT_LT(hunter->Motion().GetMoveAmount(), 0.01f);
}

TEST_F(HunterMovement, TheSteepBankCannotBeClimbed) {
    // Facing +x (heading 270) towards the 45 degree bank that rises from x = 400.
    CHunterAgent* hunter = AddHunter(370.0f, 300.0f, 270.0f);
    ASSERT_NE(hunter, nullptr);
    Script("0 press LEFT_SHIFT\n0 down W\n");
    Step(6 * kFps);
    const vec3 p = hunter->GetBody()->GetPosition();
    EXPECT_LT(p.x, 430.0f) << "six seconds of running would have taken it to x = 600";
    EXPECT_GT(p.x, 395.0f);
}

TEST_F(HunterMovement, StanceChangesTakeTheirTimeAndWaitBetweenCrouchAndProne) {
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f);
    ASSERT_NE(hunter, nullptr);
    CHunterMotion& motion = hunter->Motion();
    Script("0 press C\n");
    Step(1);
    EXPECT_EQ(motion.GetStance(), CHunterAgent::kCrouch);
    Step(kFps / 4);  // standing to crouched: 0.25 s
    EXPECT_FLOAT_EQ(motion.GetStanceBlend(), 0.5f);

    Script("0 press C\n0.5 press X\n");  // to prone, and "Stand up" half way there
    Step(1);
    EXPECT_EQ(motion.GetStance(), CHunterAgent::kProne);
    Step(kFps / 2 + 1);
    EXPECT_EQ(motion.GetStance(), CHunterAgent::kProne) << "no change between crouched and prone";
    Step(kFps / 2 + 2);
    EXPECT_FLOAT_EQ(motion.GetStanceBlend(), 1.0f);
    Script("0 press C\n");  // already prone
    Step(2);
    EXPECT_EQ(motion.GetStance(), CHunterAgent::kProne);

    // From crouched towards standing a new crouch is taken at once.
    hunter->Motion().SetStanceAndBlend(CHunterAgent::kStand, 0.25f);
    Script("0 press C\n");
    Step(1);
    EXPECT_EQ(motion.GetStance(), CHunterAgent::kCrouch);
}

TEST_F(HunterMovement, ThePondLetsTheHunterWadeUntilTheWaterIsTooDeep) {
    // Towards the pond's middle (-400, 600) from its south shore.
    CHunterAgent* hunter = AddHunter(-400.0f, 470.0f, 0.0f);
    ASSERT_NE(hunter, nullptr);
    // The camera looks at the hunter, so it is seen and splashes.
    services->engine->SetCameraPosition(vec3(-400.0f, 80.0f, 420.0f));
    mat3 look;
    CreateUVNFromVector(&look, vec3(0.0f, -0.3f, 1.0f));
    services->engine->SetCameraOrientation(look);
    const int objectsBefore = services->engine->GetObjectCount();
    Script("0 down W\n");
    Step(6 * kFps);
    const vec3 p = hunter->GetBody()->GetPosition();
    const float depth = hunter->Motion().WaterDepth();
    // Standing the hunter wades to 1.0 m of water (MaxWaterHeight[Stand]) and no
    // further; the player is told once.
    EXPECT_GT(depth, 6.0f);
    EXPECT_LE(depth, 10.5f);
    EXPECT_GT(p.z, 510.0f);
    EXPECT_LT(p.z, 540.0f);
    EXPECT_EQ(match->inGameErrors, std::vector<int>{6});
    EXPECT_GT(services->engine->GetObjectCount(), objectsBefore) << "the wading hunter splashes";
    const std::vector<std::string> sounds = PlayedSounds();
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const std::string& s) {
        return s.find("Footsteps\\WalkWATER") != std::string::npos;
    }));
    // Deeper than 0.6 m (MaxWaterHeight[Crouch]) it cannot crouch.
    Script("0 press C\n");
    Step(2);
    EXPECT_EQ(hunter->Motion().GetStance(), CHunterAgent::kStand);
}

TEST_F(HunterMovement, EachControlReadsItsBindingThroughTheEngineInput) {
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f);
    ASSERT_NE(hunter, nullptr);
    const std::vector<ControlBinding> bindings = hunter_test::DefaultBindings();
    CInput* input = services->input;
    for (int c = 0; c < kFirstFixedControl; ++c) {
        SCOPED_TRACE(kGameControls[c].name);
        const char* key = input->GetKeyString(bindings[static_cast<size_t>(c)].primary);
        ASSERT_NE(key, nullptr);
        Script(std::string("0 down ") + key + "\n");
        Step(1);
        EXPECT_EQ(hunter->Controls().Value(c), 1);
        for (int other = 0; other < kFirstFixedControl; ++other) {
            if (other != c) {
                EXPECT_EQ(hunter->Controls().Value(other), 0) << kGameControls[other].name;
            }
        }
        Script(std::string("0 up ") + key + "\n");
        Step(1);
        EXPECT_EQ(hunter->Controls().Value(c), 0);
    }
    // The fixed controls are settings: the value stored in the binding.
    EXPECT_EQ(hunter->Controls().Value(kControlUseMouse), 1);
    EXPECT_EQ(hunter->Controls().Value(kControlMouseSpeed), 100);
    EXPECT_EQ(hunter->Controls().Value(kControlInvertMouse), 0);
    // Both of a control's inputs held count twice; the sum stays a 16-bit value.
    Script("0 down MOUSE_LEFT\n0 down SPACE\n");
    Step(1);
    EXPECT_EQ(hunter->Controls().Value(kControlUseItem), 2);
    match->bindings[kControlLookDown] = {kKeyMouseY, kKeyMouseY};
    Script("0 move 0 0\n0.05 move 0 30000\n");
    Step(3);
    EXPECT_EQ(hunter->Controls().Value(kControlLookDown), 32767);
}

TEST_F(HunterMovement, KeysTurnAndLookWhileStrafeMovesSideways) {
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f);
    ASSERT_NE(hunter, nullptr);
    Step(kFps);
    Script("0 down RIGHT\n0.5 up RIGHT\n0.5 down DOWN\n1 up DOWN\n");
    Step(kFps + 2);
    // Turning right lowers the heading; looking down lowers the pitch.
    const float heading = hunter->GetBody()->GetHeading();
    EXPECT_GT(heading, 180.0f);
    EXPECT_LT(hunter->GetBody()->GetPitch(), -5.0f);
    // With "Strafe" held "Turn Left" moves the hunter left and does not turn it.
    const vec3 from = hunter->GetBody()->GetPosition();
    Script("0 down LEFT_ALT\n0 down LEFT\n1 up LEFT\n1 up LEFT_ALT\n");
    Step(kFps);
    EXPECT_FLOAT_EQ(hunter->GetBody()->GetHeading(), heading);
    mat3 frame;
    AnglesDegToUVN(0.0f, -heading, 0.0f, &frame);
    const vec3 moved = hunter->GetBody()->GetPosition() - from;
    EXPECT_LT(Vec3Dot(moved, frame.u), -5.0f) << "to the hunter's left";
}

TEST_F(HunterMovement, HeldKeysPressOnceAndSetAllControlsMakesTheNextPressAnEdge) {
    CHunterAgent* hunter = AddHunter(kFlatX, kFlatZ, 0.0f);
    ASSERT_NE(hunter, nullptr);
    Script("0 down LEFT_SHIFT\n");
    Step(5);
    EXPECT_EQ(hunter->Motion().IsRunning(), 1) << "toggled once, not every frame";
    hunter->SetAllControls(0);
    Step(1);
    EXPECT_EQ(hunter->Motion().IsRunning(), 0) << "the held key presses again";
    // A remote copy never reads controls.
    CHunterAgent* copy = AddHunter(kFlatX + 30.0f, kFlatZ, 0.0f, 0);
    ASSERT_NE(copy, nullptr);
    Script("0 press C\n");
    Step(2);
    EXPECT_FALSE(copy->Controls().Pressed(kControlCrouchProne));
    EXPECT_EQ(copy->Motion().GetStance(), CHunterAgent::kStand);
}

TEST_F(HunterMovement, RunningTiresTheHunterUntilItHasRested) {
    CHunterAgent* hunter = AddHunter(kFlatX, 150.0f, 0.0f);
    ASSERT_NE(hunter, nullptr);
    CHunterStamina& stamina = hunter->Stamina();
    // Hardiness 0: MinRunningToTired, 20 s; then MaxTiredLag, 3 s. The hunter runs
    // in a circle in the clearing.
    EXPECT_FLOAT_EQ(stamina.GetRunLimit(), 20.0f);
    Script("0 press LEFT_SHIFT\n0 down W\n0 down RIGHT\n");
    Step(19 * kFps);
    EXPECT_EQ(hunter->Motion().IsRunning(), 1);
    EXPECT_EQ(stamina.GetTiredCount(), 0);
    Step(2 * kFps);
    EXPECT_EQ(stamina.GetTiredCount(), 1);
    EXPECT_TRUE(stamina.IsTired());
    EXPECT_EQ(hunter->Motion().IsRunning(), 0);
    EXPECT_LT(hunter->GetBody()->GetSpeed(), kWalk * 1.1f) << "slowing to a walk";
    const std::vector<std::string> sounds = PlayedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), CHunterStamina::kTiredSound), sounds.end());
    Script("0 press LEFT_SHIFT\n");  // no running while tired
    Step(kFps / 2);
    EXPECT_EQ(hunter->Motion().IsRunning(), 0);
    Step(3 * kFps);
    EXPECT_FALSE(stamina.IsTired());
    EXPECT_LT(stamina.GetRunSeconds(), 20.0f) << "walking rested it";
    Script("0 press LEFT_SHIFT\n");
    Step(2);
    EXPECT_EQ(hunter->Motion().IsRunning(), 1);
    // A hardy hunter runs three times as long.
    CHunterInitData data = HunterData(kFlatX + 60.0f, 150.0f, 0.0f, {}, "Jim");
    data.Skills.skills[HunterSkills::kHardiness] = 1.0f;
    CHunterAgent* hardy = AddHunter(data, 1);
    ASSERT_NE(hardy, nullptr);
    EXPECT_FLOAT_EQ(hardy->Stamina().GetRunLimit(), 60.0f);
}
