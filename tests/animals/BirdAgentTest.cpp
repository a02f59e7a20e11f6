// The bird over Kansas with a lake: its height along a dive, the fisher that dives
// once over 100 m of water and comes up with a trout, its circuit of turns at its
// height inside the world, the turn toward the origin at the edge, its fall when
// shot (to the ground, or onto the water where it floats), its status, and the
// profiles it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

#include "agents/AnimalStatus.h"
#include "agents/FPSBody.h"
#include "animals/BirdAgent.h"
#include "data/GlobalsResource.h"
#include "engine/world/SceneObject.h"
#include "support/RecordBytes.h"
#include "tests/animals/LakeFixture.h"

namespace {

// A bird whose dive a test sets.
class TestBird : public CBirdAgent {
public:
    explicit TestBird(CLocalPeer* peer) : CBirdAgent(peer) {}
    void SetDive(float dive) {
        m_dive = dive;
        m_fishing = dive != 0.0f ? 1 : 0;
    }
};

const float kEast = 270.0f;  // the body heading toward +x

}  // namespace

class BirdTest : public LakeFixture {
protected:
    void PrepareData() override {
        LakeFixture::PrepareData();
        EditProfile("Osprey", "FishingProbability = 0.3;", "FishingProbability = " + fishing + ";");
    }
    TestBird* AddBird(float x, float z, float heading = 0.0f, const char* species = "Osprey") {
        TestBird* bird = match.AddAnimal<TestBird>(species, 0, x, z, heading, 0.5f, 99);
        EXPECT_NE(bird, nullptr) << (Errors().empty() ? "" : Errors().back());
        return bird;
    }
    float Ground(const vec3& p) { return match.Playable()->GetTerrainHeight(p.x, p.z, 0); }
    // The body's base over the ground under it.
    float Above(CBirdAgent& bird) {
        const vec3 p = bird.GetBody()->GetPosition();
        return p.y - bird.GetBody()->GetHeightOffset() - Ground(p);
    }
    void Shoot(CBirdAgent& bird) {
        CHunterStandIn* hunter = match.AddHunter(bird.GetBody()->GetPosition().x + 300.0f,
                                                 bird.GetBody()->GetPosition().z);
        ASSERT_NE(hunter, nullptr);
        ASSERT_EQ(bird.ApplyHit(hunter->GetRef(), 0, 30.0f, CAnimalAgent::kZonePrimary, vec3(),
                                vec3(0, 0, 1), 0, 0),
                  1);
        EXPECT_EQ(bird.GetLifeStatus(), CAnimalAgent::kDead);
    }

    std::string fishing = "0";
};

// Osprey: flying 30 m over the ground, fishing 1 m over it.
TEST_F(BirdTest, ItsHeightAlongADive) {
    TestBird* bird = AddBird(kLakeX, kLakeZ);
    const float g = match.Playable()->GetTerrainHeight(100.0f, 100.0f, 0);
    const struct {
        float dive, above;
    } cases[] = {{0.0f, 300.0f}, {0.25f, 155.0f}, {0.5f, 10.0f}, {0.75f, 155.0f}, {1.0f, 300.0f}};
    for (const auto& c : cases) {
        bird->SetDive(c.dive);
        EXPECT_NEAR(bird->GetTargetHeight(100.0f, 100.0f) - g, c.above, 1e-3f) << c.dive;
    }
}

class FishingBirdTest : public BirdTest {
protected:
    void SetUp() override {
        fishing = "1";
        BirdTest::SetUp();
    }
};

