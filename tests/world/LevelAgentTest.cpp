// The level agent on the sample level: its Init and error codes, its status and
// events, the bottles and animal groups it creates, ground marks, hotspots,
// trains and cars, and the terrain detail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/BottleAgent.h"
#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "match/AgentFactory.h"
#include "support/FixedSeeds.h"
#include "tests/world/KansasFixture.h"
#include "tests/world/WorldMatch.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentHost.h"
#include "world/LevelAgentRecord.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"
#include "world/TreeDensitySystem.h"

namespace {

// A stand-in animal: keeps its creation data and answers hotspots.
class FakeAnimal : public CAgent, public CHotspotSense {
public:
    // The call list is not owned; UseFakeAnimals points it at the fixture's hotspotCalls, which
    // outlives every agent because TearDown clears match->agents first.
    FakeAnimal(int kind, std::vector<vec3>* calls)
        : CAgent(nullptr), m_kind(kind), m_calls(calls) {}
    // Answers from the kind the agent maker was asked for, so the level agent sees the species
    // kind it requested at each depth.
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    // Reads the name from the creation data only when that data is animal data and gives an empty
    // string otherwise; the hotspot test counts whitetails by this name.
    const char* GetName() const override {
        auto* data = dynamic_cast<const CAnimalInitData*>(GetInitData());
        return data ? data->Name.c_str() : "";
    }
    // Records each position the level agent calls with and always answers 1, so a test can count
    // calls per Update.
    int SenseHotspotAttract(const vec3& position) override {
        m_calls->push_back(position);
        return 1;
    }
    // Unchecked cast: valid only once the level agent has given this animal its CAnimalInitData,
    // which the group tests rely on after CreateAnimalGroups.
    const CAnimalInitData& Data() const {
        return *static_cast<const CAnimalInitData*>(GetInitData());
    }

private:
    int m_kind;
    std::vector<vec3>* m_calls;
};

// Runs the level agent against the Kansas sample level with a WorldMatch as the agents' context.
class LevelAgentTest : public KansasFixture {
protected:
    // A fatal failure in the base setup returns early, leaving match null, which TearDown
    // tolerates.
    void SetUp() override {
        KansasFixture::SetUp();
        if (HasFatalFailure())
            return;
        match = std::make_unique<WorldMatch>(engine, database.get(), globals);
        // Seeds are fixed before any agent exists, so random placements, headings and car waits
        // repeat from run to run.
        fixed_seeds::SeedGeneratorsFixedly();
        // The match must exist before it is installed as the agent context; agents created later
        // reach it through this context.
        SetAgentContext(match.get());
        SetEngineServices(services);  // the game's log for the agents' lines
        // Clearing the log here means Errors() only ever sees lines written by the current test.
        log_lines::Clear(Log());
    }
    // Teardown runs in reverse: the level agent and the agents it made go first while the context
    // still points at the match, then the context and services are unset so nothing refers to the
    // match when it is destroyed.
    void TearDown() override {
        agent.reset();
        if (match)
            match->agents.clear();
        SetAgentContext(nullptr);
        SetEngineServices(nullptr);
        match.reset();
        KansasFixture::TearDown();
    }
    // A level agent made by the factory and initialised with a level path.
    int Start(const char* levelPath = kProfile) {
        // The agent comes from the same factory the game uses, then ownership moves into the
        // fixture's CLevelAgent pointer.
        std::unique_ptr<CAgent> made = CreateAgent(kAgentLevel);
        agent.reset(dynamic_cast<CLevelAgent*>(made.release()));
        EXPECT_NE(agent, nullptr);
        // The creation record carries only the level's name; Init's return value (1 on success, 0
        // on failure) is passed back to the caller.
        LevelAgentRecord record;
        record.levelName = levelPath;
        return agent->Init(&record, 1);
    }
    // Replaces the level agent's maker: bottles, trains and cars become plain agents counted per
    // kind in made, and every other kind becomes a FakeAnimal reporting into hotspotCalls.
    void UseFakeAnimals() {
        agent->SetAgentMaker([this](int kind) -> std::unique_ptr<CAgent> {
            if (kind == kAgentBottle || kind == kAgentTrain || kind == kAgentCar)
                return made[kind]++, std::make_unique<CAgent>(nullptr);
            return std::make_unique<FakeAnimal>(kind, &hotspotCalls);
        });
    }
    // Answers the error-level lines ('E') written since the log was last cleared.
    std::vector<std::string> Errors() { return log_lines::AtLevel(Log(), 'E'); }

