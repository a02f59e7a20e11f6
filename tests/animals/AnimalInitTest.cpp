// The animal agent's life: Init on the sample deer with its failure lines, the
// antlers of bucks only, creation values held in range, the status a copy
// follows (a death bit arrives and the copy dies once), and the events.
#include <gtest/gtest.h>

#include <string>

#include "agents/AgentInitData.h"
#include "agents/AnimalStatus.h"
#include "animals/Antler.h"
#include "data/AnimalResource.h"
#include "engine/world/SceneObject.h"
#include "match/AgentFactory.h"
#include "support/RecordBytes.h"
#include "tests/animals/AnimalFixture.h"

class AnimalInitTest : public AnimalFixture {};

TEST_F(AnimalInitTest, TheSampleDeerStands) {
    CAnimalAgent* buck = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ, 90.0f, 0.4f);
    ASSERT_NE(buck, nullptr) << (Errors().empty() ? "" : Errors().back());
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(buck->GetType(-1), kAgentAnimal);
    EXPECT_EQ(buck->GetType(1), kAgentMovable);
    EXPECT_EQ(buck->GetType(2), kAgentAnimal);
    EXPECT_EQ(buck->GetType(3), 0);
    EXPECT_STREQ(buck->GetName(), "Whitetail");
    EXPECT_FLOAT_EQ(buck->GetModelScale(), 0.9f + 0.4f * (1.15f - 0.9f));
    ASSERT_NE(buck->GetObject(), nullptr);
    EXPECT_FLOAT_EQ(buck->GetObject()->GetScale(), buck->GetModelScale());
    EXPECT_NE(buck->GetAntler(), nullptr);
    EXPECT_EQ(buck->GetGaits().Count(), 7);
    EXPECT_NE(dynamic_cast<CAnimalStatus*>(buck->GetStatus()), nullptr);
    EXPECT_EQ(buck->GetLifeStatus(), CAnimalAgent::kAlive);
    EXPECT_EQ(buck->Wounds().GetHitReaction(), CAnimalAgent::kNoHitReaction);
    EXPECT_EQ(buck->Wounds().GetKillZone(), CAnimalAgent::kZoneNone);
    // Bucks carry antlers; does and fawns never do, whatever the profile says.
    for (int gender : {1, 2}) {
        CAnimalAgent* other =
            match.AddAnimal("Whitetail", gender, kOpenX + 40.0f * float(gender), kOpenZ);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->GetAntler(), nullptr) << gender;
    }
    // The object stands on the ground, turned like the body.
    match.Run(0.5f);
    const vec3 feet = buck->GetObject()->GetPosition();
    EXPECT_NEAR(feet.y, match.Playable()->GetTerrainHeight(feet.x, feet.z, 0), 0.5f);
}

TEST_F(AnimalInitTest, FailedStepsSayWhy) {
    EXPECT_EQ(match.AddAnimal("Moose", 0, kOpenX, kOpenZ), nullptr);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back(), "*** \"CAnimalResource\" named \"Moose\" not found!!!");

    auto& size = const_cast<AnimalSize&>(
        static_cast<CAnimalResource*>(match.GetDatabase()->Find(kProfileAnimals, "Whitetail"))
            ->Size());
    size.MinModelScale[1] = size.MaxModelScale[1] = 0.0f;
    EXPECT_EQ(match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ), nullptr);
    EXPECT_EQ(Errors().back(), "*** Animal \"Whitetail\" using void model scale!!!");

    // A creation record of another kind.
    CAnimalAgent animal(nullptr);
    CMovableInitData other;
    EXPECT_EQ(animal.Init(&other, 1), 0);
}

// Gender, model and skin from a peer are held to what the profile has.
TEST_F(AnimalInitTest, CreationValuesOutOfRangeAreHeld) {
    auto animal = std::make_unique<CAnimalAgent>(nullptr);
    CAnimalInitData data;
    data.X = kOpenX;
    data.Z = kOpenZ;
    data.Name = "Whitetail";
    data.Value1 = 200;   // gender
    data.Value2 = 255;   // model
    data.Value3 = 255;   // skin
    data.Value4 = 7.0f;  // size factor
    ASSERT_EQ(animal->Init(&data, 1), 1);
    EXPECT_EQ(animal->GetGender(), 2);
    EXPECT_FLOAT_EQ(animal->GetModelScale(), 1.1f);  // the fawn's largest
    match.AddLocalAgent(std::move(animal));
    match.Run(1.0f);
}

// The authority's status carries gait, alert position, death blend, hit reaction
// and the flag bits; a copy takes them, and a death bit makes it die once.
TEST_F(AnimalInitTest, ACopyFollowsTheStatusAndDiesOnce) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ);
    ASSERT_NE(deer, nullptr);
    auto copy = std::make_unique<CAnimalAgent>(nullptr);
    CAnimalInitData data = *deer->GetAnimalData();
    ASSERT_EQ(copy->Init(&data, 0), 1);
    CAnimalAgent* follower = copy.get();
    match.AddLocalAgent(std::move(copy));

    deer->Frighten(deer->GetBody()->GetPosition() + vec3(100.0f, 0.0f, 0.0f));
    match.Run(1.0f);
    deer->FillStatus();
    const auto& sent = *static_cast<CAnimalStatus*>(deer->GetStatus());
    EXPECT_EQ(sent.Code, deer->Steering().GetMoveMode());
    EXPECT_TRUE(sent.Flags & CAnimalAgent::kStatusAlerted);
    // Over the wire and into the copy.
    CAnimalStatus received;
    const auto bytes = record_bytes::WriteAll(sent);
    ASSERT_GT(received.Read(bytes.data(), int(bytes.size())), 0);
    follower->SetStatus(received);
    match.Step(1.0f / 30.0f);
    EXPECT_EQ(follower->Steering().GetMoveMode(), deer->Steering().GetMoveMode());
    // Placed where the status says, then one step of its own at the status's speed.
    EXPECT_LT(Vec3Distance(follower->GetBody()->GetPosition(), sent.Position), 10.0f);

    CAnimalStatus dying = received;
    dying.Flags |= CAnimalAgent::kStatusDieOut;
    dying.Fraction = 1.0f;
    follower->SetStatus(dying);
    match.Step(1.0f / 30.0f);
    EXPECT_EQ(follower->GetLifeStatus(), CAnimalAgent::kDead);
    EXPECT_EQ(follower->Wounds().GetDeathAnimation(), CAnimalAgent::kAnimDieOut);
    EXPECT_TRUE(match.killed.empty());  // only the authority reports a kill
    dying.Flags = CAnimalAgent::kStatusDiePri;
    follower->SetStatus(dying);
    match.Step(1.0f / 30.0f);
    EXPECT_EQ(follower->Wounds().GetDeathAnimation(), CAnimalAgent::kAnimDieOut);
}

// The factory makes the animal of kind 3; the species bring their own kinds.
TEST(AnimalFactory, MakesTheAnimalOfItsKind) {
    std::unique_ptr<CAgent> agent = CreateAgent(kAgentAnimal);
    ASSERT_NE(dynamic_cast<CAnimalAgent*>(agent.get()), nullptr);
    EXPECT_EQ(agent->GetType(-1), kAgentAnimal);
    EXPECT_EQ(agent->GetType(0), 0);
    EXPECT_EQ(agent->GetType(1), kAgentMovable);
    EXPECT_EQ(agent->GetType(2), kAgentAnimal);
    EXPECT_EQ(agent->GetType(3), 0);
    EXPECT_STREQ(agent->GetName(), "Animal");  // no profile before Init
}
