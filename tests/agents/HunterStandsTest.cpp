// The sample tripod, ground blind and tree stand in the hunter's hands: set up
// ahead of him or refused with the player's message, climbed into from the action
// scan (the view rises, the deer no longer sees him), held to their look limits,
// climbed out of where each puts him, their skill bonus, taken down near them
// only, and the copy of the hunter on another peer following all of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "agents/AgentEvents.h"
#include "agents/FPSWalker.h"
#include "agents/HunterMotion.h"
#include "engine/world/SceneObject.h"
#include "items/BlindItem.h"
#include "items/ChairItem.h"
#include "items/TreeStandItem.h"
#include "tests/agents/HolderFixture.h"
#include "world/PlayableLevel.h"

namespace {

// Tripod1: HunterHeight 2.8 m ("@chair" 28 units up), Radius 0.6 m,
// SkillBonusActive 0.2. Blind1: Radius 1.5 m, SkillBonusActive 0.4,
// SkillBonusInactive -0.1. TreeStand1: platform 4.5 m up.
constexpr float kTripodSeat = 28.0f;
constexpr float kTreeStandSeat = 45.0f;

class Stands : public HolderFixture {
protected:
    // A hunter at x, z facing +z with one item in hand.
    CHunterAgent* Hunter(const char* item, float x = kFlatX, float z = kFlatZ) {
        CHunterAgent* h = AddHunter(x, z, 0.0f, 1, {item});
        EXPECT_NE(h, nullptr) << (Errors().empty() ? "" : Errors().back());
        if (h)
            h->Camera().SetMode(CHunterCamera::kFirstPerson);
        return h;
    }
    // Uses the item in hand (its use key), and lets the records go round.
    void UseItem() { Play("0 press MOUSE_LEFT\n", 0.3f); }
    // The action key, once the scan has run.
    void Action() {
        Run(1.1f);
        Play("0 press E\n", 0.2f);
    }
};

}  // namespace