    std::unique_ptr<WorldMatch> match;
    std::unique_ptr<CLevelAgent> agent;
    // Number of agents the maker was asked for, per agent kind; unseen kinds read as 0 through map
    // insertion.
    std::map<int, int> made;
    // Every position a hotspot called a FakeAnimal with, in call order.
    std::vector<vec3> hotspotCalls;
};

TEST_F(LevelAgentTest, InitLoadsAndCreatesTheLevel) {
    // On failure the message shows the last error line, if any, to name the step that failed.
    ASSERT_EQ(Start(), 1) << (Errors().empty() ? "" : Errors().back());
    EXPECT_EQ(agent->GetErrorCode(), CLevelAgent::kLevelLoaded);
    EXPECT_STREQ(agent->GetErrorText(), "Level loaded.");
    EXPECT_STREQ(agent->GetName(), "Kansas");
    // Depths -1 and 1 both report the level kind, while depth 2 has none and reports 0.
    EXPECT_EQ(agent->GetType(-1), kAgentLevel);
    EXPECT_EQ(agent->GetType(1), kAgentLevel);
    EXPECT_EQ(agent->GetType(2), 0);
    EXPECT_EQ(agent->GetLevel(), kansas);
    ASSERT_NE(agent->GetPlayableLevel(), nullptr);
    // Init tells the match it is ready exactly once.
    EXPECT_EQ(match->readyCalls, 1);
    EXPECT_TRUE(kansas->IsLoaded());
    // Loading the level also loads the animal profiles it uses, such as Whitetail.
    EXPECT_TRUE(database->Find(kProfileAnimals, "Whitetail")->IsLoaded());
    ASSERT_NE(agent->GetGroundMarks(), nullptr);

    // Status and events: the base records.
    const CAgentStatus* status = agent->GetStatus();
    ASSERT_NE(status, nullptr);
    // The level agent uses the base status and event classes rather than subclasses of its own.
    EXPECT_EQ(typeid(*status), typeid(CAgentStatus));
    EXPECT_EQ(agent->HasStatusChanged(nullptr, nullptr), 1);
    std::unique_ptr<CAgentEvent> event = CreateAgentEvent(kAgentLevel);
    ASSERT_NE(event, nullptr);
    // The reference is taken before the move so the event's dynamic type can still be checked.
    const CAgentEvent& posted = *event;
    EXPECT_EQ(typeid(posted), typeid(CAgentEvent));
    agent->PostEvent(std::move(event));
    EXPECT_EQ(agent->GetEventCount(), 1);
    agent->ClearEvents();
    EXPECT_EQ(agent->GetEventCount(), 0);
    // The resource the factory makes for the level kind is the same record type that Init takes.
    const std::unique_ptr<CSerializable> made = CreateAgentResource(kAgentLevel);
    const CSerializable& record = *made;
    EXPECT_EQ(typeid(record), typeid(LevelAgentRecord));
}

// Each case breaks one step of Init and checks the code, text and last error line the agent
// leaves.
TEST_F(LevelAgentTest, FailedStepsLeaveTheirErrorCodeAndText) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* level;
        int code;
        const char* text;
        const char* line;  // the last error line, or null
    } cases[] = {
        {"a missing level", [] {}, "Data\\World\\Levels\\Nowhere\\Profile.txt", 1,
         "Level not found!", nullptr},
        {"no match agent", [&] { match->hasMatch = 0; }, kProfile, 2, "Error while loading level!",
         "*** Match agent not found!!!"},
        {"a broken Level.ter",
         [&] {
             // Releasing the loaded level makes the next Start read Level.ter from disk again, so
             // the broken file is actually used.
             kansas->Release();
             base.WriteFile("Game\\Data\\World\\Levels\\Kansas\\Level.ter", "ter 1\ngrid 3\n");
         },
         kProfile, 2, "Error while loading level!", nullptr},
        {"a level that cannot be made",
         [&] {
             kansas->Release();
             // Without the shed model the level data loads but the level's 3D object cannot be
             // built, which gives code 3.
             std::filesystem::remove(base.HostPath("Game\\Data\\World\\Objects\\Shed\\Shed.j3d"));
         },
         kProfile, 3, "Error while creating level 3D object!",
         "*** Could not create level object \"Kansas\"!!!"},
    };
    // The intact files are kept so each case starts from a working level, whatever the previous
    // case broke.
    const std::string ter = base.ReadFile("Game\\Data\\World\\Levels\\Kansas\\Level.ter");
    const std::string shed = base.ReadFile("Game\\Data\\World\\Objects\\Shed\\Shed.j3d");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The match agent is restored before every case because the second case turns it off.
        match->hasMatch = 1;
        base.WriteFile("Game\\Data\\World\\Levels\\Kansas\\Level.ter", ter);
        base.WriteFile("Game\\Data\\World\\Objects\\Shed\\Shed.j3d", shed);
        c.prepare();
        log_lines::Clear(Log());
        // Every failing step makes Init answer 0.
        EXPECT_EQ(Start(c.level), 0);
        EXPECT_EQ(agent->GetErrorCode(), c.code);
        EXPECT_STREQ(agent->GetErrorText(), c.text);
        if (c.line) {
            ASSERT_FALSE(Errors().empty());
            EXPECT_EQ(Errors().back(), c.line);
        }
    }

    // A creation record of another kind.
    agent = std::make_unique<CLevelAgent>(nullptr);
    CNetRecord wrong;
    // A record that is not a LevelAgentRecord is rejected with code 2 and a line naming the base
    // Init.
    EXPECT_EQ(agent->Init(&wrong, 1), 0);
    EXPECT_EQ(agent->GetErrorCode(), 2);
    EXPECT_EQ(Errors().back(), "*** Error while calling \"CAgent::Init\"!!!");
}

