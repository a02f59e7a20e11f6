// The animal's AI states and body language: the timers from fleeing back to calm
// (and the calm gait taken then), and the special animations (eating, laying,
// scraping, scratching) that start only where, when and while the animal may.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/GlobalsResource.h"
#include "tests/animals/AnimalFixture.h"
#include "world/GroundMarks.h"
#include "world/TreeDensitySystem.h"

namespace {

// An animal whose noise commands the test sets (after the animal's own).
class CChannelAnimal : public CAnimalAgent {
public:
    using CAnimalAgent::CAnimalAgent;
    void UpdateAnimEvents() override {
        CAnimalAgent::UpdateAnimEvents();
        for (int c = 0; c < kChannelCount; ++c) SetChannel(c, 0.0f);
        for (const auto& [channel, value] : fixed) SetChannel(channel, value);
    }
    std::map<int, float> fixed;
};

constexpr float kHour = 3600.0f;

}  // namespace

class AnimalBehaviourTest : public AnimalFixture {
protected:
    void SetUp() override {
        AnimalFixture::SetUp();
        match.Playable()->GetHotspots().clear();
        hunter = match.AddHunter(kOpenX + 800.0f, kOpenZ);
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
    }
    // The middle of a cell of trees away from the edges.
    vec3 InTheTrees() {
        CTreeDensitySystem& density = *match.Playable()->GetTreeDensitySystem();
        for (float z = -600.0f; z < 600.0f; z += 5.0f)
            for (float x = -600.0f; x < 600.0f; x += 5.0f)
                if (density.GetDensityAt(vec3(x, 0, z)) == CTreeDensitySystem::kTrees &&
                    match.Playable()->GetWaterAt(vec3(x, match.Playable()->GetTerrainHeight(x, z, 0), z), 0.0f) < 0)
                    return vec3(x, 0, z);
        ADD_FAILURE() << "no trees";
        return vec3();
    }
    CHunterStandIn* hunter = nullptr;
};

// Alert, then hit: it flees; when the fleeing time is over it is alert again
// with a new alert time, and calm after that.
TEST_F(AnimalBehaviourTest, FromAlertThroughFleeingBackToCalm) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ);
    ASSERT_NE(deer, nullptr);
    match.Step(1.0f / 30.0f);
    hunter->PlaySoundAt(0, deer->GetBody()->GetPosition() + vec3(900.0f, 0, 0), 200.0f);
    match.Run(1.0f);
    ASSERT_EQ(deer->GetAiState(), CAnimalAgent::kAlert);
    ASSERT_EQ(deer->ApplyHit(hunter->GetRef(), 0, 80.0f, 2, vec3(), vec3(0, 0, 1), -1, 2), 1);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
    EXPECT_EQ(deer->Wounds().GetHitReaction(), 2);
    const float fleeing = deer->GetFleeingTime();  // the sample's 2 to 3 s
    EXPECT_GE(fleeing, 2.0f);
    EXPECT_LE(fleeing, 3.0f);
    match.Run(fleeing - 0.5f, 0.05f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
    match.Run(1.0f, 0.05f);
    ASSERT_EQ(deer->GetAiState(), CAnimalAgent::kAlert);
    const float alert = deer->GetAlertTime();  // 1 to 2 s
    EXPECT_GE(alert, 1.0f);
    EXPECT_LE(alert, 2.0f);
    match.Run(alert + 0.5f, 0.05f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kUnaware);
}

// Calm again after a flight, it gives up the flight's gallop at once, not when
// its speed clock next runs out (here never): a calm deer galloping on steered
// for its leader or for what attracts it, past that spot and back, to and fro.
TEST_F(AnimalBehaviourTest, CalmAgainAfterAFlightItTakesACalmGaitAtOnce) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ);
    ASSERT_NE(deer, nullptr);
    match.Step(1.0f / 30.0f);
    deer->Frighten(deer->GetBody()->GetPosition() + vec3(300.0f, 0.0f, 0.0f));
    ASSERT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
    const int fastest = deer->GetGaits().FastestIndex();
    ASSERT_EQ(deer->Steering().GetTargetMoveMode(), fastest);
    deer->Steering().SetMoveSpeedTimer(match.matchSeconds + 1000.0f);
    int32_t state = deer->GetAiState();
    for (int i = 0; i < 60 * 20 && state != CAnimalAgent::kUnaware; ++i) {
        match.Step(0.05f);
        state = deer->GetAiState();
        if (state != CAnimalAgent::kUnaware) {
            ASSERT_EQ(deer->Steering().GetTargetMoveMode(), fastest) << "still fleeing or alert";
        }
    }
    ASSERT_EQ(state, CAnimalAgent::kUnaware);
    EXPECT_LT(deer->Steering().GetTargetMoveMode(), fastest);
    EXPECT_LE(deer->GetGaits().At(deer->Steering().GetTargetMoveMode()).velocityType, 2)
        << "stop, walk or trot";
}

