// The animal's senses on a fixture deer whose senses reach across parts of the
// small sample level (Sight 1, Smell 0.5, Hearing 1): smell with the wind, sight
// to the profile's range and not through trees, hearing after the sound's travel
// time, the reaction each sense raises, the group, the dead, attractions, and the
// "No Fear Animals" cheat, which keeps a hunter from frightening any of them.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "animals/AnimalAgent.h"
#include "common/Rounding.h"
#include "data/GlobalsResource.h"
#include "engine/world/Terrain.h"
#include "tests/animals/AnimalFixture.h"
#include "world/TreeDensitySystem.h"

class AnimalSensesTest : public AnimalFixture {
protected:
    // At attention 0 with size factor 0.5 (senses factor 0.9) on Normal: sight
    // factor 0.45, smell distance 56.25 m, hear factor 0.45.
    static constexpr float kSightFactor = 0.45f;
    static constexpr float kSmellUnits = 562.5f;
    static constexpr float kHearFactor = 0.45f;

    void PrepareData() override {
        SetWhitetail("Sight", "1");
        SetWhitetail("Smell", "0.5");
        SetWhitetail("Hearing", "1");
        // Alert for longer than a sense's blackout, so that a second perception
        // finds it alert.
        SetWhitetail("MinAlertTime", "10");
        SetWhitetail("MaxAlertTime", "20");
        // No antler: the senses scale with the animal value of the creation data.
        EditWhitetail("MainBeamScale[Normal] = -10%, 20%;", "MainBeamScale[Normal] = 0%, 20%;");
    }
    // A start with open cells for `length` units to the north (+z) and a clear
    // view over the ground from it to every point of them, away from the world's
    // edges.
    vec3 OpenLane(float length) {
        CPlayableLevel& level = *match.Playable();
        CTreeDensitySystem& density = *level.GetTreeDensitySystem();
        for (float x = -700.0f; x <= 700.0f; x += 20.0f)
            for (float z = -700.0f; z + length <= 700.0f; z += 20.0f) {
                bool open = true;
                for (float s = -40.0f; s <= length + 40.0f && open; s += 5.0f)
                    open = density.GetDensityAt(vec3(x, 0.0f, z + s)) == CTreeDensitySystem::kOpen &&
                           level.GetWaterAt(vec3(x, level.GetTerrainHeight(x, z + s, 0), z + s),
                                            0.0f) < 0;
                const vec3 a(x, level.GetTerrainHeight(x, z, 0) + 10.0f, z);
                for (float s = 50.0f; s <= length && open; s += 10.0f) {
                    const vec3 b(x, level.GetTerrainHeight(x, z + s, 0) + 10.0f, z + s);
                    float t;
                    vec3 n;
                    open = !level.GetTerrain()->IntersectSegment(a, b, &t, &n);
                }
                if (open)
                    return vec3(x, 0.0f, z);
            }
        ADD_FAILURE() << "no open lane of " << length;
        return vec3();
    }
    // A buck standing still facing +z at the start of an open lane, and a hunter
    // that cannot be seen or smelled until a test says so.
    void Place() {
        lane = OpenLane(900.0f);
        Place(lane.x, lane.z);
    }
    void Place(float x, float z) {
        match.Globals().SetTweak(CGlobalsResource::kFrozenAnimals, 1);
        match.Globals().SetTweak(CGlobalsResource::kLogAnimalSenses, 1);
        deer = match.AddAnimal("Whitetail", 0, x, z);
        ASSERT_NE(deer, nullptr);
        hunter = match.AddHunter(x + 2000.0f, z);
        ASSERT_NE(hunter, nullptr);
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
    }
    vec3 DeerAt() const { return deer->GetBody()->GetPosition(); }
    float HunterDistance() const { return Vec3Distance(DeerAt(), hunter->GetBody()->GetPosition()); }
    // Units as the log lines give them: whole metres.
    static std::string Metres(float units) { return std::to_string(FloatToInt(units * 0.1f)); }
    // The hunter placed at an offset from the deer.
    void HunterAt(float dx, float dz) {
        hunter->MoveTo(DeerAt().x + dx, DeerAt().z + dz);
    }