TEST_F(LevelAgentTest, CreatesABottleAgentAtEveryBottlePlace) {
    ASSERT_EQ(Start(), 1);
    ASSERT_EQ(agent->CreateBottles(), 1);
    const CPlayableLevel& level = *agent->GetPlayableLevel();
    // One bottle agent per bottle placement, in placement order, so agent i matches placement i.
    ASSERT_EQ(match->agents.size(), level.GetBottlePlacements().size());
    for (size_t i = 0; i < match->agents.size(); ++i) {
        auto* bottle = dynamic_cast<CBottleAgent*>(match->agents[i].get());
        ASSERT_NE(bottle, nullptr);
        ASSERT_NE(bottle->GetObject(), nullptr);
        EXPECT_EQ(bottle->GetObject()->GetPosition(), level.GetBottlePlacements()[i].position);
        EXPECT_STREQ(bottle->GetObject()->GetName(), "Data\\World\\Objects\\Bottle\\Bottle.j3d");
    }
    // The first agent was checked to be a CBottleAgent in the loop above.
    auto* first = static_cast<CBottleAgent*>(match->agents[0].get());
    // Shattering swaps the model to its broken file and posts exactly one event.
    first->Shatter();
    EXPECT_STREQ(first->GetObject()->GetName(), "Data\\World\\Objects\\Bottle\\BottleBroken.j3d");
    EXPECT_EQ(first->GetEventCount(), 1);
}

