// The duck on Kansas with a lake: on the water it takes off at the first thing it
// senses, flies at least 30 s at its height, and lands where 500 units of water lie
// ahead; in flight it senses nothing; scents and calls never draw it; a head dive
// stops it; shot on the water it floats, shot in flight it falls; its class
// answers at depth 4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "agents/AnimalStatus.h"
#include "agents/FPSBody.h"
#include "animals/DuckAgent.h"
#include "support/RecordBytes.h"
#include "tests/animals/LakeFixture.h"

namespace {

// A duck whose head dive a test asks for.
class TestDuck : public CDuckAgent {
public:
    explicit TestDuck(CLocalPeer* peer) : CDuckAgent(peer) {}
    void UpdateAnimEvents() override {
        CDuckAgent::UpdateAnimEvents();
        SetChannel(kDive, diveNow ? 1.0f : 0.0f);
    }
    bool diveNow = false;
};

}  // namespace

class DuckTest : public LakeFixture {
protected:
    void SetUp() override {
        LakeFixture::SetUp();
        duck = match.AddAnimal<TestDuck>("Mallard", 0, kLakeX, kLakeZ, 0.0f, 0.5f, 99);
        ASSERT_NE(duck, nullptr) << (Errors().empty() ? "" : Errors().back());
        hunter = match.AddHunter(kLakeX + 150.0f, kLakeZ);
        ASSERT_NE(hunter, nullptr);
        Hide();
        duck->diveNow = false;
    }
    // The hunter can be neither seen nor smelled.
    void Hide() {
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
    }
    float Above() {
        const vec3 p = duck->GetBody()->GetPosition();
        return p.y - duck->GetBody()->GetHeightOffset() -
               match.Playable()->GetTerrainHeight(p.x, p.z, 0);
    }
    float Base() { return duck->GetBody()->GetPosition().y - duck->GetBody()->GetHeightOffset(); }

    TestDuck* duck = nullptr;
    CHunterStandIn* hunter = nullptr;
};

TEST_F(DuckTest, TakesOffWhenDisturbedFliesAndLandsOnWater) {
    match.Run(3.0f);
    EXPECT_EQ(duck->GetAirValue(), 0.0f);
    EXPECT_NEAR(Base(), kLakeSurface, 0.5f);  // sitting on the water
    // A shot: heard whichever way the duck faces.
    hunter->PlaySoundAt(CAnimalAgent::kSoundWeaponFire, hunter->GetBody()->GetPosition(), 800.0f);
    for (int i = 0; i < 30 * 5 && !duck->IsTakingOff(); ++i) match.Step(1.0f / 30.0f);
    ASSERT_TRUE(duck->IsTakingOff());
    float seconds = 0.0f;
    while (duck->GetAirValue() < 1.0f && seconds < 10.0f) {
        match.Step(1.0f / 30.0f);
        seconds += 1.0f / 30.0f;
    }
    EXPECT_NEAR(seconds, CDuckAgent::kTakeOffSeconds, 2.0f / 30.0f);
    EXPECT_EQ(duck->GetFlightTimer(), CDuckAgent::kFlightSeconds);

    // Thirty seconds of flight at 20 m, whatever it sees.
    hunter->visibility = 50.0f;
    hunter->scent = 1.0f;
    int atHeight = 0, frames = 0;
    for (int i = 0; i < 30 * 29; ++i) {
        match.Step(1.0f / 30.0f);
        ASSERT_FALSE(duck->IsLanding() || duck->IsTakingOff());
        ++frames;
        atHeight += std::fabs(Above() - 200.0f) < 2.0f ? 1 : 0;
    }
    EXPECT_GT(atHeight, frames * 8 / 10);
    Hide();
    // It lands once the way ahead is water, in five seconds, on the water.
    for (int i = 0; i < 30 * 600 && !duck->IsLanding(); ++i) match.Step(1.0f / 30.0f);
    ASSERT_TRUE(duck->IsLanding());
    seconds = 0.0f;
    while (duck->GetAirValue() != 0.0f && seconds < 10.0f) {
        match.Step(1.0f / 30.0f);
        seconds += 1.0f / 30.0f;
    }
    EXPECT_NEAR(seconds, CDuckAgent::kLandingSeconds, 2.0f / 30.0f);
    match.Run(3.0f);
    EXPECT_NEAR(Base(), kLakeSurface, 0.5f);
}

TEST_F(DuckTest, ScentsAndCallsNeverDrawIt) {
    auto scent = std::make_unique<CTestAttractant>();
    scent->position = duck->GetBody()->GetPosition() + vec3(50.0f, 0.0f, 0.0f);
    hunter->attractants.push_back(std::move(scent));
    for (int i = 0; i < 30 * 10; ++i) {
        hunter->Call(0, 500.0f);
        match.Step(1.0f / 30.0f);
    }
    EXPECT_LT(duck->Senses().GetAttractionTimer(), 0.0f);
    EXPECT_EQ(duck->GetAirValue(), 0.0f);
}