    CAnimalAgent* deer = nullptr;
    CHunterStandIn* hunter = nullptr;
    vec3 lane;
};

TEST_F(AnimalSensesTest, SmellsAHunterUpwindAndNotDownwind) {
    Place();
    hunter->scent = 1.0f;
    match.wind = {1, 90.0f, 0.5f};  // from +x
    HunterAt(-0.7f * kSmellUnits, 0.0f);  // downwind: the area there is 0.3 of it
    match.Run(2.0f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kUnaware);
    EXPECT_FALSE(Logged("*** Whitetail_Male"));
    HunterAt(0.7f * kSmellUnits, 0.0f);  // upwind
    match.Run(2.0f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);  // within SmellFleeDistance
    EXPECT_TRUE(Logged("*** Whitetail_Male(1) smell = Tester at " + Metres(HunterDistance()) +
                       "m (smell_area(56m) = 56m * stomper(1.00) * wind_factor(1.00))"));
    EXPECT_EQ(deer->Senses().GetStimulusPosition(), hunter->GetBody()->GetPosition());
}

TEST_F(AnimalSensesTest, SeesAHunterInTheOpenToTheProfilesRange) {
    Place();
    hunter->visibility = 200.0f;  // metres: a sight radius of 900 units
    const float range = 200.0f * 10.0f * kSightFactor;
    HunterAt(0.0f, 1.05f * range);
    match.Run(1.0f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kUnaware);
    HunterAt(0.0f, 0.95f * range);
    match.Run(1.0f);
    // Beyond SightFleeDistance (60 m) a calm animal becomes alert first.
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kAlert);
    EXPECT_TRUE(Logged("*** Whitetail_Male(1) vision = Tester at " + Metres(HunterDistance()) +
                       "m (sight_radius(90m) = Tester_sight_radius(200m) * my_factor(0.45))"));
    EXPECT_GT(deer->Senses().GetBlackout(CAnimalSenses::kVision), 0.0f);
    EXPECT_GT(deer->Senses().GetAttention(), 0.75f);  // 1 when seen, less 0.2 a second
}

TEST_F(AnimalSensesTest, DoesNotSeeThroughACellOfTrees) {
    // A cell of trees with open cells from 8 to the south to 2 to the north, and
    // an open line from there to a spot three cells beside the far one.
    CPlayableLevel& level = *match.Playable();
    CTreeDensitySystem& density = *level.GetTreeDensitySystem();
    const float cell = level.GetCellSize();
    const float half = cell * float(density.GetWidth()) * 0.5f;
    auto clear = [&](const vec3& a, const vec3& b, bool trees) {
        const vec3 from(a.x, level.GetTerrainHeight(a.x, a.z, 0) + 10.0f, a.z);
        const vec3 to(b.x, level.GetTerrainHeight(b.x, b.z, 0) + 17.0f, b.z);
        float t;
        vec3 n;
        if (level.GetTerrain()->IntersectSegment(from, to, &t, &n))
            return false;
        for (float s = 0.0f; trees && s <= 1.0f; s += 0.02f)
            if (density.GetDensityAt(a + (b - a) * s) != CTreeDensitySystem::kOpen)
                return false;
        return true;
    };
    vec3 start, behind, beside;
    bool found = false;
    for (int cz = 12; cz < density.GetHeight() - 12 && !found; ++cz)
        for (int cx = 12; cx < density.GetWidth() - 12 && !found; ++cx) {
            if (density.GetCell(cx + cz * density.GetWidth()) != CTreeDensitySystem::kTrees)
                continue;
            bool open = true;
            for (int k = -8; k <= 2 && open; ++k)
                if (k != 0)
                    open = density.GetCell(cx + (cz + k) * density.GetWidth()) ==
                           CTreeDensitySystem::kOpen;
            const vec3 tree(-half + (float(cx) + 0.5f) * cell, 0.0f,
                            -half + (float(cz) + 0.5f) * cell);
            start = tree + vec3(0.0f, 0.0f, -8.0f * cell);
            behind = tree + vec3(0.0f, 0.0f, 2.0f * cell);
            for (float side : {-3.0f, 3.0f})
                if (open && !found) {
                    beside = behind + vec3(side * cell, 0.0f, 0.0f);
                    found = clear(start, behind, false) && clear(start, beside, true);
                }
        }
    ASSERT_TRUE(found);
    Place(start.x, start.z);
    hunter->visibility = 100.0f;
    hunter->MoveTo(behind.x, behind.z);
    match.Run(1.5f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kUnaware);
    hunter->MoveTo(beside.x, beside.z);
    match.Run(1.5f);
    EXPECT_NE(deer->GetAiState(), CAnimalAgent::kUnaware);
}

