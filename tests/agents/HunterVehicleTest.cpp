// The sample all-terrain vehicle with the hunter: getting on takes its limits and
// starts its engine and exhaust, it turns only while it moves and faster the
// faster it goes, backing up turns the other way and rolls the wheels backwards,
// the engine's pitch rises to 1.5 times its own at top speed, the animals hear it
// once a second, the skin the hunter chose goes on its painted parts, its driver
// sits on its seat, his feet on its footrests and his hands on its grips, and its
// wheels hang down to the ground under them, within their travel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agents/FPSWalker.h"
#include "data/ItemResource.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "items/VehicleItem.h"
#include "tests/agents/HolderFixture.h"
#include "world/PlayableLevel.h"

namespace {

// The sample ATV: 40 km/h, Radius 1 m, TurnAngle 60, handlebar 30 and wheels 20
// degrees, two skins.
constexpr float kVehicleTop = 40.0f * 2.777778f;
constexpr const char* kExhaust = "Data\\Vehicles\\ATV\\Exhaust.par";
// Where its driver sits and holds on, in its frame (x to its right, z ahead):
// the grips 2.6 each side of the handlebar's middle, 14.6 up and 3.9 ahead, the
// handlebar turning about the upright through their middle; the footrests 2 to
// 5.8 out from the middle, their tops 2.5 up, from 3 behind to 3.2 ahead.
constexpr float kGripOut = 2.6f, kGripUp = 14.6f, kGripAhead = 3.9f;
constexpr float kFootrestIn = 2.0f, kFootrestOut = 5.8f, kFootrestTop = 2.5f;
constexpr float kFootrestBack = -3.0f, kFootrestAhead = 3.2f;
// A foot's bone is this far above its sole.
constexpr float kSole = 0.5f;

class Vehicle : public HolderFixture {
protected:
    void SetUp() override {
        HolderFixture::SetUp();
        if (HasFatalFailure())
            return;
        CHunterInitData data = HunterData(kFlatX, kFlatZ, 0.0f, {}, "Jim");
        data.Items.push_back({"ATV", kSkin});
        hunter = AddHunter(data, 1);
        ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
        hunter->Camera().SetMode(CHunterCamera::kThirdPerson1);
        atv = ItemOf<CVehicleItem>(hunter, 0);
        ASSERT_NE(atv, nullptr);
        Run(1.2f);
        ASSERT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kEnterVehicle);
        Play("0 press E\n", 0.1f);
        ASSERT_EQ(hunter->Seat().GetHolder(), atv);
    }
    float Turn() const { return hunter->GetBody()->GetInput(kInputTurn); }
    // The grip of one side (1 right, -1 left) in a vehicle's frame, its handlebar
    // turned as the vehicle steers (HandleBarAngle across the whole sweep; turned
    // right, the right grip comes back).
    static vec3 Grip(CVehicleItem* vehicle, float side) {
        const float sweep = vehicle->GetProfile()->GetFloat(CItemResource::kHandleBarAngle);
        const float a = (vehicle->GetSteeringAmount() - 0.5f) * sweep * 3.14159265f / 180.0f;
        return vec3(side * kGripOut * std::cos(a), kGripUp,
                    kGripAhead - side * kGripOut * std::sin(a));
    }
    int EngineFrequency() const {
        tagPlaybackSettings settings;
        return services->sndfx->GetPlaybackSettings(atv->GetEngineChannel(), &settings)
                   ? settings.frequency
                   : -1;
    }

    static constexpr int kSkin = 1;  // the second paint
    CHunterAgent* hunter = nullptr;
    CVehicleItem* atv = nullptr;
};

}  // namespace