// A fisher over the lake's west shore heading east: the 100 m ahead are water, so
// it dives at once, flies straight (even when startled), comes lowest at half the
// dive where it takes its trout, and rises again after 1000 units of flight. It
// never dives again.
TEST_F(FishingBirdTest, AFisherDivesOnceOverWaterAndCatchesATrout) {
    TestBird* bird = AddBird(-1100.0f, kLakeZ, kEast);
    ASSERT_TRUE(bird->IsFisher());
    ASSERT_EQ(bird->TryStartDive(), 1);
    const float heading = bird->GetBody()->GetHeading();
    const float seconds = CBirdAgent::kDiveLength / bird->GetFlySpeed();
    float lowest = 1e9f, dived = 0.0f;
    bool fishAtHalf = false;
    bool startled = false;
    while (bird->IsFishing() && dived < 2.0f * seconds) {
        if (!startled && dived > 2.0f) {  // startled halfway down: it flies on straight
            bird->Frighten(bird->GetBody()->GetPosition() + vec3(0.0f, 0.0f, 300.0f));
            startled = true;
        }
        const float before = bird->GetDiveValue();
        match.Step(1.0f / 30.0f);
        dived += 1.0f / 30.0f;
        lowest = std::min(lowest, Above(*bird));
        EXPECT_NEAR(bird->GetBody()->GetHeading(), heading, 1e-3f);  // straight on
        if (before < 0.5f && bird->GetDiveValue() >= 0.5f)
            fishAtHalf = bird->CarriesFish() != 0;
    }
    EXPECT_NEAR(dived, seconds, 2.0f / 30.0f);
    EXPECT_TRUE(fishAtHalf);
    EXPECT_NEAR(lowest, 10.0f, 3.0f);  // the fishing height over the lake's bottom
    EXPECT_EQ(bird->HasDived(), 1);
    EXPECT_EQ(bird->GetObject()->FindLinkedObject(CBirdAgent::kTroutModel) >= 0, true);
    for (int i = 0; i < 30 * 60; ++i) {
        match.Step(1.0f / 30.0f);
        ASSERT_FALSE(bird->IsFishing());
    }
    EXPECT_EQ(bird->GetObject()->GetChildCount(), 1);  // one trout
}

// Over land, or over water that ends within 100 m, a fisher does not dive.
TEST_F(FishingBirdTest, NoDiveWithoutWaterAllTheWay) {
    const struct {
        float x, z;
    } places[] = {{300.0f, 0.0f}, {-400.0f, kLakeZ}};  // the prairie; the lake's east shore
    for (const auto& p : places) {
        TestBird* bird = AddBird(p.x, p.z, kEast);
        EXPECT_EQ(bird->TryStartDive(), 0) << p.x;
        EXPECT_FALSE(bird->IsFishing());
    }
}

// Only a bird of a profile with the FISH animation fishes, by the profile's chance.
TEST_F(FishingBirdTest, OnlyAFishingSpeciesFishes) {
    EXPECT_TRUE(AddBird(kLakeX, kLakeZ)->IsFisher());
    EXPECT_FALSE(AddBird(kLakeX, kLakeZ, 0.0f, "Mallard")->IsFisher());  // no fish.skl
}

TEST_F(BirdTest, NoFisherWithoutTheChance) {
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(AddBird(kLakeX, kLakeZ)->IsFisher());
}

// Two minutes of flight: turns of 5 s, each new heading chosen only once the turn
// before is over; the bird keeps its height over the ground and stays in the
// world, and turns full circle.
TEST_F(BirdTest, FliesACircuitAtItsHeight) {
    // Left alone: nothing the level makes (a train, a car) frightens it off its turns.
    for (auto tweak :
         {CGlobalsResource::kDisableAnimalVision, CGlobalsResource::kDisableAnimalHearing,
          CGlobalsResource::kDisableAnimalSmelling})
        match.Globals().SetTweak(tweak, 1);
    TestBird* bird = AddBird(0.0f, 0.0f);
    const float limit = match.Playable()->GetWorldLimitX();
    float previousEnd = bird->GetTurnEnd(), previousProgress = bird->GetTurnProgress();
    float turned = 0.0f, heading = bird->GetBody()->GetHeading();
    int newHeadings = 0, atHeight = 0, frames = 0;
    for (int i = 0; i < 30 * 120; ++i) {
        match.Step(1.0f / 30.0f);
        if (bird->GetTurnEnd() != previousEnd) {
            EXPECT_EQ(previousProgress, 1.0f);
            ++newHeadings;
        }
        previousEnd = bird->GetTurnEnd();
        previousProgress = bird->GetTurnProgress();
        const float now = bird->GetBody()->GetHeading();
        turned += std::fabs(std::fmod(now - heading + 540.0f, 360.0f) - 180.0f);
        heading = now;
        const vec3 p = bird->GetBody()->GetPosition();
        ASSERT_LE(std::fabs(p.x), limit);
        ASSERT_LE(std::fabs(p.z), limit);
        ++frames;
        atHeight += std::fabs(Above(*bird) - 300.0f) < 2.0f ? 1 : 0;
    }
    EXPECT_GE(newHeadings, 5);
    EXPECT_GT(turned, 360.0f);
    EXPECT_GT(atHeight, frames * 9 / 10);  // only the climbs over the bluffs lag
}