// Of two hunters inside their sight radius, the one deepest inside its radius
// (the smallest margin) is seen, not the nearest.
TEST_F(AnimalSensesTest, TheHunterDeepestInsideItsRadiusIsSeen) {
    Place();
    hunter->visibility = 100.0f;  // radius 450 at 300: margin -150
    HunterAt(0.0f, 300.0f);
    CHunterStandIn* near = match.AddHunter(DeerAt().x + 10.0f, DeerAt().z + 100.0f);
    near->visibility = 30.0f;  // radius 135 at 100: margin -35
    near->scent = 0.0f;
    match.Run(1.0f);
    EXPECT_EQ(deer->Senses().GetStimulusPosition(), hunter->GetBody()->GetPosition());
}

// A shot is heard after distance / sound speed and makes a calm animal flee at
// once, however far.
TEST_F(AnimalSensesTest, HearsAShotAfterItsTravelTimeAndFlees) {
    Place();
    HunterAt(0.0f, 900.0f);
    match.Step(1.0f / 120.0f);
    const float shot = match.matchSeconds;
    hunter->PlaySoundAt(3, hunter->GetBody()->GetPosition(), 800.0f);
    const float due = shot + Vec3Distance(hunter->GetBody()->GetPosition(), DeerAt()) * 0.1f /
                                 match.Globals().GetSoundSpeed();
    float fled = -1.0f;
    for (int i = 0; i < 120 && fled < 0.0f; ++i) {
        match.Step(1.0f / 120.0f);
        if (deer->GetAiState() == CAnimalAgent::kFleeing)
            fled = match.matchSeconds;
    }
    ASSERT_GT(fled, 0.0f);
    EXPECT_GE(fled, due);
    EXPECT_LT(fled, due + 1.0f / 60.0f);
    char delay[16];
    std::snprintf(delay, sizeof delay, "%.02f", double(due - shot));
    EXPECT_TRUE(Logged("*** Whitetail_Male(1) hear = Tester at " + Metres(HunterDistance()) +
                       "m (sound_radius[WEAPON_FIRE](360m) = 800m * my_hear_factor(0.45)), delay = " +
                       delay + "s"));
    EXPECT_TRUE(Logged("*** Whitetail_Male(1) hear delay = FEAR"));
}

// What each perception raises, by AI state and distance.
TEST_F(AnimalSensesTest, ReactionsByStateAndDistance) {
    struct Case {
        const char* what;
        int sound;     // -1: seen, else the sound type heard
        float radius;  // sound radius, metres
        float distance;
        int before;  // AI state before
        int after;
    } cases[] = {
        {"seen beyond the flee distance", -1, 0, 800, CAnimalAgent::kUnaware, CAnimalAgent::kAlert},
        {"seen within it", -1, 0, 500, CAnimalAgent::kUnaware, CAnimalAgent::kFleeing},
        {"seen again while alert", -1, 0, 800, CAnimalAgent::kAlert, CAnimalAgent::kFleeing},
        {"a footstep far off", 0, 300, 880, CAnimalAgent::kUnaware, CAnimalAgent::kAlert},
        {"a footstep near", 0, 300, 500, CAnimalAgent::kUnaware, CAnimalAgent::kFleeing},
        {"a footstep out of hearing", 0, 15, 500, CAnimalAgent::kUnaware, CAnimalAgent::kUnaware},
        {"a car far off", 7, 350, 880, CAnimalAgent::kUnaware, CAnimalAgent::kFleeing},
    };
    Place();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.RemoveAgent(deer);
        deer = match.AddAnimal("Whitetail", 0, lane.x, lane.z);
        ASSERT_NE(deer, nullptr);
        if (c.before == CAnimalAgent::kAlert) {
            hunter->visibility = 200.0f;
            HunterAt(0.0f, 800.0f);
            match.Run(1.0f);
            ASSERT_EQ(deer->GetAiState(), CAnimalAgent::kAlert);
            match.Run(deer->Senses().GetBlackout(CAnimalSenses::kVision) + 0.5f);
        }
        hunter->visibility = c.sound < 0 ? 200.0f : 0.0f;
        HunterAt(0.0f, c.distance);
        if (c.sound >= 0)
            hunter->PlaySoundAt(c.sound, hunter->GetBody()->GetPosition(), c.radius);
        match.Run(1.0f);
        EXPECT_EQ(deer->GetAiState(), c.after);
        hunter->visibility = 0.0f;
        HunterAt(2000.0f, 0.0f);
    }
}