TEST_F(LevelAgentTest, BottlePlacesWithoutBottleTypesMakeNoBottles) {
    // The bottle helper names only one model, while a bottle type needs two names separated by a
    // semicolon, so the level records placements but no type.
    base.WriteFile("Game\\Data\\World\\Objects\\Bottle\\Bottle.j3d",
                   "j3d 1\nbounds -1 0 -1 1 3 1\nlowest 0\n"
                   "helper @bottle 0 0 0 0 0 0 - \"OnlyOneName.j3d\"\n"
                   "mesh B\n  material G -\n  sphere 0 1 0 2\nend\n");
    ASSERT_EQ(Start(), 1);
    EXPECT_EQ(agent->GetPlayableLevel()->GetBottlePlacements().size(), 3u);
    EXPECT_EQ(agent->GetPlayableLevel()->GetBottleTypeCount(), 0);
    // Having no bottle type is not an error: CreateBottles still answers 1, makes no agents and
    // leaves code 0.
    EXPECT_EQ(agent->CreateBottles(), 1);
    EXPECT_TRUE(match->agents.empty());
    EXPECT_EQ(agent->GetErrorCode(), 0);
}

TEST_F(LevelAgentTest, ABottleThatCannotBeMadeEndsWithCodeFive) {
    ASSERT_EQ(Start(), 1);
    // The match now refuses to make agents, so the first bottle fails and CreateBottles gives up
    // with code 5.
    match->refuseAgents = 1;
    EXPECT_EQ(agent->CreateBottles(), 0);
    EXPECT_EQ(agent->GetErrorCode(), 5);
    EXPECT_STREQ(agent->GetErrorText(), "Error while creating miscelaneous agents in this level!");
}

TEST_F(LevelAgentTest, AnimalGroupsAreMadeOfTheSpeciesAgents) {
    ASSERT_EQ(Start(), 1);
    // The factory makes every species: each member starts as its profile's kind.
    ASSERT_EQ(agent->CreateAnimalGroups(), 1) << (Errors().empty() ? "" : Errors().back());
    EXPECT_EQ(agent->GetErrorCode(), 0);
    ASSERT_FALSE(match->agents.empty());
    for (const auto& a : match->agents) {
        // Each agent the groups made carries animal creation data whose name finds its profile in
        // the database.
        const auto* data = dynamic_cast<const CAnimalInitData*>(a->GetInitData());
        ASSERT_NE(data, nullptr);
        const auto* profile =
            dynamic_cast<const CAnimalResource*>(database->Find(kProfileAnimals, data->Name.c_str()));
        ASSERT_NE(profile, nullptr) << data->Name;
        // The type at depth -1 is the profile's species, while depth 2 is the general animal kind.
        EXPECT_EQ(a->GetType(-1), profile->GetAnimalType()) << data->Name;
        EXPECT_EQ(a->GetType(2), kAgentAnimal) << data->Name;
    }
}

