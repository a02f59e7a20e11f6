// The sample all-terrain vehicle with the hunter: getting on takes its limits and
// starts its engine and exhaust, it turns only while it moves and faster the
// faster it goes, backing up turns the other way and rolls the wheels backwards,
// the engine's pitch rises to 1.5 times its own at top speed, the animals hear it
// once a second, and the skin the hunter chose goes on its painted parts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agents/FPSWalker.h"
#include "data/ItemResource.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "items/VehicleItem.h"
#include "tests/agents/HolderFixture.h"

namespace {

// The sample ATV: 40 km/h, Radius 1 m, TurnAngle 60, handlebar 30 and wheels 20
// degrees, two skins.
constexpr float kVehicleTop = 40.0f * 2.777778f;
constexpr const char* kExhaust = "Data\\Vehicles\\ATV\\Exhaust.par";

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