namespace {

// A car as the animals sense it: a movable agent that is no hunter.
class CNoFearTestCar : public CMovableAgent {
public:
    CNoFearTestCar() : CMovableAgent(nullptr) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentCar, depth); }
    const char* GetName() const override { return "Car"; }
    int Init(const CSerializable* data, int isLocal) override {
        if (!CMovableAgent::Init(data, isLocal))
            return 0;
        SetOwnStatus(std::make_unique<CMovableStatus>());
        return CreateBody(kBodySimpleMover, 0);
    }
};

}  // namespace

// The "No Fear Animals" cheat: a hunter in plain sight within the flee distance,
// smelled upwind close by, or firing a shot sets a calm deer fleeing while the
// cheat is off, and leaves it unaware while it is on; a car's engine frightens it
// either way (the cheat spares the hunter only).
TEST_F(AnimalSensesTest, NoFearAnimalsLeavesADeerCalmBeforeAHunterOnly) {
    struct Case {
        const char* what;
        float visibility;  // the hunter's sight radius, metres
        float scent;
        int sound;     // -1: none, else the sound type made
        float radius;  // the sound's radius, metres
        float distance;
        bool byCar;  // the car makes the sound, not the hunter
    } cases[] = {
        {"a hunter seen 50 m off", 200.0f, 0.0f, -1, 0.0f, 500.0f, false},
        {"a hunter smelled upwind 39 m off", 0.0f, 1.0f, -1, 0.0f, 0.7f * kSmellUnits, false},
        {"a hunter's shot 90 m off", 0.0f, 0.0f, CAnimalAgent::kSoundWeaponFire, 800.0f, 900.0f,
         false},
        {"a car's engine 88 m off", 0.0f, 0.0f, CAnimalAgent::kSoundMotorVehicle, 350.0f, 880.0f,
         true},
    };
    Place();
    auto made = std::make_unique<CNoFearTestCar>();
    CMovableInitData far;
    far.X = lane.x - 2000.0f;
    far.Z = lane.z;
    ASSERT_EQ(made->Init(&far, 1), 1);
    CNoFearTestCar* car = made.get();
    ASSERT_EQ(match.AddLocalAgent(std::move(made)), 1);
    match.wind = {1, 0.0f, 0.5f};  // from +z, where the hunter and the car come
    for (int noFear : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (noFear ? ", the cheat on" : ", the cheat off"));
            match.noFear = noFear;
            match.RemoveAgent(deer);
            deer = match.AddAnimal("Whitetail", 0, lane.x, lane.z);
            ASSERT_NE(deer, nullptr);
            hunter->visibility = c.visibility;
            hunter->scent = c.scent;
            CMovableAgent& maker = c.byCar ? static_cast<CMovableAgent&>(*car) : *hunter;
            const float z = lane.z + c.distance;
            if (c.byCar)
                car->GetBody()->SetPosition(
                    vec3(lane.x, match.Playable()->GetTerrainHeight(lane.x, z, 0) + 10.0f, z));
            else
                hunter->MoveTo(lane.x, z);
            if (c.sound >= 0)
                maker.PlaySoundAt(c.sound, maker.GetBody()->GetPosition(), c.radius);
            match.Run(2.0f);
            EXPECT_EQ(deer->GetAiState(), noFear && !c.byCar ? CAnimalAgent::kUnaware
                                                             : CAnimalAgent::kFleeing);
            hunter->visibility = 0.0f;
            hunter->scent = 0.0f;
            HunterAt(2000.0f, 0.0f);
            car->EmittedSounds().clear();
            car->GetBody()->SetPosition(vec3(far.X, 0.0f, far.Z));
        }
}

