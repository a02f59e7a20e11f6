// The hunter on the sample horse Mildred: mounting, riding at a walk, a trot and a
// gallop with the horse's gaits blended by its speed and the rider's animations in
// step, turning, the rider's Horsemanship, hoofbeats, its breath, a riderless
// horse living on, a horse without top speed, dismounting beside the horse, and
// the copy of the rider on another peer riding its own copy of the horse along
// (also a copy first made while he is up).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "agents/FPSWalker.h"
#include "agents/HunterMotion.h"
#include "data/ItemResource.h"
#include "engine/world/SceneObject.h"
#include "items/HorseItem.h"
#include "model/3DAnim.h"
#include "tests/agents/HolderFixture.h"

namespace {

// Mildred: MaxVelocity 30 km/h, HunterHeight 1.1 m, Radius 1.2 m, TurnAngle 90.
constexpr float kTop = 30.0f * 2.777778f;
constexpr float kWalkSpeed = kTop * 0.25f;
constexpr float kSeat = 11.0f;

class Riding : public HolderFixture {
protected:
    void SetUp() override {
        HolderFixture::SetUp();
        if (HasFatalFailure())
            return;
        hunter = AddHunter(kFlatX, kFlatZ, 0.0f, 1, {"Mildred"});
        ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
        hunter->Camera().SetMode(CHunterCamera::kThirdPerson1);
        horse = ItemOf<CHorseItem>(hunter, 0);
        ASSERT_NE(horse, nullptr);
        standingEye = hunter->GetBody()->GetHeightOffset();
    }
    float Weight(int gait) const { return horse->GetGait(gait)->weight; }
    // Gets on: the action scan offers the horse within reach.
    void Mount() {
        Run(1.2f);
        ASSERT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kEnterVehicle);
        Play("0 press E\n", 0.2f);
        ASSERT_EQ(hunter->Seat().GetHolder(), horse);
    }
    float Speed() const { return hunter->GetBody()->GetSpeed(); }
    // The rider's third-person animation of one of the horse's gaits.
    AnimState* RiderGait(const char* file) {
        return hunter->Models().GetThirdPersonAnim()->FindAnimationByName(
            (horse->GetProfile()->GetString(CItemResource::kAnimFolder) + "\\TP_" + file).c_str());
    }

    CHunterAgent* hunter = nullptr;
    CHorseItem* horse = nullptr;
    float standingEye = 0.0f;
};

}  // namespace