// In a corner of the world no step of the search leads away from the edge: the
// bird turns toward the world's origin.
TEST_F(BirdTest, AtTheEdgeItTurnsTowardTheOrigin) {
    TestBird* bird = AddBird(1100.0f, -1100.0f);
    bird->ChooseMoveDirection(nullptr);
    EXPECT_NEAR(bird->GetTurnEnd(), DirectionToBodyHeading(vec3(-1100.0f, 0.0f, 1100.0f)), 1e-3f);
    EXPECT_EQ(bird->GetTurnProgress(), 0.0f);
}

// Shot over the prairie it falls to the ground; shot over the lake it floats.
TEST_F(BirdTest, ShotItFallsToTheGroundOrOntoTheWater) {
    const struct {
        float x, z, rest;
    } cases[] = {{300.0f, 0.0f, 50.0f}, {kLakeX, kLakeZ, kLakeSurface}};
    for (const auto& c : cases) {
        TestBird* bird = AddBird(c.x, c.z);
        Shoot(*bird);
        for (int i = 0; i < 30 * 15 && !bird->HasLanded(); ++i) match.Step(1.0f / 30.0f);
        ASSERT_TRUE(bird->HasLanded()) << c.x;
        match.Run(5.0f);
        const vec3 p = bird->GetBody()->GetPosition();
        EXPECT_NEAR(p.y - bird->GetBody()->GetHeightOffset(), c.rest, 0.5f) << c.x;
        EXPECT_NEAR(bird->GetLandedNormal().y, 1.0f, 0.05f);
    }
    EXPECT_EQ(match.killed.size(), 2u);
}

// The status carries the dive value (its presence bit always set), the fish and
// the death; a copy takes them.
TEST_F(BirdTest, ACopyTakesTheDiveTheFishAndTheDeath) {
    TestBird* bird = AddBird(kLakeX, kLakeZ);
    bird->SetDive(0.3f);
    bird->AttachFish();
    bird->FillStatus();
    const auto& status = dynamic_cast<const CBirdStatus&>(*bird->GetStatus());
    EXPECT_EQ(status.Flags & 0xF000u, CBirdAgent::kStatusDiveValue | CBirdAgent::kStatusFish);
    EXPECT_EQ(status.BirdFraction, 0.3f);
    EXPECT_EQ(status.Flags & CBirdAgent::kStatusNotAlive, 0u);

    auto copy = std::make_unique<CBirdAgent>(nullptr);
    ASSERT_EQ(copy->Init(bird->GetInitData(), 0), 1);
    CBirdStatus travelled;
    auto bytes = record_bytes::WriteAll(status);
    ASSERT_EQ(travelled.Read(bytes.data(), int(bytes.size())), int(bytes.size()));
    copy->SetStatus(travelled);
    copy->Update();
    EXPECT_EQ(copy->GetDiveValue(), 0.3f);
    EXPECT_EQ(copy->IsFishing(), 1);
    EXPECT_EQ(copy->CarriesFish(), 1);
    EXPECT_GE(copy->GetObject()->FindLinkedObject(CBirdAgent::kTroutModel), 0);

    Shoot(*bird);
    bird->FillStatus();
    EXPECT_NE(
        dynamic_cast<const CBirdStatus&>(*bird->GetStatus()).Flags & CBirdAgent::kStatusNotAlive,
        0u);
    bytes = record_bytes::WriteAll(*bird->GetStatus());
    ASSERT_GT(travelled.Read(bytes.data(), int(bytes.size())), 0);
    copy->SetStatus(travelled);
    copy->Update();
    EXPECT_EQ(copy->GetLifeStatus(), CAnimalAgent::kDead);
    copy.reset();
}