TEST_F(Vehicle, GettingOnTakesItsLimitsAndStartsItsEngine) {
    const CFPSWalkerParams& limits = hunter->Walker()->Params();
    EXPECT_FLOAT_EQ(limits.SpeedLimit, kVehicleTop);
    EXPECT_FLOAT_EQ(limits.Radius, 10.0f);
    EXPECT_FLOAT_EQ(limits.MinPitch, -40.0f);
    EXPECT_FLOAT_EQ(limits.MaxWaterDepth, 5.0f);
    EXPECT_TRUE(atv->HasWheels());
    EXPECT_GE(atv->GetWorldObject()->FindLinkedObject(kExhaust), 0)
        << "smoking";
    ASSERT_GE(atv->GetEngineChannel(), 0);
    const tagSound* loop =
        services->sndfx->GetSound(services->sndfx->GetPlaybackSound(atv->GetEngineChannel()));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(EngineFrequency(), loop->frequency) << "at rest: its own pitch";
    Script("0 down W\n");
    ASSERT_TRUE(RunUntil([&] { return atv->GetLoad() >= 1.0f; }, 10.0f));
    Run(0.1f);
    EXPECT_EQ(EngineFrequency(), loop->frequency * 3 / 2) << "at top speed: 1.5 times";
    // The animals hear it once a second.
    int heard = 0;
    for (int i = 0; i < 3 * kFps; ++i) {
        Step();
        for (const CSoundEvent& e : hunter->EmittedSounds())
            heard += e.Sound == CGlobalsResource::kSoundMotorVehicle ? 1 : 0;
    }
    EXPECT_EQ(heard, 3);
    Script("0 up W\n");
    ASSERT_TRUE(RunUntil([&] { return hunter->GetBody()->GetSpeed() < 0.01f; }, 10.0f));
    Run(1.2f);
    Play("0 press E\n", 0.1f);
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr);
    EXPECT_EQ(atv->GetEngineChannel(), -1);
    EXPECT_LT(atv->GetWorldObject()->FindLinkedObject(kExhaust), 0);
    EXPECT_FLOAT_EQ(limits.Radius, 5.0f);
}

// Standing still it does not turn; at half speed it turns at half the rate;
// backing up turns the other way and the wheels roll back.
TEST_F(Vehicle, ItTurnsOnlyWhileItMovesAndTheOtherWayBacking) {
    const float dt = 1.0f / kFps, full = dt * 3.0f * 60.0f;
    Play("0 down RIGHT\n", 0.3f);
    EXPECT_FLOAT_EQ(Turn(), 0.0f);
    EXPECT_EQ(atv->GetSteeringState(), 1);
    EXPECT_GT(atv->GetSteeringAmount(), 0.5f) << "the handlebar is turned all the same";
    Script("0 up RIGHT\n0 down W\n");
    ASSERT_TRUE(RunUntil([&] { return atv->GetLoad() >= 0.5f; }, 10.0f));
    // The turn of a frame goes by the load the vehicle had when the frame began.
    Script("0 down RIGHT\n");
    float load = atv->GetLoad();
    Step();
    EXPECT_NEAR(Turn(), full * load, 1e-4f);
    EXPECT_EQ(atv->IsReversing(), 0);
    Script("0 up RIGHT\n0 up W\n0 down S\n");
    ASSERT_TRUE(RunUntil([&] { return atv->IsReversing() != 0 && atv->GetLoad() > 0.2f; }, 10.0f));
    const float before = atv->GetWheelAngle(CVehicleItem::kRearLeft);
    Script("0 down RIGHT\n");
    load = atv->GetLoad();
    Step();
    EXPECT_NEAR(Turn(), -full * load, 1e-4f) << "backing: the other way";
    Step();
    const float rolled = std::remainder(atv->GetWheelAngle(CVehicleItem::kRearLeft) - before, 360.0f);
    EXPECT_LT(rolled, 0.0f) << "the wheels roll back";
    EXPECT_FLOAT_EQ(atv->GetWheelSteer(CVehicleItem::kRearLeft), 0.0f);
    EXPECT_GT(atv->GetWheelSteer(CVehicleItem::kFrontLeft), 0.0f);
}