TEST_F(Stands, TheTripodIsSetUpClimbedLookedFromAndLeftWhereTheHunterStood) {
    CHunterAgent* hunter = Hunter("Tripod1");
    auto* tripod = ItemOf<CChairItem>(hunter, 0);
    ASSERT_NE(tripod, nullptr);
    Run(0.5f);
    const vec3 stood = Feet(hunter);
    const float standingEye = hunter->Camera().GetEyePosition().y;
    const float seenStanding = hunter->GetSightRadius();
    EXPECT_FALSE(tripod->IsPlaced());
    UseItem();
    ASSERT_TRUE(tripod->IsPlaced());
    // 3 metres ahead (the hunter looks along +z), on the ground, facing his way.
    EXPECT_NEAR(tripod->GetPosition().x, stood.x, 0.01f);
    EXPECT_NEAR(tripod->GetPosition().z, stood.z + CBlindItem::kPlaceDistance, 0.01f);
    EXPECT_NEAR(tripod->GetPosition().y, stood.y, 0.5f);
    EXPECT_NEAR(tripod->GetOrientation().n.z, 1.0f, 1e-4f);

    Action();
    ASSERT_EQ(hunter->Seat().GetHolder(), tripod);
    EXPECT_EQ(hunter->Inventory().GetAvailableAction(), CHunterInventory::kLeaveConcealment);
    // Up on the seat: the feet at the tripod's chair, the eye above them, sitting.
    EXPECT_NEAR(Feet(hunter).y, tripod->GetPosition().y + kTripodSeat, 0.01f);
    EXPECT_EQ(hunter->Motion().GetStance(), CHunterAgent::kCrouch);
    Run(1.0f);
    EXPECT_NEAR(Feet(hunter).y, tripod->GetPosition().y + kTripodSeat, 0.01f) << "he stays up";
    EXPECT_GT(hunter->Camera().GetEyePosition().y, standingEye + 20.0f);
    // Hidden better: Stealth +0.2 and sitting.
    EXPECT_LT(hunter->GetSightRadius(), seenStanding * 0.6f);
    // The look limits: 170 degrees each way, 60 down, 30 up.
    Script("0 down LEFT\n0 down DOWN\n");
    Run(4.0f);
    EXPECT_NEAR(std::remainder(hunter->GetBody()->GetHeading(), 360.0f), 170.0f, 0.5f);
    EXPECT_NEAR(hunter->GetBody()->GetPitch(), -60.0f, 0.5f);
    Script("0 up LEFT\n0 up DOWN\n");
    // He walks nowhere up there.
    const vec3 seated = Feet(hunter);
    Play("0 down W\n1 up W\n", 1.2f);
    EXPECT_LT(Moved(seated, Feet(hunter)), 0.01f);

    Action();
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr);
    EXPECT_NEAR(Moved(stood, Feet(hunter)), 0.0f, 0.01f) << "back where he stood";
    EXPECT_NEAR(Feet(hunter).y, stood.y, 0.5f);
    EXPECT_EQ(hunter->Motion().GetStance(), CHunterAgent::kStand);
    EXPECT_EQ(hunter->Walker()->Params().UseGravity, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A deer of sharp but not endless sight (as far as the hunter's sight radius x its
// sight factor, at rest): 45 m ahead as its sight takes it, it sees him standing
// (60 m when still), not sitting on the tripod (35 m crouched, less Stealth +0.2 x
// 0.6), nor crouching in the blind (Stealth +0.4), nor sitting up the tree stand.
class StandsAndADeer : public Stands {
protected:
    void PrepareData() override {
        SetWhitetail("Sight", "1");
    }
    // The deer 45 m ahead of the hunter in his stand (the item in his hands) does
    // not see him there, and sees him once he is out.
    void SeenOnlyOutOf(const char* item, float x = kFlatX, float z = kFlatZ) {
        FreezeAnimals();
        Globals().SetTweak(CGlobalsResource::kDisableAnimalSmelling, 1);
        Globals().SetTweak(CGlobalsResource::kDisableAnimalHearing, 1);
        CHunterAgent* hunter = Hunter(item, x, z);
        ASSERT_NE(hunter, nullptr);
        CHunterItem* stand = hunter->Inventory().GetItem(0);
        Run(0.5f);
        UseItem();
        Action();
        ASSERT_EQ(hunter->Seat().GetHolder(), stand);
        Run(0.5f);
        const vec3 at = Feet(hunter);
        CAnimalAgent* deer = AddDeer(at.x, at.z + 1.0f, 0, 180.0f);  // facing the hunter
        ASSERT_NE(deer, nullptr);
        const float factor = deer->Senses().GetSightFactor();
        ASSERT_GT(factor, 0.0f);
        // 45 m as the deer's sight takes it.
        deer->GetBody()->SetPosition(deer->GetBody()->GetPosition() +
                                     vec3(0.0f, 0.0f, 450.0f * factor));
        Run(3.0f);
        EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kUnaware) << hunter->GetSightRadius();
        Action();  // out again
        ASSERT_EQ(hunter->Seat().GetHolder(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return deer->GetAiState() != CAnimalAgent::kUnaware; }, 5.0f))
            << hunter->GetSightRadius();
    }
};

TEST_F(StandsAndADeer, ADeerSeesTheHunterStandingButNotUpOnTheTripod) {
    SeenOnlyOutOf("Tripod1");
}

TEST_F(StandsAndADeer, ADeerSeesTheHunterStandingButNotInTheBlind) {
    SeenOnlyOutOf("Blind1");
}

TEST_F(StandsAndADeer, ADeerSeesTheHunterStandingButNotUpTheTreeStand) {
    SeenOnlyOutOf("TreeStand1", 140.0f, 330.0f);  // beside an oak of Kansas
}

// The checks of a spot, with the message each refusal gives.
TEST_F(Stands, ASpotIsRefusedOutsideOnSlopesInWaterAndAmongObstacles) {
    CHunterAgent* hunter = Hunter("Blind1");
    auto* blind = ItemOf<CBlindItem>(hunter, 0);
    ASSERT_NE(blind, nullptr);
    CPlayableLevel* level = match->levelAgent->GetPlayableLevel();
    const float edge = level->GetWorldLimitX();
    const struct {
        vec3 spot;
        int code;
        const char* what;
    } table[] = {
        {vec3(0.0f, 50.0f, 200.0f), -1, "open grass"},
        {vec3(edge - 10.0f, 50.0f, 0.0f), CBlindItem::kOutsideArea,
         "within its radius of the edge"},
        {vec3(500.0f, 150.0f, 300.0f), CBlindItem::kSteepSlope, "the 45 degree bank"},
        {vec3(-400.0f, 30.0f, 600.0f), CBlindItem::kUnderWater, "the pond"},
        {vec3(-80.0f, 50.0f, -100.0f), CBlindItem::kObstacles, "the shed"},
        {vec3(162.0f, 50.0f, 363.3f), CBlindItem::kObstacles, "a tree"},
    };
    for (const auto& row : table) EXPECT_EQ(blind->CheckSpot(row.spot), row.code) << row.what;
    // Refused through the hunter: his player is told, nothing stands.
    hunter->GetBody()->SetPosition(vec3(-400.0f, hunter->GetBody()->GetPosition().y, 520.0f));
    Run(0.5f);
    UseItem();
    EXPECT_FALSE(blind->IsPlaced());
    EXPECT_EQ(match->inGameErrors, std::vector<int>{CBlindItem::kUnderWater});
}