TEST_F(LevelAgentTest, AnimalGroupsByPreyGameplayLevelAndSeason) {
    ASSERT_EQ(Start(), 1);
    UseFakeAnimals();
    // Group counts depend on both settings; the expected totals below are for Expert in the Rut.
    match->gameplayLevel = 2;  // Expert
    match->season = 1;         // Rut
    ASSERT_EQ(agent->CreateAnimalGroups(), 1) << (Errors().empty() ? "" : Errors().back());
    // Whitetail 3 (Expert in the Rut), Duck 3, Bird 4, Fish 2.
    EXPECT_EQ(agent->GetGroupCount(), 3 + 3 + 4 + 2);
    // Every agent made is counted as an animal of some group.
    EXPECT_EQ(agent->GetAnimalCount(), int(match->agents.size()));
    const CPlayableLevel& level = *agent->GetPlayableLevel();
    std::map<std::string, int> byName;
    for (const auto& a : match->agents) {
        const auto& data = static_cast<FakeAnimal&>(*a).Data();
        ++byName[data.Name];
        // The animal stands on the terrain at its creation X and Z; water species must be on water
        // and land species off water and not on steep ground.
        const vec3 p(data.X, level.GetTerrainHeight(data.X, data.Z, 0), data.Z);
        const bool water = data.Name == "Mallard" || data.Name == "Trout";
        EXPECT_EQ(level.GetWaterAt(p, 0.0f) >= 0, water) << data.Name;
        if (!water) {
            EXPECT_NE(level.GetTreeDensitySystem()->GetDensityAt(p), CTreeDensitySystem::kSteep);
        }
        // Positions lie within the world limits on both axes, and headings fall in [0, 360).
        EXPECT_LE(std::fabs(data.X), level.GetWorldLimitX());
        EXPECT_LE(std::fabs(data.Z), level.GetWorldLimitZ());
        EXPECT_GE(data.Heading, 0.0f);
        EXPECT_LT(data.Heading, 360.0f);
        EXPECT_TRUE(data.Value1 >= 0 && data.Value1 <= 2);
        EXPECT_EQ(data.Value2, 0);  // the one model of each gender
    }
    // Four species names appear: Whitetail, Mallard, Trout and one bird species.
    EXPECT_EQ(byName.size(), 4u);
    EXPECT_EQ(agent->GetErrorCode(), 0);
}

TEST_F(LevelAgentTest, PreyWithoutAProfileOrAGlobalsEntryFails) {
    ASSERT_EQ(Start(), 1);
    UseFakeAnimals();
    // The level profile is rewritten in memory (25 characters) so its only prey is Moose, which
    // has no animal profile.
    kansas->ReadFromMemory("Data\\World\\Levels\\Kansas\\Profile.txt", "General { Prey = Moose; }",
                           25, CLevelResource::kSectionNames, 1);
    // One unknown prey makes CreateAnimalGroups answer 0 and log which name failed in which level.
    EXPECT_EQ(agent->CreateAnimalGroups(), 0);
    EXPECT_EQ(Errors().back(),
              "*** Could not create animal profile with name or type \"Moose\" "
              "when creating groups in level \"Kansas\"!!!");
}

TEST_F(LevelAgentTest, GroundMarksOnlyNearTheCameraAndOnTheGround) {
    ASSERT_EQ(Start(), 1);
    CLevelAgent& a = *agent;
    const CPlayableLevel& level = *a.GetPlayableLevel();
    services->engine->SetCameraPosition(vec3(0, 100, 0));
    auto ground = [&](float x, float z) { return level.GetTerrainHeight(x, z, 0); };
    // A mark on the ground and one 1.9 above it are both kept, so the allowed height above ground
    // lies between 1.9 and 2.5.
    a.AddGroundMark(vec3(10, ground(10, 10), 10), vec3(0, 0, 1), 1.5f, 180.0f, 0);
    a.AddGroundMark(vec3(20, ground(20, 20) + 1.9f, 20), vec3(0, 0, 1), 1.5f, 180.0f, 1);
    a.AddGroundMark(vec3(30, ground(30, 30) + 2.5f, 30), vec3(0, 0, 1), 1.5f, 180.0f,
                    0);                                                              // in the air
    a.AddGroundMark(vec3(40, ground(40, 40), 40), vec3(0, 0, 1), 1.5f, 180.0f, -1);  // no layer
    // Moving the camera 7600 units away puts the next mark out of range, so it is dropped.
    services->engine->SetCameraPosition(vec3(0, 100, 7600));
    a.AddGroundMark(vec3(50, ground(50, 50), 50), vec3(0, 0, 1), 1.5f, 180.0f, 0);  // too far
    EXPECT_EQ(a.GetGroundMarks()->GetCount(), 2);
    // With the dedicated-server run mode a mark that would otherwise be kept is dropped, leaving
    // the count at 2.
    match->runMode = 2;  // a dedicated server keeps none
    services->engine->SetCameraPosition(vec3(0, 100, 0));
    a.AddGroundMark(vec3(10, ground(10, 10), 10), vec3(0, 0, 1), 1.5f, 180.0f, 0);
    EXPECT_EQ(a.GetGroundMarks()->GetCount(), 2);
}