TEST_F(Riding, TheHunterMountsRidesEachGaitAndDismountsBesideTheHorse) {
    const vec3 start = Feet(hunter);
    EXPECT_NEAR(horse->GetPosition().x, start.x + CVehicleItem::kBesideHunter, 0.01f);
    EXPECT_NEAR(horse->GetPosition().y, start.y, 0.5f) << "on the ground";
    Step();
    EXPECT_FLOAT_EQ(Weight(CHorseItem::kStop), 1.0f) << "a riderless horse stands";
    Mount();
    EXPECT_TRUE(hunter->Seat().IsInVehicle());
    EXPECT_TRUE(hunter->Seat().IsInDrivableHolder());
    EXPECT_FLOAT_EQ(hunter->GetBody()->GetHeightOffset(), standingEye + kSeat)
        << "up in the saddle";
    EXPECT_NEAR(Feet(hunter).x, horse->GetPosition().x, 0.01f);

    // A walk: the rider does not run, so the horse is held to a quarter of its top.
    Script("0 down W\n");
    Run(3.0f);
    EXPECT_NEAR(Speed(), kWalkSpeed, 0.5f);
    EXPECT_NEAR(Weight(CHorseItem::kWalk), 1.0f, 0.05f);
    EXPECT_NEAR(Weight(CHorseItem::kStop), 0.0f, 0.05f);
    EXPECT_NEAR(Weight(CHorseItem::kRun), 0.0f, 0.05f);
    EXPECT_NEAR(horse->GetGait(CHorseItem::kWalk)->speed, Speed() / kWalkSpeed * 30.0f, 0.01f);
    // The horse follows its rider and the rider sits its gait.
    EXPECT_NEAR(horse->GetPosition().z, Feet(hunter).z, 0.01f);
    EXPECT_FLOAT_EQ(RiderGait("walk.skl")->weight, Weight(CHorseItem::kWalk));
    EXPECT_FLOAT_EQ(RiderGait("walk.skl")->position, horse->GetGait(CHorseItem::kWalk)->position);

    // Running: through a trot (walk and run together) to a gallop.
    Script("0 press LEFT_SHIFT\n");
    bool trotted = false;
    for (int i = 0; i < 4 * kFps; ++i) {
        Step();
        const float w = Weight(CHorseItem::kWalk), r = Weight(CHorseItem::kRun);
        trotted = trotted || (w > 0.25f && r > 0.25f);
        EXPECT_NEAR(w + r + Weight(CHorseItem::kStop) + horse->GetTurnWeight(), 1.0f, 1e-4f);
    }
    EXPECT_TRUE(trotted);
    EXPECT_NEAR(Speed(), kTop * 0.8f, 1.0f) << "Horsemanship 0: 0.8 of the top speed";
    EXPECT_GT(Weight(CHorseItem::kRun), 0.7f);
    EXPECT_NEAR(horse->GetGait(CHorseItem::kRun)->speed, Speed() / kTop * 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(RiderGait("run.skl")->weight, Weight(CHorseItem::kRun));

    // Stopping: the stop gait takes over; standing, the hunter may get off.
    Script("0 up W\n");
    ASSERT_TRUE(RunUntil([&] { return Speed() < 0.01f; }, 5.0f));
    Run(0.2f);
    EXPECT_NEAR(Weight(CHorseItem::kStop), 1.0f, 0.01f);
    Run(1.2f);
    ASSERT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kLeaveVehicle);
    const vec3 horseAt = horse->GetPosition();
    Play("0 press E\n", 0.2f);
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr);
    EXPECT_FLOAT_EQ(hunter->GetBody()->GetHeightOffset(), standingEye) << "on his own feet";
    const float apart = std::hypot(Feet(hunter).x - horseAt.x, Feet(hunter).z - horseAt.z);
    EXPECT_NEAR(apart, 10.0f, 0.5f) << "beside the horse";
    EXPECT_EQ(horse->GetPosition(), horseAt) << "the horse stays where it was left";
    EXPECT_FLOAT_EQ(hunter->Walker()->Params().Radius, 5.0f) << "his own limits again";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Where breath shows, the ridden horse breathes out a cloud at its breath helper