// A perception of one member reaches the others of its group.
TEST_F(AnimalSensesTest, TheGroupHearsOfAFright) {
    Place();
    deer->LeadGroup();
    // The doe looks away from the hunter: it learns of it from the buck only.
    CAnimalAgent* doe = match.AddAnimal("Whitetail", 1, lane.x - 100.0f, lane.z, 180.0f, 0.5f, 9, deer);
    ASSERT_NE(doe, nullptr);
    hunter->visibility = 200.0f;
    HunterAt(0.0f, 800.0f);
    match.Run(1.0f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kAlert);
    EXPECT_GT(doe->Senses().GetAttention(), 0.75f);
    EXPECT_EQ(doe->GetAiState(), CAnimalAgent::kUnaware);
    EXPECT_EQ(doe->Senses().GetStimulusPosition(), DeerAt());
}

// A dead animal senses nothing, and the sounds it had heard are never handled.
TEST_F(AnimalSensesTest, TheDeadSenseNothing) {
    Place();
    HunterAt(0.0f, 1500.0f);
    hunter->PlaySoundAt(3, hunter->GetBody()->GetPosition(), 800.0f);
    match.Step(1.0f / 30.0f);
    ASSERT_EQ(deer->Senses().GetHeardSounds().Size(), 1u);
    deer->Die();
    hunter->PlaySoundAt(3, hunter->GetBody()->GetPosition(), 800.0f);
    hunter->visibility = 100.0f;
    HunterAt(0.0f, 300.0f);
    match.Run(2.0f);
    EXPECT_EQ(deer->GetAiState(), CAnimalAgent::kUnaware);
    EXPECT_EQ(deer->Senses().GetHeardSounds().Size(), 0u);
    EXPECT_EQ(deer->Senses().GetAttention(), 0.0f);
}

// A scent the hunter carries draws a calm animal to where it lies; a fright ends
// the attraction and that scent draws it no more.
TEST_F(AnimalSensesTest, AScentDrawsACalmAnimalUntilItTakesFright) {
    match.Playable()->GetHotspots().clear();
    Place();
    hunter->scent = 1.0f;  // far beyond smelling; its scent reaches the deer
    auto scent = std::make_unique<CTestAttractant>();
    scent->position = DeerAt() + vec3(0.0f, 0.0f, 200.0f);
    CTestAttractant* item = scent.get();
    hunter->attractants.push_back(std::move(scent));
    match.Run(6.0f);  // a draw passes with a chance of one half at each sniff
    EXPECT_GT(deer->Senses().GetAttractionTimer(), 0.0f);
    EXPECT_EQ(deer->Senses().GetAttractionSource(), item->id);
    EXPECT_EQ(deer->Senses().GetAttractionPosition(), item->position);
    EXPECT_TRUE(Logged("*** Whitetail_Male(1) attracted by = Doe estrus at " +
                       Metres(Vec3Distance(item->position, DeerAt())) + "m"));
    deer->Frighten(DeerAt() + vec3(100.0f, 0.0f, 0.0f));
    match.Run(1.0f);
    EXPECT_LT(deer->Senses().GetAttractionTimer(), 0.0f);
    match.Run(30.0f);  // calm again; the rejected scent no longer draws
    EXPECT_NE(deer->Senses().GetAttractionSource(), item->id);
}

TEST_F(AnimalSensesTest, AHotspotDrawsOnlyWithoutAnAttractionRunning) {
    Place();
    const vec3 spot = DeerAt() + vec3(100.0f, 0.0f, 0.0f);
    EXPECT_EQ(deer->SenseHotspotAttract(spot), 1);
    EXPECT_FLOAT_EQ(deer->Senses().GetAttractionTimer(),
                    match.Globals().GetHotspotAttractantTimer());
    EXPECT_EQ(deer->Senses().GetAttractionSource(), -1);
    EXPECT_EQ(deer->SenseHotspotAttract(spot), 0);
    EXPECT_EQ(deer->SenseHotspotAttract(DeerAt() + vec3(100000.0f, 0.0f, 0.0f)), 0);
}