// Profiles a bird, a duck or a fish cannot fly or swim with: each is refused with
// its own line.
struct RefusedProfile {
    const char* species;
    int kind;
    const char* from;
    const char* to;
    const char* removedFile;  // an animation file taken out of the copy
    const char* line;
};
void PrintTo(const RefusedProfile& c, std::ostream* os) {
    *os << c.species << (*c.removedFile ? " without " : " with ")
        << (*c.removedFile ? c.removedFile : c.to);
}

class RefusedProfileTest : public LakeFixture,
                           public ::testing::WithParamInterface<RefusedProfile> {
protected:
    void PrepareData() override {
        LakeFixture::PrepareData();
        const RefusedProfile& c = GetParam();
        if (*c.from)
            EditProfile(c.species, c.from, c.to);
        if (*c.removedFile)
            std::filesystem::remove(base.HostPath(std::string("Game/Data/Animals/") + c.species +
                                                  "/Anim/" + c.removedFile));
    }
};

TEST_P(RefusedProfileTest, SaysWhatIsMissing) {
    const RefusedProfile& c = GetParam();
    std::unique_ptr<CAgent> agent = CreateAgent(c.kind);
    ASSERT_NE(agent, nullptr);
    CAnimalInitData data;
    data.X = kLakeX;
    data.Z = kLakeZ;
    data.Name = c.species;
    data.Value1 = 0;
    data.Value2 = 0;
    data.Value4 = 0.5f;
    EXPECT_EQ(agent->Init(&data, 1), 0);
    const auto errors = Errors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[errors.size() - 2], c.line);
    EXPECT_EQ(errors.back(), std::string("*** Not enough move animations to init animal \"") +
                                 c.species + "\"!!!");
}

INSTANTIATE_TEST_SUITE_P(
    BirdsDucksAndFish, RefusedProfileTest,
    ::testing::Values(
        RefusedProfile{"Osprey", kAgentBird, "Velocity[FLY] = 40;", "Velocity[FLY] = 0;", "",
                       "*** Animal \"Osprey\" doesn't have defined a valid FLY velocity, which is "
                       "required!!!"},
        RefusedProfile{"Osprey", kAgentBird, "", "", "fly.skl",
                       "*** Animal \"Osprey\" doesn't have FLY animation, which is required!!!"},
        RefusedProfile{"Mallard", kAgentDuck, "", "", "swim.skl",
                       "*** Animal \"Mallard\" doesn't have SWIM animation, which is required!!!"},
        RefusedProfile{
            "Mallard", kAgentDuck, "Velocity[SWIM] = 2;", "Velocity[SWIM] = 0;", "",
            "*** Animal \"Mallard\" doesn't have defined a valid SWIM velocity, which is "
            "required!!!"},
        RefusedProfile{"Trout", kAgentFish, "Velocity[SWIM] = 3;", "Velocity[SWIM] = 0;", "",
                       "*** Animal \"Trout\" doesn't have defined a valid SWIM velocity, which is "
                       "required!!!"},
        RefusedProfile{"Trout", kAgentFish, "", "", "swim.skl",
                       "*** Animal \"Trout\" doesn't have SWIM animation, which is required!!!"}),
    [](const ::testing::TestParamInfo<RefusedProfile>& info) {
        return std::string(info.param.species) +
               (*info.param.removedFile ? "WithoutItsAnimation" : "WithoutItsVelocity");
    });