// at every second breath frame of its gaits: each drifts with the horse (its
// rider's velocity) and the wind (the match's wind direction x its strength x 10),
// and the debug trace names the first cloud under its rider. Where breath does
// not show, there is none.
TEST_F(Riding, ARiddenHorseBreathesCloudsThatDriftWithItAndTheWind) {
    match->levelAgent->GetPlayableLevel()->SetWind(CLevelWind{1, 90.0f, 0.8f});
    const vec3 wind(8.0f, 0.0f, 0.0f);  // heading east, 0.8 x 10 units a second
    Mount();
    Script("0 down W\n");
    Run(1.0f);
    std::set<int> seen;
    std::vector<C3DObject*> objects;
    // The clouds made since the last look.
    const auto newClouds = [&] {
        std::vector<C3DObject*> clouds;
        objects.clear();
        services->engine->CollectObjects(0, &objects);
        for (C3DObject* o : objects)
            if (std::string(o->GetName()).find("Breath.par") != std::string::npos &&
                seen.insert(o->GetId()).second)
                clouds.push_back(o);
        return clouds;
    };
    for (int breath : {0, 1}) {
        SCOPED_TRACE(breath ? "breath shows" : "no breath shows");
        match->breath = breath;
        newClouds();
        int clouds = 0;
        for (int i = 0; i < 3 * kFps; ++i) {
            Step();
            const vec3 expected = hunter->GetBody()->GetVelocity() + wind;
            for (C3DObject* cloud : newClouds()) {
                ++clouds;
                EXPECT_LT(Vec3Length(cloud->GetEmitterVelocity() - expected),
                          0.5f + 0.02f * Vec3Length(expected));
                EXPECT_FLOAT_EQ(cloud->GetEmission(), 1.0f);
            }
        }
        EXPECT_GT(Speed(), kWalkSpeed * 0.9f) << "at a walk";
        if (breath)
            EXPECT_GE(clouds, 2);
        else
            EXPECT_EQ(clouds, 0);
    }
    std::vector<std::string> traced;
    for (const std::string& line : log_lines::AtLevel(*services->log, 'D'))
        if (line.rfind("[trace] Mildred breathes out at ", 0) == 0)
            traced.push_back(line.substr(line.rfind(", ") + 2));
    EXPECT_EQ(traced, std::vector<std::string>{"ridden"});
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Up on the horse the rider sits in her saddle at every gait, and so does his
// copy on another peer (or in a playback) on its copy of her: his hips on its
// seat (her "@seat" point; her "@hunter" point is where his model stands so),
// a leg down each side of her barrel, and his eye
// as high above his hips as when he stands (her HunterHeight raises it so).
TEST_F(Riding, TheRiderSitsInTheSaddleWithALegDownEachSide) {
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"Mildred"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    Step();
    const float standingEyeOverHips =
        hunter->GetBody()->GetPosition().y - BoneOf(hunter, "Root").y;
    Mount();
    C3DHelper seat;
    for (const char* gait : {"", "0 down W\n", "0 press LEFT_SHIFT\n"}) {
        Play(gait, 1.5f);
        for (CHunterAgent* rider : {hunter, copy}) {
            auto* mount = ItemOf<CHorseItem>(rider, 0);
            const char* who = rider == hunter ? " the rider" : " his copy";
            ASSERT_EQ(rider->Seat().GetHolder(), mount) << gait << who;
            ASSERT_TRUE(mount->GetWorldObject()->GetHelper("@seat", &seat));
            const vec3 hips = InFrameOf(BoneOf(rider, "Root"), mount);
            const vec3 onSeat = InFrameOf(seat.position, mount);
            EXPECT_GT(hips.y, onSeat.y) << gait << who;
            EXPECT_LT(hips.y, onSeat.y + 1.5f) << gait << who << ": his hips on the seat";
            EXPECT_LT(std::hypot(hips.x - onSeat.x, hips.z - onSeat.z), 1.0f) << gait << who;
            // Mildred's barrel is 3.1 units wide each side of her spine.
            const vec3 right = InFrameOf(BoneOf(rider, "Foot_R"), mount);
            const vec3 left = InFrameOf(BoneOf(rider, "Foot_L"), mount);
            EXPECT_GT(right.x, 3.1f) << gait << who;
            EXPECT_LT(left.x, -3.1f) << gait << who;
            for (const vec3& foot : {right, left})
                EXPECT_LT(foot.y, onSeat.y - 4.0f) << gait << who << ": his feet down her sides";
        }
        EXPECT_NEAR(hunter->GetBody()->GetPosition().y - BoneOf(hunter, "Root").y,
                    standingEyeOverHips, 0.5f)
            << gait << "his eye";
    }
}

// Stop, walk and run by the speed, as fractions of the top speed: never outside
// 0..1, whatever the body does, and nothing from a top speed of 0.
TEST_F(Riding, GaitWeightsAsATable) {
    const struct {
        float speed, top, turn, stop, walk, run;
    } table[] = {
        {0.0f, kTop, 0.0f, 1.0f, 0.0f, 0.0f},
        {kWalkSpeed, kTop, 0.0f, 0.0f, 1.0f, 0.0f},
        {kWalkSpeed * 0.5f, kTop, 0.0f, 0.5f, 0.5f, 0.0f},
        {kTop, kTop, 0.0f, 0.0f, 0.0f, 1.0f},
        {kTop * 0.625f, kTop, 0.0f, 0.0f, 0.5f, 0.5f},
        {3.0f * kTop, kTop, 0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, kTop, 0.5f, 0.5f, 0.0f, 0.0f},
        {kTop, kTop, 1.0f, 0.0f, 0.0f, 0.0f},
        {20.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& row : table) {
        float stop, walk, run;
        CHorseItem::GaitWeights(row.speed, row.top, row.turn, &stop, &walk, &run);
        EXPECT_NEAR(stop, row.stop, 1e-5f) << row.speed << " of " << row.top;
        EXPECT_NEAR(walk, row.walk, 1e-5f) << row.speed << " of " << row.top;
        EXPECT_NEAR(run, row.run, 1e-5f) << row.speed << " of " << row.top;
    }
}

TEST_F(Riding, AStandingHorseTurnsAtTheFullRateAndFromHalfItsTopAtHalf) {
    Mount();
    Script("0 down RIGHT\n");
    Run(0.5f);
    const float dt = 1.0f / kFps;
    EXPECT_NEAR(hunter->GetBody()->GetInput(kInputTurn), dt * 3.0f * 90.0f, 1e-4f);
    EXPECT_GT(horse->GetTurnWeight(), 0.3f) << "turning on the spot";
    Script("0 up RIGHT\n0 press LEFT_SHIFT\n0 down W\n");
    Run(3.0f);
    ASSERT_GT(horse->GetLoad(), 0.5f);
    Script("0 down RIGHT\n");
    Run(0.2f);
    EXPECT_NEAR(hunter->GetBody()->GetInput(kInputTurn), 0.5f * dt * 3.0f * 90.0f, 1e-4f);
    EXPECT_LT(horse->GetTurnWeight(), 0.05f) << "no turn gait at speed";
}

class RidingSkills : public Riding {
protected:
    // A rider of a given Horsemanship on the horse.
    CHunterAgent* Rider(float horsemanship) {
        CHunterInitData data = HunterData(kFlatX + 300.0f, kFlatZ, 0.0f, {"Mildred"}, "Jim");
        data.Skills.skills[HunterSkills::kHorsemanship] = horsemanship;
        return AddHunter(data, 1);
    }
};

TEST_F(RidingSkills, HorsemanshipSetsTheGallopAndTheWaterAndSlopeLimits) {
    for (float h : {0.0f, 1.0f}) {
        CHunterAgent* rider = Rider(h);
        ASSERT_NE(rider, nullptr);
        auto* mount = ItemOf<CHorseItem>(rider, 0);
        ASSERT_EQ(rider->Inventory().DoAction(CHunterInventory::kEnterVehicle, CObjectRef()), 1);
        ASSERT_EQ(rider->Seat().GetHolder(), mount);
        const CFPSWalkerParams& limits = rider->Walker()->Params();
        // Mildred: water 0 .. 1 m, slopes 0 .. 35 degrees.
        EXPECT_FLOAT_EQ(limits.MaxWaterDepth, h * 10.0f);
        EXPECT_FLOAT_EQ(limits.MaxSlope, h * 35.0f);
        Step();
        EXPECT_FLOAT_EQ(limits.SpeedLimit, kWalkSpeed) << "walking";
        rider->Motion().SetRunning(1);
        Step();
        EXPECT_NEAR(limits.SpeedLimit, kTop * (0.8f + 0.3f * h), 1e-3f);
        rider->Inventory().LeaveVehicle(Feet(rider));
    }
}

TEST_F(Riding, ARiderlessHorseStandsSwishesItsTailWhinniesAndBlinks) {
    bool swished = false, blinked = false;
    for (int i = 0; i < 90 * kFps; ++i) {
        Step();
        swished = swished || horse->GetTailFade() < 1.0f;
        const CItemResource* p = horse->GetProfile();
        AnimState* blink = horse->GetAnimation()->FindAnimationByName(
            (p->GetString(CItemResource::kAnimFolder) + "\\blink_l.mtg").c_str());
        ASSERT_NE(blink, nullptr);
        blinked = blinked || blink->mode == kAnimPlay;
        EXPECT_FLOAT_EQ(horse->GetTurnWeight(), 0.0f);
        EXPECT_FLOAT_EQ(Weight(CHorseItem::kStop), 1.0f);
    }
    EXPECT_TRUE(swished);
    EXPECT_TRUE(blinked);
    const std::vector<std::string> sounds = PlayedSounds();
    EXPECT_NE(
        std::find(sounds.begin(), sounds.end(), "Data\\Vehicles\\Mildred\\Sounds\\whinny.wav"),
        sounds.end());
    EXPECT_EQ(horse->GetFootsteps(), 0) << "standing alone, it makes no hoofbeats";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(Riding, RiddenHoofbeatsAreHeardByAnimalsAndPlayedOnTheGround) {
    Mount();
    Script("0 down W\n");
    int heard = 0;
    for (int i = 0; i < 3 * kFps; ++i) {
        Step();
        for (const CSoundEvent& e : hunter->EmittedSounds())
            heard += e.Sound == CGlobalsResource::kSoundSlowFootstep ? 1 : 0;
    }
    EXPECT_GT(heard, 2);
    EXPECT_EQ(horse->GetFootsteps(), heard);
    int played = 0;
    for (const std::string& name : PlayedSounds())
        played += name.rfind("Data\\Vehicles\\Mildred\\Sounds\\WalkGRASS", 0) == 0 ? 1 : 0;
    EXPECT_EQ(played, heard) << "on grass, each one sounds";
}

// A horse whose top speed is 0 (a damaged profile) stands: the rider cannot ride it
// away and no weight of its gaits is anything but a number.
class StillHorse : public Riding {
protected:
    void PrepareData() override {
        std::string text = base.ReadFile("Game\\Data\\Vehicles\\Mildred\\Profile.txt");
        text.replace(text.find("Name = Mildred;"), 15, "Name = Statue;");
        text.replace(text.find("MaxVelocity = 30;"), 17, "MaxVelocity = 0;");
        AddItemProfile("Statue", text);
    }
};

TEST_F(StillHorse, AHorseWithoutTopSpeedGoesNowhere) {
    CHunterAgent* rider = AddHunter(kFlatX, kFlatZ + 200.0f, 0.0f, 1, {"Statue"});
    ASSERT_NE(rider, nullptr);
    auto* statue = ItemOf<CHorseItem>(rider, 0);
    ASSERT_EQ(rider->Inventory().DoAction(CHunterInventory::kEnterVehicle, CObjectRef()), 1);
    const vec3 before = Feet(rider);
    rider->Motion().SetRunning(1);
    Script("0 down W\n");
    Run(2.0f);
    EXPECT_LT(Moved(before, Feet(rider)), 0.01f);
    for (int g = 0; g < CHorseItem::kGaitCount; ++g) {
        EXPECT_TRUE(std::isfinite(statue->GetGait(g)->weight)) << g;
        EXPECT_TRUE(std::isfinite(statue->GetGait(g)->speed)) << g;
    }
    EXPECT_FLOAT_EQ(statue->GetGait(CHorseItem::kStop)->weight, 1.0f);
}

// Another peer's copy of the rider (its status and records through their bytes,
// as the peers send them) mounts its own copy of the horse and rides it along.
TEST_F(Riding, TheCopyOfTheRiderRidesTheCopyOfTheHorseAlong) {
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"Mildred"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    auto* copiedHorse = ItemOf<CHorseItem>(copy, 0);
    Mount();
    Run(0.2f);
    ASSERT_EQ(copy->Seat().GetHolder(), copiedHorse);
    const vec3 start = copiedHorse->GetPosition();
    Script("0 down W\n0 press LEFT_SHIFT\n1.5 down RIGHT\n2 up RIGHT\n");
    for (int i = 0; i < 4 * kFps; ++i) {
        Step();
        EXPECT_NEAR(copiedHorse->GetPosition().x, Feet(copy).x, 0.01f);
        EXPECT_NEAR(copiedHorse->GetPosition().z, Feet(copy).z, 0.01f);
    }
    EXPECT_GT(Moved(start, copiedHorse->GetPosition()), 150.0f) << "it rode off";
    EXPECT_LT(Moved(copiedHorse->GetPosition(), horse->GetPosition()), 5.0f)
        << "the two horses ride together";
    EXPECT_NEAR(copiedHorse->GetHeading(), horse->GetHeading(), 2.0f);
    EXPECT_GT(copiedHorse->GetGait(CHorseItem::kRun)->weight, 0.5f) << "galloping there too";
}

// The copy gets off where the rider did, and its horse stays where he left his,
// though the status that has him on foot comes before his leave record (as in a
// playback, whose blend reaches the next frame's status half a frame before that
// frame's records): in between, the copy's horse waits.
TEST_F(Riding, TheCopysHorseStaysWhereHeGotOffThoughHisStatusComesFirst) {
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"Mildred"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    auto* copiedHorse = ItemOf<CHorseItem>(copy, 0);
    Mount();
    Play("0 down W\n1 up W\n", 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Speed() < 0.01f; }, 5.0f));
    Run(1.2f);
    ASSERT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kLeaveVehicle);
    holdRecords = true;
    Play("0 press E\n", 0.2f);
    ASSERT_EQ(hunter->Seat().GetHolder(), nullptr);
    const vec3 left = horse->GetPosition();
    EXPECT_EQ(copy->Seat().GetHolder(), copiedHorse) << "his leave record is still to come";
    EXPECT_LT(Moved(copiedHorse->GetPosition(), left), 0.05f) << "the horse waits";
    holdRecords = false;
    Run(0.2f);
    EXPECT_EQ(copy->Seat().GetHolder(), nullptr);
    EXPECT_LT(Moved(copiedHorse->GetPosition(), left), 0.05f) << "where he left it";
    EXPECT_LT(Moved(Feet(copy), Feet(hunter)), 0.05f);
    EXPECT_NEAR(Moved(Feet(copy), copiedHorse->GetPosition()), 10.0f, 0.5f) << "beside it";
    EXPECT_NEAR(copiedHorse->GetHeading(), horse->GetHeading(), 1.0f);
}