// A scraping buck calls its own kind to where it stands, itself among them: the
// count of the attracted holds every calm animal of its kind and name in reach,
// the buck too; once drawn, none is drawn again.
TEST_F(AnimalSensesTest, ItsOwnKindIsCalledToTheCallerItselfIncluded) {
    Place();
    CAnimalAgent* doe = match.AddAnimal("Whitetail", 1, lane.x + 100.0f, lane.z);
    ASSERT_NE(doe, nullptr);
    EXPECT_EQ(deer->AttractSameKind(), 2);
    for (CAnimalAgent* drawn : {deer, doe}) {
        EXPECT_GT(drawn->Senses().GetAttractionTimer(), 0.0f);
        EXPECT_EQ(drawn->Senses().GetAttractionPosition(), DeerAt());
    }
    EXPECT_EQ(deer->AttractSameKind(), 0);
}

// The last stimulus time is the match time of the latest fright, then of each
// calming down: fleeing to alert, and alert to unaware.
TEST_F(AnimalSensesTest, TheLastStimulusTimeFollowsTheFrightAndEachCalmingDown) {
    Place();
    match.Run(1.0f);
    deer->Frighten(DeerAt() + vec3(100.0f, 0.0f, 0.0f));
    ASSERT_EQ(deer->GetAiState(), CAnimalAgent::kFleeing);
    EXPECT_FLOAT_EQ(deer->Senses().GetLastStimulusTime(), match.matchSeconds);
    for (int calmer : {CAnimalAgent::kAlert, CAnimalAgent::kUnaware}) {
        SCOPED_TRACE(calmer);
        for (int frames = 0; deer->GetAiState() != calmer && frames < 30 * 600; ++frames)
            match.Step(1.0f / 30.0f);
        ASSERT_EQ(deer->GetAiState(), calmer);
        EXPECT_GT(match.matchSeconds, 2.0f);
        EXPECT_FLOAT_EQ(deer->Senses().GetLastStimulusTime(), match.matchSeconds);
    }
}

// A call is heard after its travel time, and draws the animal to where it was made.
TEST_F(AnimalSensesTest, ACallDrawsAfterItsTravelTime) {
    Place();
    hunter->attractants.push_back(std::make_unique<CTestAttractant>());
    HunterAt(0.0f, 1000.0f);
    for (int i = 0; i < 40 && deer->Senses().GetAttractionTimer() < 0.0f; ++i) {
        hunter->Call(0, 300.0f);
        match.Run(0.5f);
    }
    EXPECT_GT(deer->Senses().GetAttractionTimer(), 0.0f);
    EXPECT_EQ(deer->Senses().GetAttractionPosition(), hunter->GetBody()->GetPosition());
    EXPECT_TRUE(Logged("*** Whitetail_Male(1) hear delay = ATTRACT"));
}

// The senses of the sample Whitetail as the game ships it: a hunter keeping low
// is not noticed by a deer of middling value 21 m downwind or across the wind,
// is smelled 40 m upwind but not 80 m (a third of the small level), and is
// noticed close up. A trophy buck (a buck of the largest size, whose sample
// antler of seed 213 scores near the top of the Normal range) has the sharpest
// senses: it notices the hunter where the doe does not.
class SampleSensesTest : public AnimalSensesTest {
protected:
    void PrepareData() override {}
};