TEST_F(Stands, TheBlindHidesItsHunterAndWeighsOnHimCarried) {
    CHunterInitData data = HunterData(kFlatX, kFlatZ, 0.0f, {"Blind1"}, "Jim");
    data.Skills.skills[HunterSkills::kHardiness] = 0.5f;
    data.Skills.skills[HunterSkills::kStealth] = 0.2f;
    CHunterAgent* hunter = AddHunter(data, 1);
    ASSERT_NE(hunter, nullptr);
    hunter->Camera().SetMode(CHunterCamera::kFirstPerson);
    auto* blind = ItemOf<CBlindItem>(hunter, 0);
    Run(0.5f);
    EXPECT_NEAR(hunter->Tuning().Skill(HunterSkills::kHardiness), 0.4f, 1e-5f) << "carried";
    EXPECT_NEAR(hunter->Tuning().Skill(HunterSkills::kStealth), 0.2f, 1e-5f);
    UseItem();
    ASSERT_TRUE(blind->IsPlaced());
    EXPECT_NEAR(hunter->Tuning().Skill(HunterSkills::kHardiness), 0.5f, 1e-5f)
        << "set up: no bonus";
    EXPECT_NEAR(hunter->Tuning().Skill(HunterSkills::kStealth), 0.2f, 1e-5f);
    Action();
    ASSERT_EQ(hunter->Seat().GetHolder(), blind);
    Run(0.1f);
    EXPECT_NEAR(hunter->Tuning().Skill(HunterSkills::kStealth), 0.6f, 1e-5f) << "inside";
    EXPECT_EQ(hunter->Seat().GetSeatMode(), 1);
    EXPECT_FLOAT_EQ(hunter->Seat().GetSeatValue(), 0.5f);
    EXPECT_NEAR(Moved(blind->GetPosition(), Feet(hunter)), 0.0f, 0.01f) << "sitting in it";
    Action();
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr);
    EXPECT_NEAR(Moved(blind->GetPosition(), Feet(hunter)), 0.0f, 0.01f) << "out where he sat";
    EXPECT_EQ(hunter->Seat().GetSeatMode(), 0);
}

// Taking down: from within 8 metres only (exactly 8 is too far); the copy of the
// hunter on another peer folds its blind as well.
TEST_F(Stands, ABlindIsTakenDownFromNearItAndItsCopyFollows) {
    CHunterAgent* hunter = Hunter("Blind1");
    CHunterAgent* copy = AddHunter(kFlatX, kFlatZ, 0.0f, 0, {"Blind1"});
    ASSERT_NE(copy, nullptr);
    Mirror(hunter, copy);
    auto* blind = ItemOf<CBlindItem>(hunter, 0);
    auto* copied = ItemOf<CBlindItem>(copy, 0);
    Run(0.5f);
    UseItem();
    ASSERT_TRUE(blind->IsPlaced());
    ASSERT_TRUE(copied->IsPlaced()) << "the set-up record reached the copy";
    EXPECT_EQ(copied->GetPosition(), blind->GetPosition());
    Action();
    Run(0.2f);
    EXPECT_EQ(copy->Seat().GetHolder(), copied) << "and it got in there too";
    Action();
    Run(0.2f);
    EXPECT_EQ(copy->Seat().GetHolder(), nullptr);

    const vec3 eye = hunter->GetBody()->GetPosition();
    auto at = [&](float dz) {
        return vec3(blind->GetPosition().x, eye.y, blind->GetPosition().z + dz);
    };
    blind->Activate(at(-80.0f), vec3(0, 0, 1));
    EXPECT_TRUE(blind->IsPlaced()) << "8 m away: too far";
    EXPECT_EQ(match->inGameErrors, std::vector<int>{CBlindItem::kTooFarToTakeDown});
    blind->Activate(at(-79.0f), vec3(0, 0, 1));
    EXPECT_FALSE(blind->IsPlaced());
    Run(0.2f);
    EXPECT_FALSE(copied->IsPlaced()) << "the take-down record reached the copy";
}