// A peer that sees the rider only once he is up (a new agent's bytes, then his
// statuses) puts its copy on its own copy of the horse where he rides, and the two
// ride on together.
TEST_F(Riding, ANewCopyOfAMountedRiderSitsOnItsHorseToo) {
    Mount();
    Script("0 down W\n");
    Run(1.0f);
    const auto* data = dynamic_cast<const CHunterInitData*>(hunter->FillInitData());
    ASSERT_NE(data, nullptr);
    uint8_t bytes[1024];
    const int used = data->Write(bytes, sizeof(bytes));
    ASSERT_GT(used, 0);
    CHunterInitData received;
    ASSERT_EQ(received.Read(bytes, used), used);
    CHunterAgent* copy = AddHunter(received, 0);
    ASSERT_NE(copy, nullptr);
    auto* copiedHorse = ItemOf<CHorseItem>(copy, 0);
    ASSERT_NE(copiedHorse, nullptr);
    Mirror(hunter, copy);
    // On the frame he gets on, his horse comes under him where his status has
    // him (she was made 5 m beside the copy).
    ASSERT_TRUE(RunUntil([&] { return copy->Seat().GetHolder() != nullptr; }, 0.2f));
    EXPECT_LT(Moved(Feet(copy), Feet(hunter)), 1.0f) << "he stays where he rides";
    EXPECT_LT(Moved(copiedHorse->GetPosition(), Feet(copy)), 0.01f);
    Run(0.2f);
    EXPECT_EQ(copy->Seat().GetHolder(), copiedHorse);
    const vec3 start = copiedHorse->GetPosition();
    Run(2.0f);
    EXPECT_GT(Moved(start, copiedHorse->GetPosition()), 30.0f) << "it rides on";
    EXPECT_NEAR(copiedHorse->GetPosition().x, Feet(copy).x, 0.01f);
    EXPECT_NEAR(copiedHorse->GetPosition().z, Feet(copy).z, 0.01f);
    EXPECT_LT(Moved(copiedHorse->GetPosition(), horse->GetPosition()), 5.0f);
}