// Footprints take their layer by the ".lay" file's name (one handle however often it
// is asked for) and are drawn as copies of it while the camera is near: flat on the
// ground, turned from their direction by their angle, as large as their size.
TEST_F(LevelAgentTest, FootprintsAreDrawnWithTheirLayerNearTheCamera) {
    ASSERT_EQ(Start(), 1);
    CLevelAgent& a = *agent;
    const char* left = "Data\\Hunters\\Common\\Footsteps\\LeftFoot.lay";
    // Layer handles are looked up by file name regardless of letter case; an unknown file answers
    // -1.
    const int layer = a.GetMarkLayer(left);
    ASSERT_GE(layer, 0);
    EXPECT_EQ(a.GetMarkLayer("data\\hunters\\common\\footsteps\\leftfoot.lay"), layer);
    EXPECT_EQ(a.GetMarkLayer("Data\\Nowhere.lay"), -1);
    const CPlayableLevel& level = *a.GetPlayableLevel();
    const vec3 at(12, level.GetTerrainHeight(12, 30, 0), 30);
    services->engine->SetCameraPosition(vec3(0, 100, 0));
    a.AddGroundMark(at, vec3(1, 0, 0), 1.5f, 180.0f, layer);
    // Drawing happens in Update, which fills the layer renderer's last-drawn list.
    agent->Update();
    const CInstanceRenderer* drawn = a.GetMarkLayers()->GetRenderer(layer);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->GetLastDrawn().size(), 1u);
    const CInstance& print = drawn->GetLastDrawn()[0];
    EXPECT_EQ(print.position, at);
    // The instance scale is the mark's size, 1.5.
    EXPECT_EQ(print.scale, 1.5f);
    EXPECT_NEAR(print.orientation.n.x, -1.0f, 1e-5f);  // walking along +x, turned round
    // The up axis stays vertical, so the print lies flat on the ground.
    EXPECT_NEAR(print.orientation.v.y, 1.0f, 1e-5f);
    services->engine->SetCameraPosition(vec3(0, 100, 900));  // beyond the 500 shown
    agent->Update();
    // With the camera about 870 units from the mark, Update draws nothing for the layer.
    EXPECT_TRUE(drawn->GetLastDrawn().empty());
}

TEST_F(LevelAgentTest, HotspotsCallTheirAnimalsEveryInterval) {
    ASSERT_EQ(Start(), 1);
    UseFakeAnimals();
    ASSERT_EQ(agent->CreateAnimalGroups(), 1);
    // The attraction interval comes from the globals, so the test follows whatever value they
    // hold.
    const float every = globals->GetLevelValue(CGlobalsResource::kHotspotObjectAttractFrequency);
    const auto& hotspots = agent->GetPlayableLevel()->GetHotspots();
    ASSERT_EQ(hotspots.size(), 2u);
    int whitetails = 0;
    // Only whitetails are counted, using the name FakeAnimal reads from its creation data.
    for (const auto& a : match->agents) whitetails += std::string(a->GetName()) == "Whitetail";
    ASSERT_GT(whitetails, 0);
    // After one full interval each hotspot has called every whitetail once.
    match->frameTime = every;
    agent->Update();
    // Two hotspots times every whitetail: one call each per interval.
    EXPECT_EQ(int(hotspotCalls.size()), 2 * whitetails);
    for (const CHotspot& h : hotspots) EXPECT_FLOAT_EQ(h.attractionTimer, every);
    hotspotCalls.clear();
    // Half an interval later no hotspot calls again.
    match->frameTime = every * 0.5f;
    agent->Update();
    EXPECT_TRUE(hotspotCalls.empty());
}