// A head dive holds the duck still and silent until its animation ends.
TEST_F(DuckTest, AHeadDiveStopsIt) {
    match.Run(5.0f);
    duck->diveNow = true;
    match.Step(1.0f / 30.0f);
    duck->diveNow = false;
    ASSERT_EQ(duck->IsHeadDiving(), 1);
    match.Run(1.0f);
    EXPECT_LT(duck->GetBody()->GetSpeed(), 0.5f);
    for (int i = 0; i < 30 * 10 && duck->IsHeadDiving(); ++i) match.Step(1.0f / 30.0f);
    EXPECT_EQ(duck->IsHeadDiving(), 0);
}

// Shot on the water it floats, its dead pose reached in half a second.
TEST_F(DuckTest, ShotItFloats) {
    match.Run(2.0f);
    ASSERT_EQ(duck->ApplyHit(hunter->GetRef(), 0, 15.0f, CAnimalAgent::kZonePrimary, vec3(),
                             vec3(0, 0, 1), 0, 0),
              1);
    EXPECT_EQ(duck->GetLifeStatus(), CAnimalAgent::kDead);
    match.Run(0.5f + 1.0f / 30.0f);
    EXPECT_EQ(duck->Wounds().GetDeathBlend(), 1.0f);
    match.Run(5.0f);
    EXPECT_NEAR(Base(), kLakeSurface, 0.5f);
    EXPECT_EQ(match.killed.size(), 1u);
}

// Shot in flight it falls: down from its 20 m to the ground or onto the water.
TEST_F(DuckTest, ShotInFlightItFalls) {
    hunter->PlaySoundAt(CAnimalAgent::kSoundWeaponFire, hunter->GetBody()->GetPosition(), 800.0f);
    for (int i = 0; i < 30 * 15 && duck->GetAirValue() < 1.0f; ++i) match.Step(1.0f / 30.0f);
    ASSERT_EQ(duck->GetAirValue(), 1.0f);
    match.Run(2.0f);
    ASSERT_GT(Above(), 150.0f);
    ASSERT_EQ(duck->ApplyHit(hunter->GetRef(), 0, 15.0f, CAnimalAgent::kZonePrimary, vec3(),
                             vec3(0, 0, 1), 0, 0),
              1);
    EXPECT_EQ(duck->GetLifeStatus(), CAnimalAgent::kDead);
    float lowest = Above();
    for (int i = 0; i < 30 * 10; ++i) {
        match.Step(1.0f / 30.0f);
        lowest = std::min(lowest, Above());
    }
    const bool onWater = std::fabs(Base() - kLakeSurface) < 0.5f;
    EXPECT_TRUE(onWater || Above() < 2.0f) << Above() << " over the ground, " << Base();
    EXPECT_LT(lowest, 20.0f);
    EXPECT_EQ(match.killed.size(), 1u);
}

// A duck answers 10 at depth 4 and as its most-derived kind; below that it
// answers as an animal, so depth 3 does not make it a bird.
TEST_F(DuckTest, ItsClassAnswersAtDepthFour) {
    const struct {
        int depth, kind;
    } cases[] = {
        {-1, kAgentDuck}, {0, kAgentBase}, {1, kAgentMovable}, {2, kAgentAnimal}, {3, 0},
        {4, kAgentDuck},  {5, 0}};
    for (const auto& c : cases) EXPECT_EQ(duck->GetType(c.depth), c.kind) << c.depth;
}

// The air value travels: 0 and 1 as flag bits only, values between as a float.
TEST_F(DuckTest, ACopyTakesTheAirValue) {
    auto copy = std::make_unique<CDuckAgent>(nullptr);
    ASSERT_EQ(copy->Init(duck->GetInitData(), 0), 1);
    const struct {
        float seconds;
        uint32_t bits;
    } steps[] = {{0.5f, CDuckAgent::kStatusOnWater}, {3.0f, 0u}, {6.0f, CDuckAgent::kStatusFlying}};
    for (const auto& s : steps) {
        match.Run(s.seconds);
        if (s.bits == CDuckAgent::kStatusOnWater)  // a shot after the first step
            hunter->PlaySoundAt(CAnimalAgent::kSoundWeaponFire, hunter->GetBody()->GetPosition(),
                                800.0f);
        duck->FillStatus();
        const auto& status = dynamic_cast<const CDuckStatus&>(*duck->GetStatus());
        EXPECT_EQ(status.Flags & (CDuckAgent::kStatusOnWater | CDuckAgent::kStatusFlying), s.bits);
        CDuckStatus travelled;
        const auto bytes = record_bytes::WriteAll(status);
        ASSERT_EQ(travelled.Read(bytes.data(), int(bytes.size())), int(bytes.size()));
        copy->SetStatus(travelled);
        copy->Update();
        EXPECT_EQ(copy->GetAirValue(), duck->GetAirValue());
    }
    copy.reset();
}