// A fleeing animal frightened again from ahead of it turns away from the new
// threat at once, before its way's own timer would choose again.
TEST_F(AnimalBehaviourTest, AFleeingAnimalFrightenedFromAheadTurnsAway) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 1, kOpenX, kOpenZ);
    ASSERT_NE(deer, nullptr);
    match.Step(1.0f / 30.0f);
    deer->Frighten(deer->GetBody()->GetPosition() + vec3(300.0f, 0.0f, 0.0f));
    ASSERT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
    ASSERT_LT(deer->Steering().GetMoveDirection().x, -0.5f) << "away from the east";
    match.Run(0.5f);
    ASSERT_LT(match.matchSeconds, deer->Steering().GetDirectionTimer());
    deer->Frighten(deer->GetBody()->GetPosition() - vec3(300.0f, 0.0f, 0.0f));
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
    EXPECT_GT(deer->Steering().GetMoveDirection().x, 0.5f) << "away from the west";
}

// Which special animation a standing animal starts in the trees, by the noise
// command that asks for it, the time of day and the season.
TEST_F(AnimalBehaviourTest, SpecialAnimationsStartWhereAndWhenTheyMay) {
    match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);
    match.Globals().SetTweak(CGlobalsResource::kLogAnimalSenses, 1);
    const vec3 trees = InTheTrees();
    struct Case {
        const char* what;
        std::map<int, float> channels;
        float hour;
        int season;
        int special;
    } cases[] = {
        {"eating at dawn", {{CAnimalAgent::kEat, 1.0f}}, 6.5f, 0, CAnimalAgent::kAnimEat},
        {"no eating at noon", {{CAnimalAgent::kEat, 1.0f}}, 13.0f, 0, CAnimalAgent::kNoAnimation},
        {"laying at noon", {{CAnimalAgent::kLay, 1.0f}}, 13.0f, 0, CAnimalAgent::kAnimLay},
        {"no scrape before the rut",
         {{CAnimalAgent::kScrape, 1.0f}},
         6.5f,
         0,
         CAnimalAgent::kNoAnimation},
        {"a scrape in the rut",
         {{CAnimalAgent::kScrape, 1.0f}},
         6.5f,
         1,
         CAnimalAgent::kAnimScrape},
        {"scratching the left ear",
         {{CAnimalAgent::kScratchEar, 1.0f}, {CAnimalAgent::kScratchEarDir, 1.0f}},
         6.5f,
         0,
         CAnimalAgent::kAnimScratchLeft},
    };
    int scraper = -1;  // the agent index of the buck that scraped
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.daySeconds = (c.hour - 6.0f) * kHour;
        match.season = c.season;
        auto* buck = match.AddAnimal<CChannelAnimal>("Whitetail", 0, trees.x, trees.z);
        ASSERT_NE(buck, nullptr);
        buck->fixed = c.channels;
        match.Run(0.5f);
        EXPECT_EQ(buck->BodyLanguage().GetSpecialAnimation(), c.special);
        if (c.special == CAnimalAgent::kAnimScrape)
            scraper = buck->GetRef().index;
        match.RemoveAgent(buck);
    }
    ASSERT_GE(scraper, 0);
    // Alone in the woods, the buck's scrape draws only the buck itself.
    EXPECT_TRUE(Logged("*** Whitetail_Male(" + std::to_string(scraper) +
                       ") scrape has attracted 1 animals"));
    const int scrape = match.World().FindResource("Data\\Animals\\Whitetail\\Tracks\\Scrape.lay");
    int marks = 0;
    match.GetLevelAgent()->GetGroundMarks()->Query(
        trees, 100.0f, [&](const CGroundMark& m) { marks += m.layer == scrape; });
    EXPECT_EQ(marks, 1);
}

// A walking animal starts none of them; a galloping one neither sniffs nor moves
// its ears.
TEST_F(AnimalBehaviourTest, AMovingAnimalKeepsToItsWay) {
    match.daySeconds = 0.5f * kHour;
    auto* buck = match.AddAnimal<CChannelAnimal>("Whitetail", 0, kOpenX, kOpenZ);
    ASSERT_NE(buck, nullptr);
    buck->fixed = {{CAnimalAgent::kEat, 1.0f},     {CAnimalAgent::kLay, 1.0f},
                   {CAnimalAgent::kScrape, 1.0f},  {CAnimalAgent::kSmell, 1.0f},
                   {CAnimalAgent::kEarLeft, 1.0f}, {CAnimalAgent::kEarRight, 1.0f}};
    match.Step(1.0f / 30.0f);
    buck->Steering().SetMode(1);
    for (int i = 0; i < 90; ++i) {
        match.Step(1.0f / 30.0f);
        ASSERT_EQ(buck->BodyLanguage().GetSpecialAnimation(), CAnimalAgent::kNoAnimation) << i;
    }
    buck->Frighten(buck->GetBody()->GetPosition() + vec3(50.0f, 0, 0));
    for (int i = 0; i < 180 && !(buck->GetSpeedFactor() > 0.85f); ++i) match.Step(1.0f / 30.0f);
    ASSERT_GT(buck->GetSpeedFactor(), 0.85f) << "galloping within six seconds";
    match.Step(1.0f / 30.0f);
    EXPECT_EQ(buck->GetChannel(CAnimalAgent::kSmell), 0.0f);
    EXPECT_EQ(buck->GetChannel(CAnimalAgent::kEarLeft), 0.0f);
    EXPECT_EQ(buck->GetChannel(CAnimalAgent::kEarRight), 0.0f);
}