TEST_F(LevelAgentTest, TrainsLeaveAtTheirDeparturesAndCarsComeAtRandom) {
    ASSERT_EQ(Start(), 1);
    UseFakeAnimals();
    // Departures at 6:30, 9:15, 12:00, 15:45 and 17:30: seconds after 6:00.
    match->daySeconds = 0.0f;
    // A first frame at 6:00 sets the starting point from which passed departures are counted.
    agent->Update();
    // 3.5 h after 6:00 is 9:30, past the 6:30 and 9:15 departures, so exactly two trains are made.
    match->daySeconds = 3.5f * 3600.0f;  // 9:30: two departures passed
    agent->Update();
    EXPECT_EQ(made[kAgentTrain], 2);
    // 9:36 passes no further departure, so the count stays at 2.
    match->daySeconds = 3.6f * 3600.0f;
    agent->Update();
    EXPECT_EQ(made[kAgentTrain], 2);
    const float most = globals->GetLevelValue(CGlobalsResource::kMaxNewCarTimer);
    // A frame one second longer than the longest car wait makes exactly one car and no extra
    // train.
    match->frameTime = most + 1.0f;
    agent->Update();
    EXPECT_EQ(made[kAgentCar], 1);
    EXPECT_EQ(made[kAgentTrain], 2);
}

// A dedicated server's level does nothing in its frame: over departures, a car's
// longest wait and a hotspot interval it sends no train and no car and calls no
// animal; the same frames on a listening host do all three.
TEST_F(LevelAgentTest, ADedicatedServersLevelSendsNoVehicleAndCallsNoAnimal) {
    ASSERT_EQ(Start(), 1);
    UseFakeAnimals();
    ASSERT_EQ(agent->CreateAnimalGroups(), 1);
    const float every = globals->GetLevelValue(CGlobalsResource::kHotspotObjectAttractFrequency);
    const float most = globals->GetLevelValue(CGlobalsResource::kMaxNewCarTimer);
    // Each run is a zero-length frame at the start hour, then one frame longer than both the
    // hotspot interval and the longest car wait that also moves the clock 3.5 h on.
    const auto frames = [&](float fromHour) {
        match->frameTime = 0.0f;
        match->daySeconds = fromHour * 3600.0f;
        agent->Update();
        match->frameTime = std::max(every, most) + 1.0f;
        match->daySeconds = (fromHour + 3.5f) * 3600.0f;  // two departures passed
        agent->Update();
    };
    // Run mode 2 is the dedicated server.
    match->runMode = 2;
    frames(0.0f);
    EXPECT_EQ(made[kAgentTrain], 0);
    EXPECT_EQ(made[kAgentCar], 0);
    EXPECT_TRUE(hotspotCalls.empty());
    match->runMode = 1;
    // From 4 h the window runs from 10:00 to 13:30, which holds at least the 12:00 departure, so
    // only a positive train count is expected.
    frames(4.0f);
    EXPECT_GT(made[kAgentTrain], 0);
    EXPECT_EQ(made[kAgentCar], 1);
    EXPECT_FALSE(hotspotCalls.empty());
}

TEST_F(LevelAgentTest, TerrainDetailFollowsTheSettingAndTheZoom) {
    ASSERT_EQ(Start(), 1);
    CTerrain* terrain = agent->GetPlayableLevel()->GetTerrain();
    services->engine->SetCameraFOV(60.0f);
    agent->Update();
    // At a 60 degree field of view the applied detail is 2 with a terrain LOD factor of 0.1.
    EXPECT_EQ(agent->GetDetailApplied(), 2);
    EXPECT_FLOAT_EQ(terrain->GetLODFactor(), 0.1f);
    services->engine->SetCameraFOV(10.0f);  // zoomed in: no level of detail
    agent->Update();
    EXPECT_FLOAT_EQ(terrain->GetLODFactor(), 0.0f);
    // Turning off the background setting hides every object the level lists as type 19 on the next
    // Update.
    match->settings[SettingDrawBackground] = 0;
    agent->Update();
    for (C3DObject* o : agent->GetPlayableLevel()->GetType19Objects())
        EXPECT_EQ(o->GetVisibility(), 0.0f);
}

}  // namespace