// The chosen skin goes on every part painted with the first ("...1.tex"); the
// tyres keep their own texture.
TEST_F(Vehicle, TheChosenSkinGoesOnThePaintedParts) {
    C3DObject* object = atv->GetWorldObject();
    ASSERT_NE(object, nullptr);
    const std::vector<int>& skins = atv->GetProfile()->GetSkins();
    ASSERT_EQ(skins.size(), 2u);
    int painted = 0;
    for (int mesh = 0; mesh < object->GetMeshCount(); ++mesh) {
        const std::string name = object->GetMeshName(mesh);
        const int expected = name.rfind("wheel_", 0) == 0 ? -1 : skins[kSkin];
        EXPECT_EQ(object->GetMaterialTextureHandle(mesh, 0), expected) << name;
        painted += expected >= 0 ? 1 : 0;
    }
    EXPECT_EQ(painted, 2) << "the body and the handlebar";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A skin number beyond the profile's skins is held to them, and the vehicle keeps
// the number it painted with as its own.
TEST_F(Vehicle, ASkinBeyondTheSkinsIsHeldToThemAndKept) {
    const struct {
        int chosen, kept;
    } cases[] = {{7, 1}, {-3, 0}, {1, 1}};
    float x = kFlatX - 150.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CHunterInitData data = HunterData(x, kFlatZ, 0.0f, {}, "Jim");
        x -= 150.0f;
        data.Items.push_back({"ATV", c.chosen});
        CHunterAgent* other = AddHunter(data, 1);
        ASSERT_NE(other, nullptr);
        auto* vehicle = ItemOf<CVehicleItem>(other, 0);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->GetSkin(), c.kept);
        C3DObject* object = vehicle->GetWorldObject();
        for (int mesh = 0; mesh < object->GetMeshCount(); ++mesh) {
            if (std::string(object->GetMeshName(mesh)).rfind("wheel_", 0) == 0)
                continue;  // the tyres keep their own texture
            EXPECT_EQ(object->GetMaterialTextureHandle(mesh, 0),
                      vehicle->GetProfile()->GetSkins()[size_t(c.kept)])
                << object->GetMeshName(mesh);
        }
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The driver sits on the seat while he drives, steers either way or stands, and so
// does his copy on another peer (or in a playback) on its copy of the vehicle:
// his hips on the seat (its "@seat" point; its "@hunter" point is where his
// model stands so), each foot on its footrest beside the frame, his hands on the
// grips as the handlebar turns, and his eye as high above his hips as when he
// stands (its HunterHeight raises it so); his feet make no footsteps. In the
// first-person view his arms reach from below the view to the grips
// ("@hunter_Hands" is where they stand).
TEST_F(Vehicle, TheDriverSitsOnTheSeatFeetOnTheFootrestsHandsOnTheGrips) {
    CHunterInitData data = HunterData(kFlatX - 100.0f, kFlatZ, 0.0f, {}, "Jim");
    data.Items.push_back({"ATV", kSkin});
    CHunterAgent* copy = AddHunter(data, 0);
    ASSERT_NE(copy, nullptr);
    Step();
    const float standingEyeOverHips = copy->GetBody()->GetPosition().y - BoneOf(copy, "Root").y;
    Mirror(hunter, copy);
    const int footsteps = hunter->Animator().GetFootstepCount();
    for (const char* drive : {"", "0 down W\n", "0 down RIGHT\n", "0 up RIGHT\n0 down LEFT\n"}) {
        Play(drive, 1.0f);
        for (CHunterAgent* driver : {hunter, copy}) {
            auto* vehicle = ItemOf<CVehicleItem>(driver, 0);
            const std::string who =
                std::string(drive) + (driver == hunter ? " the driver" : " his copy");
            ASSERT_EQ(driver->Seat().GetHolder(), vehicle) << who;
            const vec3 seat = HelperOf(vehicle, "@seat");
            const vec3 hips = InFrameOf(BoneOf(driver, "Root"), vehicle);
            EXPECT_GT(hips.y, seat.y) << who;
            EXPECT_LT(hips.y, seat.y + 1.5f) << who << ": his hips on the seat";
            EXPECT_LT(std::hypot(hips.x - seat.x, hips.z - seat.z), 1.0f) << who;
            for (float side : {1.0f, -1.0f}) {
                const bool right = side > 0.0f;
                const vec3 foot = InFrameOf(BoneOf(driver, right ? "Foot_R" : "Foot_L"), vehicle);
                EXPECT_GT(side * foot.x, kFootrestIn) << who << " " << side;
                EXPECT_LT(side * foot.x, kFootrestOut) << who << " " << side;
                EXPECT_GT(foot.z, kFootrestBack) << who << " " << side;
                EXPECT_LT(foot.z, kFootrestAhead) << who << " " << side;
                EXPECT_NEAR(foot.y - kSole, kFootrestTop, 0.4f) << who << " " << side << ": on it";
                const vec3 hand = InFrameOf(BoneOf(driver, right ? "Hand_R" : "Hand_L"), vehicle);
                EXPECT_LT(Vec3Length(hand - Grip(vehicle, side)), 1.0f) << who << " " << side;
            }
            EXPECT_NEAR(driver->GetBody()->GetPosition().y - BoneOf(driver, "Root").y,
                        standingEyeOverHips, 0.5f)
                << who << ": his eye";
        }
    }
    EXPECT_LT(atv->GetSteeringAmount(), 0.1f) << "turned to full lock";
    EXPECT_EQ(hunter->Animator().GetFootstepCount(), footsteps) << "his feet are off the ground";

    // Seen through his eyes (a playback's hunter view shows his copy's so).
    for (CHunterAgent* driver : {hunter, copy})
        driver->Camera().SetMode(CHunterCamera::kFirstPerson);
    Play("0 up LEFT\n0 down RIGHT\n", 1.0f);
    for (CHunterAgent* driver : {hunter, copy}) {
        auto* vehicle = ItemOf<CVehicleItem>(driver, 0);
        const char* who = driver == hunter ? "the driver" : "his copy";
        C3DObject* arms = driver->Models().GetFirstPersonObject();
        EXPECT_FLOAT_EQ(arms->GetVisibility(), 1.0f) << who;
        EXPECT_LT(Vec3Length(InFrameOf(arms->GetPosition(), vehicle) -
                             HelperOf(vehicle, "@hunter_Hands")),
                  0.01f)
            << who;
        for (float side : {1.0f, -1.0f}) {
            const vec3 hand =
                InFrameOf(BoneOf(driver, side > 0.0f ? "Hand_R" : "Hand_L", true), vehicle);
            EXPECT_LT(Vec3Length(hand - Grip(vehicle, side)), 1.0f) << who << " " << side;
        }
    }
    EXPECT_GT(atv->GetSteeringAmount(), 0.9f) << "turned the other way";
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

namespace {

// The sample ATV standing free: its hubs 3 up from its base (its tyres 6 across),
// each wheel's travel 0 to 4 down.
class VehicleWheels : public HolderFixture {
protected:
    void SetUp() override {
        HolderFixture::SetUp();
        if (HasFatalFailure())
            return;
        CHunterInitData data = HunterData(kFlatX, kFlatZ, 0.0f, {}, "Jim");
        data.Items.push_back({"ATV", 0});
        hunter = AddHunter(data, 1);
        ASSERT_NE(hunter, nullptr) << (Errors().empty() ? "" : Errors().back());
        atv = ItemOf<CVehicleItem>(hunter, 0);
        ASSERT_NE(atv, nullptr);
        ASSERT_TRUE(atv->HasWheels());
        ASSERT_FLOAT_EQ(atv->GetWheelDiameter(), kTyre);
    }
    // Where a wheel's hub is, in the world.
    vec3 Hub(int wheel) const {
        C3DHelper hub;
        EXPECT_TRUE(atv->GetWorldObject()->GetHelper(CVehicleItem::kWheelHelpers[wheel], &hub));
        return hub.position;
    }
    static constexpr float kTyre = 6.0f, kHubUp = 3.0f, kTravel = 4.0f;
    CHunterAgent* hunter = nullptr;
    CVehicleItem* atv = nullptr;
};

}  // namespace

// Set down above the ground, each wheel drops until its tyre stands on it, at
// most its travel; set into the ground, the hubs stay where the model has them.
TEST_F(VehicleWheels, EachWheelHangsDownToTheGroundWithinItsTravel) {
    struct {
        float above;    // the vehicle's base over the ground
        float hanging;  // each hub's drop below its place in the model
    } cases[] = {{0.0f, 0.0f}, {2.0f, 2.0f}, {3.5f, 3.5f}, {10.0f, kTravel}, {-1.0f, 0.0f}};
    const float ground = hunter->GetBody()->GetPosition().y - hunter->GetBody()->GetHeightOffset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.above);
        atv->SetPosition(vec3(kFlatX + 60.0f, ground + c.above, kFlatZ));
        Run(1.0f);
        for (int w = 0; w < CVehicleItem::kWheelCount; ++w) {
            EXPECT_NEAR(atv->GetWheelOffset(w), c.hanging, 0.01f) << w;
            EXPECT_NEAR(Hub(w).y, ground + c.above + kHubUp - c.hanging, 0.01f) << w;
        }
    }
}