// A new copy of a hunter sitting on a tripod (its creation record) has the tripod
// set up where it stands and sits on it.
TEST_F(Stands, ANewCopyOfASeatedHunterSitsOnItsTripodToo) {
    CHunterAgent* hunter = Hunter("Tripod1");
    auto* tripod = ItemOf<CChairItem>(hunter, 0);
    Run(0.5f);
    UseItem();
    Action();
    ASSERT_EQ(hunter->Seat().GetHolder(), tripod);
    const auto* data = dynamic_cast<const CHunterInitData*>(hunter->FillInitData());
    ASSERT_NE(data, nullptr);
    uint8_t bytes[1024];
    const int used = data->Write(bytes, sizeof(bytes));
    ASSERT_GT(used, 0);
    CHunterInitData received;
    ASSERT_EQ(received.Read(bytes, used), used);
    CHunterAgent* copy = AddHunter(received, 0);
    ASSERT_NE(copy, nullptr);
    auto* copied = ItemOf<CChairItem>(copy, 0);
    EXPECT_TRUE(copied->IsPlaced());
    EXPECT_EQ(copied->GetPosition(), tripod->GetPosition());
    EXPECT_EQ(copy->Seat().GetHolder(), copied);
    EXPECT_NEAR(Feet(copy).y, tripod->GetPosition().y + kTripodSeat, 0.01f);
}

// Near a tree the stand goes against its trunk, facing away from it; the hunter
// sits 4.5 m up and climbs down at its foot. Far from trees it cannot be used.
TEST_F(Stands, TheTreeStandGoesOnTheNearestTreeAndUpIt) {
    // An oak of Kansas stands at (161.99, 363.34); the hunter 4 m south-west of it.
    CHunterAgent* hunter = Hunter("TreeStand1", 140.0f, 330.0f);
    auto* stand = ItemOf<CTreeStandItem>(hunter, 0);
    ASSERT_NE(stand, nullptr);
    Run(0.5f);
    UseItem();
    ASSERT_TRUE(stand->IsPlaced());
    const vec3 tree(161.9903f, 0.0f, 363.34f);
    const vec3 away = Vec3Normalize(vec3(140.0f - tree.x, 0.0f, 330.0f - tree.z));
    EXPECT_NEAR(Vec3Dot(stand->GetOrientation().n, away), 1.0f, 1e-3f) << "its back to the tree";
    C3DHelper back;
    ASSERT_TRUE(stand->GetWorldObject()->GetHelper("treestand_bound", &back));
    const float trunk = std::hypot(back.position.x - tree.x, back.position.z - tree.z);
    EXPECT_NEAR(trunk, 3.0f * 0.8826f, 0.05f) << "against the trunk (3 units, scaled)";

    Action();
    ASSERT_EQ(hunter->Seat().GetHolder(), stand);
    EXPECT_NEAR(Feet(hunter).y, stand->GetPosition().y + kTreeStandSeat, 0.01f);
    Run(0.2f);
    C3DObject* body = hunter->Models().GetThirdPersonObject();
    EXPECT_NEAR(body->GetPosition().y, stand->GetPosition().y + kTreeStandSeat, 0.01f)
        << "his body sits on the platform";
    Action();
    EXPECT_EQ(hunter->Seat().GetHolder(), nullptr);
    const float out = Vec3Dot(Feet(hunter) - stand->GetPosition(), away);
    EXPECT_NEAR(out, 18.0f, 0.5f) << "at its foot, away from the tree";
    EXPECT_NEAR(
        Feet(hunter).y,
        match->levelAgent->GetPlayableLevel()->GetTerrainHeight(Feet(hunter).x, Feet(hunter).z, 0),
        0.5f);

    CHunterAgent* other = Hunter("TreeStand1", kFlatX, kFlatZ);
    Run(0.5f);
    Script("0 press MOUSE_LEFT\n");
    Run(0.3f);
    EXPECT_FALSE(ItemOf<CTreeStandItem>(other, 0)->IsPlaced());
    EXPECT_EQ(match->inGameErrors.back(), CTreeStandItem::kNoTreeHere);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}