// The action offered follows his seat from the frame after he gets on or off (the
// scan runs once a second, and would offer the seat just left for up to a second):
// up on her, "Get off"; down beside her, "Get on"; and so when the ride-in sets a
// hunter down beside his horse, on that very frame.
TEST_F(Riding, TheActionOfferedFollowsHisSeatFromTheNextFrame) {
    const auto offered = [](const CHunterAgent* h) { return h->Inventory().GetAvailableAction(); };
    Run(1.2f);
    ASSERT_EQ(offered(hunter), CHunterInventory::kEnterVehicle);
    for (int round = 0; round < 3; ++round) {
        Script("0 press E\n");
        ASSERT_TRUE(RunUntil([&] { return hunter->Seat().GetHolder() == horse; }, 0.5f));
        Step();
        EXPECT_EQ(offered(hunter), CHunterInventory::kLeaveVehicle) << "up, round " << round;
        Run(0.3f + 0.1f * float(round));
        Script("0 press E\n");
        ASSERT_TRUE(RunUntil([&] { return hunter->Seat().GetHolder() == nullptr; }, 0.5f));
        Step();
        EXPECT_EQ(offered(hunter), CHunterInventory::kEnterVehicle) << "down, round " << round;
        Run(0.3f + 0.1f * float(round));
    }

    match->bindings[kControlHuntIntro].primary = 1;
    CHunterAgent* riddenIn = AddHunter(kFlatX + 300.0f, kFlatZ, 0.0f, 1, {"Mildred"});
    ASSERT_NE(riddenIn, nullptr);
    ASSERT_NE(riddenIn->Seat().GetHolder(), nullptr) << "the ride-in is on her";
    ASSERT_TRUE(RunUntil([&] { return riddenIn->Camera().GetIntroTimer() == 0.0f; }, 6.0f));
    EXPECT_EQ(riddenIn->Seat().GetHolder(), nullptr);
    EXPECT_EQ(offered(riddenIn), CHunterInventory::kEnterVehicle);
}