// On the crest of Kansas's bank, facing along it, the wheels on the plateau stand
// as the model has them and those over the fall hang down.
TEST_F(VehicleWheels, OnACrestTheWheelsOverTheFallHangDown) {
    CPlayableLevel* level = match->levelAgent->GetPlayableLevel();
    ASSERT_NE(level, nullptr);
    // The crest: where the bank's rise ends, found along x at the fixture's z.
    float crest = 0.0f;
    for (float x = 500.0f; x < 800.0f; x += 0.5f)
        if (level->GetTerrainHeight(x + 1.0f, kFlatZ, 0) - level->GetTerrainHeight(x, kFlatZ, 0) <
            0.01f) {
            crest = x;
            break;
        }
    ASSERT_GT(crest, 500.0f);
    const float top = level->GetTerrainHeight(crest + 20.0f, kFlatZ, 0);
    // Its middle 1.5 onto the plateau: one side's wheels 3.5 over the fall.
    atv->SetPosition(vec3(crest + 1.5f, top, kFlatZ));
    atv->SetHeading(0.0f);
    Run(1.0f);
    int hanging = 0, standing = 0;
    for (int w = 0; w < CVehicleItem::kWheelCount; ++w) {
        const vec3 hub = Hub(w);
        const float drop = atv->GetWheelOffset(w);
        const float under = level->GetTerrainHeight(hub.x, hub.z, 0);
        if (hub.x < crest) {
            ++hanging;
            EXPECT_GT(drop, 2.0f) << w;
            EXPECT_NEAR(hub.y - kTyre * 0.5f, std::max(under, top - kTravel), 0.3f)
                << w << ": its tyre on the slope";
        } else {
            ++standing;
            EXPECT_LT(drop, 0.1f) << w;
        }
    }
    EXPECT_EQ(hanging, 2);
    EXPECT_EQ(standing, 2);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

namespace {

// The hunt intro's ride-in on the ATV. The sample level's paper target stands at
// (60, 100) facing south, its frame 0.44 deep.
class RideIn : public HolderFixture {
protected:
    // A hunter with the ATV whose intro starts at x, z (the ATV is made 5 m east
    // of him, facing north), run until the intro has set him down.
    CHunterAgent* RideInFrom(float x, float z) {
        match->bindings[kControlHuntIntro].primary = 1;
        CHunterInitData data = HunterData(x, z, 0.0f, {}, "Jim");
        data.Items.push_back({"ATV", 0});
        CHunterAgent* hunter = AddHunter(data, 1);
        if (!hunter || !hunter->Seat().GetHolder())
            return nullptr;
        if (!RunUntil([&] { return hunter->Camera().GetIntroTimer() == 0.0f; }, 6.0f))
            return nullptr;
        return hunter;
    }
    static constexpr float kTargetFace = 100.0f - 2.2f;  // its feet reach 2.2 south
};

}  // namespace

// Ridden in towards the target, the ATV parks clear of it: its nose (1 m ahead of
// its middle) stops metres short of the target's feet, and the player who gets on
// and drives forward moves off; on open ground the ride-in goes farther.
TEST_F(RideIn, TheATVParksWithRoomAheadToDriveOff) {
    CHunterAgent* toTarget = RideInFrom(10.0f, 0.0f);
    ASSERT_NE(toTarget, nullptr) << (Errors().empty() ? "" : Errors().back());
    auto* atv = ItemOf<CVehicleItem>(toTarget, 0);
    ASSERT_NE(atv, nullptr);
    const vec3 parked = atv->GetPosition();
    EXPECT_NEAR(parked.x, 60.0f, 0.5f) << "it rode north";
    EXPECT_GT(parked.z, 30.0f) << "it rode in";
    EXPECT_GT(kTargetFace - (parked.z + 10.0f), 20.0f) << "its nose is at " << parked.z + 10.0f;

    Run(1.2f);
    ASSERT_EQ(toTarget->Inventory().GetAvailableAction(), CHunterInventory::kEnterVehicle);
    Play("0 press E\n", 0.2f);
    ASSERT_EQ(toTarget->Seat().GetHolder(), atv);
    Play("0 down W\n", 0.5f);
    EXPECT_GT(atv->GetPosition().z - parked.z, 5.0f) << "forward drives it on";
    Play("0 up W\n", 0.1f);

    CHunterAgent* inTheOpen = RideInFrom(kFlatX, kFlatZ);
    ASSERT_NE(inTheOpen, nullptr);
    auto* openAtv = ItemOf<CVehicleItem>(inTheOpen, 0);
    ASSERT_NE(openAtv, nullptr);
    EXPECT_GT(openAtv->GetPosition().z - kFlatZ, parked.z + 20.0f)
        << "nothing ahead: a longer ride-in";
}