TEST_F(SampleSensesTest, AHunterApproachesUnnoticedDownwindAndIsNoticedCloseUp) {
    struct Case {
        const char* what;
        int gender;  // a doe's value is its size (0.5); the buck's is its antler's
        float dx;    // the hunter's offset from the deer; the wind blows from +x
        int sound;   // -1: none, else a sound of that type made there
        bool noticed;
    } cases[] = {
        {"crouching 21 m downwind", 1, -210.0f, -1, false},
        {"crouching 21 m across the wind", 1, 0.0f, -1, false},
        {"crouching 40 m upwind", 1, 400.0f, -1, true},
        {"crouching 80 m upwind", 1, 800.0f, -1, false},
        {"crouching 12 m downwind", 1, -120.0f, -1, true},
        {"a trophy buck, crouching 21 m downwind", 0, -210.0f, -1, true},
        {"a trophy buck, crouching 21 m across the wind", 0, 0.0f, -1, true},
        {"a trophy buck, crouching 80 m upwind", 0, 800.0f, -1, false},
        // Heard only (unseen, no scent).
        {"slow steps 30 m away", 1, -300.0f, CAnimalAgent::kSoundSlowFootstep, false},
        {"slow steps 6 m away", 1, -60.0f, CAnimalAgent::kSoundSlowFootstep, true},
        {"a shot 200 m away", 1, -2000.0f, CAnimalAgent::kSoundWeaponFire, true},
    };
    match.Playable()->GetHotspots().clear();  // a hotspot's call heightens the senses
    Place();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.RemoveAgent(deer);
        deer = c.gender == 0 ? match.AddAnimal("Whitetail", 0, lane.x, lane.z, 0.0f, 1.0f, 213)
                             : match.AddAnimal("Whitetail", c.gender, lane.x, lane.z);
        ASSERT_NE(deer, nullptr);
        if (c.gender == 0)
            ASSERT_GT(deer->GetAnimalValue(), 0.9f);
        else
            ASSERT_EQ(deer->GetAnimalValue(), 0.5f);
        match.wind = {1, 90.0f, 0.5f};
        // The hunters' sample profile: crouching and keeping still, 35 m.
        hunter->visibility = c.sound < 0 ? 35.0f : 0.0f;
        hunter->scent = c.sound < 0 ? 1.0f : 0.0f;
        const float side = c.dx == 0.0f ? 210.0f : 0.0f;  // across the wind: to the north
        HunterAt(c.dx, side);
        if (c.sound >= 0)
            hunter->PlaySoundAt(c.sound, hunter->GetBody()->GetPosition(),
                                match.Globals().GetSoundRadius(c.sound));
        match.Run(3.0f);
        EXPECT_EQ(deer->GetAiState() != CAnimalAgent::kUnaware, c.noticed);
        hunter->visibility = 0.0f;
        hunter->scent = 0.0f;
        HunterAt(2000.0f, 0.0f);
    }
}

// The scent distance of a nose of 2 or more, or of a gameplay factor of 2 or
// more, is none: never negative, and two such factors do not make it positive.
class ScentDistanceTest
    : public AnimalFixture,
      public ::testing::WithParamInterface<std::tuple<const char*, const char*, float>> {
protected:
    void PrepareData() override {
        SetWhitetail("Smell", std::get<0>(GetParam()));
        const std::string globals = "Game\\Data\\Globals\\Profile.txt";
        std::string text = base.ReadFile(globals);
        const std::string from = "SensesFactorGameplay[Normal] = 1.0;";
        ASSERT_NE(text.find(from), std::string::npos);
        text.replace(
            text.find(from), from.size(),
            std::string("SensesFactorGameplay[Normal] = ") + std::get<1>(GetParam()) + ";");
        base.WriteFile(globals, text);
    }
};

TEST_P(ScentDistanceTest, NeverNegative) {
    CAnimalAgent* deer = match.AddAnimal("Whitetail", 0, kOpenX, kOpenZ);
    ASSERT_NE(deer, nullptr);
    // ScentDistance 150 m x (2 - Smell) x (2 - gameplay) x the calm attention 0.75.
    EXPECT_FLOAT_EQ(deer->Senses().GetScentDistance(), std::get<2>(GetParam()));
    const vec3 here = deer->GetBody()->GetPosition();
    EXPECT_EQ(deer->SenseHotspotAttract(here + vec3(1.0f, 0.0f, 0.0f)),
              std::get<2>(GetParam()) > 0.0f ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    SmellAndGameplay, ScentDistanceTest,
    ::testing::Values(std::make_tuple("1", "1.0", 112.5f), std::make_tuple("0.5", "1.0", 168.75f),
                      std::make_tuple("2", "1.0", 0.0f), std::make_tuple("2.5", "1.0", 0.0f),
                      std::make_tuple("1", "2.5", 0.0f), std::make_tuple("2.5", "2.5", 0.0f)),
    [](const auto& info) {
        // "Smell2_5Gameplay1_0": the factors, with their points as underscores.
        std::string name = std::string("Smell") + std::get<0>(info.param) + "Gameplay" +
                           std::get<1>(info.param);
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });
