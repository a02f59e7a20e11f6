// The train and the car on the sample level: departures at the level's times, the
// train's parts along its track, the cargo range of the global variables, a copy on
// another peer following the statuses it is sent, the car on its road, and the
// levels that lack what the vehicles are built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/PlaceScreen.h"
#include "agents/WorldScreen.h"
#include "common/ProgramContext.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Terrain.h"
#include "engine/world/WorldServices.h"
#include "match/AgentFactory.h"
#include "support/FixedSeeds.h"
#include "support/LogLines.h"
#include "tests/world/KansasFixture.h"
#include "tests/world/WorldMatch.h"
#include "world/CarAgent.h"
#include "world/HitMarksBehavior.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentRecord.h"
#include "world/PlayableLevel.h"
#include "world/TrainAgent.h"

namespace {

class VehicleAgentTest : public KansasFixture {
protected:
    void SetUp() override {
        KansasFixture::SetUp();
        if (HasFatalFailure())
            return;
        match = std::make_unique<WorldMatch>(engine, database.get(), globals);
        fixed_seeds::SeedGeneratorsFixedly();
        SetAgentContext(match.get());
        SetEngineServices(services);
        ASSERT_EQ(LoadLevelData(*database, kProfile, nullptr, &Log()), 0);
        world = services->engine;
        sound = services->sndfx;
    }
    void TearDown() override {
        match->agents.clear();
        if (kansas)
            kansas->DestroyLevel();
        custom.reset();
        bare.reset();  // before the engine goes
        SetAgentContext(nullptr);
        SetEngineServices(nullptr);
        match.reset();
        KansasFixture::TearDown();
    }

    // The level created with the match's context (its globals replaced when given).
    void CreateLevel(CLevelResource& level, const CGlobalsResource* with = nullptr) {
        CLevelContext context = match->GetLevelContext();
        if (with)
            context.globals = with;
        ASSERT_EQ(CPlayableLevel::CreateLevel(level, context), 1);
        match->OnLevelReady(level);
        log_lines::Clear(Log());
    }
    // The sample globals with some Levels statements replaced.
    const CGlobalsResource* GlobalsWith(
        const std::vector<std::pair<std::string, std::string>>& changes) {
        std::string text = base.ReadFile("Game\\Data\\Globals\\Profile.txt");
        for (const auto& [from, to] : changes) text.replace(text.find(from), from.size(), to);
        custom = std::make_unique<CGlobalsResource>(50, globals->GetContext());
        EXPECT_EQ(custom->ReadFromMemory("Globals.txt", text.data(), text.size(),
                                         CGlobalsResource::kSectionNames,
                                         CGlobalsResource::kSectionCount),
                  1);
        return custom.get();
    }
    // A copy of Kansas whose manifest lacks the objects of models containing `drop`.
    CLevelResource* KansasWithout(const std::string& drop) {
        const std::string from = "Game\\Data\\World\\Levels\\Kansas\\";
        const std::string to = "Game\\Data\\World\\Levels\\Bare\\";
        for (const char* file : {"Heights.bin", "Blend.bin", "Profile.txt"})
            base.WriteFile(to + file, base.ReadFile(from + file));
        std::string manifest, line;
        std::istringstream in(base.ReadFile(from + "Level.ter"));
        while (std::getline(in, line))
            if (line.find(drop) == std::string::npos)
                manifest += line + "\n";
        base.WriteFile(to + "Level.ter", manifest);
        bare = std::make_unique<CLevelResource>(78, kansas->GetContext());
        EXPECT_EQ(bare->Load("Data\\World\\Levels\\Bare\\Profile.txt"), 1);
        EXPECT_EQ(bare->LoadResources(nullptr), 1);
        return bare.get();
    }
    template <class T>
    T* Send(int kind, int32_t index, int isLocal = 1, const CSerializable* data = nullptr) {
        std::unique_ptr<CAgent> made = CreateAgent(kind);
        EXPECT_NE(made, nullptr);
        std::unique_ptr<CSerializable> record;
        if (kind == kAgentTrain)
            record = std::make_unique<CTrainInitData>();
        else
            record = std::make_unique<CCarInitData>();
        static_cast<CIndexedInitData*>(record.get())->Index = index;
        if (!made->Init(data ? data : record.get(), isLocal))
            return nullptr;
        T* agent = static_cast<T*>(made.get());
        match->agents.push_back(std::move(made));
        return agent;
    }
    C3DObject* Object(int id) { return world->GetObject(id); }
    int Plays(const char* file) {
        int n = 0;
        for (const tagSoundEvent& e : sound->GetEvents())
            n += e.kind == tagSoundEvent::kPlay && sound->GetSound(e.sound)->name == file;
        return n;
    }
    std::vector<std::string> Errors() { return log_lines::AtLevel(Log(), 'E'); }

    std::unique_ptr<WorldMatch> match;
    std::unique_ptr<CGlobalsResource> custom;
    std::unique_ptr<CLevelResource> bare;
    CWorldServices* world = nullptr;
    CSndfx* sound = nullptr;
};

TEST_F(VehicleAgentTest, TheFactoryMakesTrainsAndCars) {
    for (int kind : {kAgentTrain, kAgentCar}) {
        std::unique_ptr<CAgent> agent = CreateAgent(kind);
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->GetType(-1), kind);
        EXPECT_EQ(agent->GetType(1), kAgentMovable);
        EXPECT_EQ(agent->GetType(2), kind);
        EXPECT_EQ(agent->GetType(3), 0);
        EXPECT_STREQ(agent->GetName(), GetAgentKindName(kind));
    }
}

// Through a whole day with the clock sped up: a train sets off as the clock passes
// each of Kansas's departures, runs its track and is gone before the next.
TEST_F(VehicleAgentTest, TrainsDepartAtTheLevelsTimesAndLeave) {
    std::unique_ptr<CAgent> made = CreateAgent(kAgentLevel);
    LevelAgentRecord record;
    record.levelName = kProfile;
    ASSERT_EQ(made->Init(&record, 1), 1);
    match->agents.push_back(std::move(made));
    log_lines::Clear(Log());  // the first start writes the tree density cache
    std::vector<float> departures;
    std::vector<const CAgent*> running;  // the trains of the frame before
    const float step = 0.5f, multiplier = 60.0f;
    for (float day = 0.0f; day <= 43200.0f; day += step * multiplier) {
        match->daySeconds = day;
        match->Step(step);
        std::vector<const CAgent*> now;
        for (const auto& a : match->agents)
            if (a->GetType(-1) == kAgentTrain) {
                now.push_back(a.get());
                if (std::find(running.begin(), running.end(), a.get()) == running.end())
                    departures.push_back(day / 3600.0f + 6.0f);
            }
        running = now;
    }
    // 6:30, 9:15, 12:00, 15:45, 17:30, each seen at the first frame past it.
    const float expected[] = {6.5f, 9.25f, 12.0f, 15.75f, 17.5f};
    ASSERT_EQ(departures.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(departures[i], expected[i], 0.5f / 60.0f) << i;
    for (const auto& a : match->agents) EXPECT_NE(a->GetType(-1), kAgentTrain);
    EXPECT_GE(match->removed, 5);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The engine sets off from its placement along its heading (+x on Kansas); every car
// follows a part's length behind the one before, facing the same way; each part
// takes hit marks; the loop plays on the engine and the horn blows once. Once all
// parts have left the level the train asks to be removed, and going releases its
// parts and its loop.
TEST_F(VehicleAgentTest, TheTrainRunsItsTrackWithItsCarsBehind) {
    CreateLevel(*kansas);
    sound->ClearEvents();
    CTrainAgent* train = Send<CTrainAgent>(kAgentTrain, 4711);
    ASSERT_NE(train, nullptr) << (Errors().empty() ? "" : Errors().front());
    const std::vector<int> parts = train->GetParts();
    ASSERT_GE(train->GetCargoCount(), 3);
    ASSERT_LE(train->GetCargoCount(), 8);
    const CTrainCarPlacement& place = match->Playable()->GetTrainCars()[0];
    ASSERT_EQ(place.cargo, 0);  // Kansas's one engine
    EXPECT_NEAR(Object(parts[0])->GetPosition().x, place.position.x, 1e-3f);
    EXPECT_NEAR(Object(parts[0])->GetPosition().z, place.position.z, 1e-3f);
    for (int id : parts) EXPECT_NE(GetHitMarks(Object(id)), nullptr);
    const int loop = train->GetLoopPlayback();
    EXPECT_TRUE(sound->IsPlaying(loop));
    EXPECT_EQ(sound->GetPlaybackObject(loop), parts[0]);

    for (int frame = 0; frame < 40; ++frame) match->Step(0.1f);
    const float speed = 60.0f * 2.777778f;
    const vec3 engine = Object(parts[0])->GetPosition();
    EXPECT_NEAR(engine.x - place.position.x, speed * 4.0f, speed * 0.05f);
    for (size_t i = 1; i < parts.size(); ++i) {
        const vec3 gap = Object(parts[i - 1])->GetPosition() - Object(parts[i])->GetPosition();
        EXPECT_NEAR(gap.x, 60.0f, 0.5f) << i;
        EXPECT_NEAR(gap.z, 0.0f, 1e-3f) << i;
        EXPECT_NEAR(Object(parts[i])->GetOrientation().n.x, 1.0f, 1e-3f) << i;
    }
    EXPECT_EQ(Plays(CTrainAgent::kHornSound), 1);

    int frames = 0;
    while (match->removed == 0 && frames++ < 1000) match->Step(0.1f);
    ASSERT_EQ(match->removed, 1);
    EXPECT_TRUE(match->agents.empty());
    for (int id : parts) EXPECT_EQ(Object(id), nullptr);
    EXPECT_EQ(Plays(CTrainAgent::kHornSound), 1);
    EXPECT_FALSE(sound->IsPlaying(loop));
}

// The cargo count comes from the global variables' range, held to what can be
// built: a reversed range gives its minimum, a huge one the most a train pulls.
TEST_F(VehicleAgentTest, CargoCountsStayWithinWhatCanBeBuilt) {
    const struct {
        const char* min;
        const char* max;
        int least, most;
    } cases[] = {
        {"2", "2", 2, 2},
        {"0", "0", 0, 0},
        {"5", "1", 5, 5},
        {"2000000000", "2147483647", CTrainAgent::kMostCargoLinks, CTrainAgent::kMostCargoLinks},
        {"0", "2147483647", 0, CTrainAgent::kMostCargoLinks}};
    for (const auto& c : cases) {
        match->agents.clear();
        CreateLevel(
            *kansas,
            GlobalsWith(
                {{"MinTrainCargoLinks = 3;", std::string("MinTrainCargoLinks = ") + c.min + ";"},
                 {"MaxTrainCargoLinks = 8;", std::string("MaxTrainCargoLinks = ") + c.max + ";"}}));
        for (int32_t seed : {1, 99, 12345}) {
            CTrainAgent* train = Send<CTrainAgent>(kAgentTrain, seed);
            ASSERT_NE(train, nullptr) << c.min << ".." << c.max;
            EXPECT_GE(train->GetCargoCount(), c.least) << c.min << ".." << c.max;
            EXPECT_LE(train->GetCargoCount(), c.most) << c.min << ".." << c.max;
        }
    }
}

// A copy on another peer is built from the creation data the authority sends (its
// place then) and follows the statuses it receives, every other frame here; it
// builds the same train and never asks for its own removal.
TEST_F(VehicleAgentTest, ACopyOnAnotherPeerFollowsTheTrain) {
    CreateLevel(*kansas);
    CTrainAgent* train = Send<CTrainAgent>(kAgentTrain, 2024);
    ASSERT_NE(train, nullptr);
    for (int frame = 0; frame < 10; ++frame) match->Step(0.1f);
    CTrainAgent* copy = Send<CTrainAgent>(kAgentTrain, 0, 0, train->FillInitData());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCargoCount(), train->GetCargoCount());
    float worst = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 2 == 0)
            copy->SetStatus(*train->GetStatus());
        match->Step(0.1f);
        ASSERT_EQ(copy->GetParts().size(), train->GetParts().size());
        for (size_t i = 0; i < train->GetParts().size(); ++i) {
            const C3DObject* mine = Object(train->GetParts()[i]);
            const C3DObject* theirs = Object(copy->GetParts()[i]);
            ASSERT_TRUE(mine && theirs) << frame << " " << i;
            worst = std::max(worst, Vec3Distance(mine->GetPosition(), theirs->GetPosition()));
        }
    }
    // Between two statuses the copy drives on with the last one's velocity, as the
    // train does: it stays where the train is.
    EXPECT_LT(worst, 1.0f);
    EXPECT_EQ(copy->IsRunOver(), 0);
}

TEST_F(VehicleAgentTest, LevelsWithoutTrainOrCarPartsMakeNone) {
    CreateLevel(*KansasWithout("Objects\\Train\\"));
    EXPECT_EQ(Send<CTrainAgent>(kAgentTrain, 5), nullptr);
    EXPECT_NE(Send<CCarAgent>(kAgentCar, 5), nullptr);  // it has its cars
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "*** Level \"Kansas\" must have train engine(s) and train cargo parts "
                            "as linked objects, before scheduling any train departures!",
                            "*** Could not create all train objects "
                            "\"CTrainAgent::CreateObjects\"!!!"}));
    log_lines::Clear(Log());
    match->agents.clear();
    CreateLevel(*KansasWithout("Objects\\Car\\"));
    EXPECT_EQ(Send<CCarAgent>(kAgentCar, 5), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{
                            "*** Level \"Kansas\" must have all valid cars as linked objects!",
                            "*** Could not create car object \"CCarAgent::CreateObject\"!!!"}));
}

// The car sets off six of its lengths before its road's place (never outside the
// level), drives along the road on the ground, and asks to be removed once it has
// left the level.
TEST_F(VehicleAgentTest, TheCarDrivesItsRoadOnTheGroundAndLeaves) {
    CreateLevel(*kansas);
    sound->ClearEvents();
    CCarAgent* car = Send<CCarAgent>(kAgentCar, 31337);
    ASSERT_NE(car, nullptr) << (Errors().empty() ? "" : Errors().front());
    const C3DObject* object = car->GetObject();
    ASSERT_NE(object, nullptr);
    EXPECT_NE(GetHitMarks(object), nullptr);
    EXPECT_EQ(Plays(CCarAgent::kLoopSound), 1);
    // Kansas's two roads: at x -1000 heading +x and at x 1000 heading -x; a car is 40
    // long, so it sets off 240 before either.
    const vec3 start = object->GetPosition();
    EXPECT_NEAR(std::fabs(start.x), 1240.0f, 0.5f);
    const float sign = start.x < 0.0f ? 1.0f : -1.0f;
    const CTerrain& terrain = *match->Playable()->GetTerrain();
    for (int frame = 0; frame < 30; ++frame) {
        match->Step(0.1f);
        const vec3 at = object->GetPosition();
        EXPECT_NEAR(at.y, terrain.GetHeightAt(at.x, at.z), 0.05f) << frame;
        EXPECT_NEAR(object->GetOrientation().v.y, terrain.GetNormal(at.x, at.z).y, 1e-3f);
        EXPECT_GT(Vec3Dot(object->GetOrientation().n, vec3(sign, 0, 0)), 0.99f);
    }
    EXPECT_NEAR((object->GetPosition().x - start.x) * sign, 70.0f * 2.777778f * 3.0f, 10.0f);
    int frames = 0;
    while (match->removed == 0 && frames++ < 1000) match->Step(0.1f);
    EXPECT_EQ(match->removed, 1);
    EXPECT_TRUE(match->agents.empty());
}

TEST_F(VehicleAgentTest, ACarWithoutSpeedStandsAtItsStart) {
    CreateLevel(*kansas, GlobalsWith({{"CarsVelocity = 70.0;", "CarsVelocity = 0;"}}));
    CCarAgent* car = Send<CCarAgent>(kAgentCar, 8);
    ASSERT_NE(car, nullptr);
    const vec3 start = car->GetObject()->GetPosition();
    for (int frame = 0; frame < 50; ++frame) match->Step(0.1f);
    EXPECT_NEAR(Vec3Distance(car->GetObject()->GetPosition(), start), 0.0f, 1e-3f);
    EXPECT_EQ(match->removed, 0);
}

}  // namespace

namespace {

// Another peer (or a recording) may put the level's vehicles anywhere along their
// routes and nowhere else. A train of eight cargo cars runs its whole run, far past
// the walls and the margin other agents keep: a copy made from its creation data
// takes every status it sends, and so does a copy made from its creation data in
// the middle of the run (a client that joins late). Off the track, behind its
// start, beyond the end of the run, a status is refused; so is a copy whose start
// is off the route its own level gives it.
TEST_F(VehicleAgentTest, TheLevelsVehiclesAreTakenAnywhereOnTheirRoutesAndNowhereElse) {
    CreateLevel(*kansas, GlobalsWith({{"MinTrainCargoLinks = 3;", "MinTrainCargoLinks = 8;"}}));
    CTrainAgent* train = Send<CTrainAgent>(kAgentTrain, 77);
    ASSERT_NE(train, nullptr);
    ASSERT_EQ(train->GetCargoCount(), 8);
    CTrainAgent* copy = Send<CTrainAgent>(kAgentTrain, 0, 0, train->FillInitData());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NewAgentRefusal(*copy), nullptr);
    float walls = 0.0f, z = 0.0f;
    ASSERT_TRUE(match->Playable()->GetWorldHalfSize(&walls, &z));
    const auto* data = static_cast<const CMovableInitData*>(train->FillInitData());
    const vec3 start(data->X, 0.0f, data->Z);

    CTrainAgent* late = nullptr;
    float farthest = start.x;
    for (int frames = 0; frames < 1000; ++frames) {
        match->Step(0.1f);
        if (match->removed)
            break;
        const CAgentStatus& sent = *train->GetStatus();
        ASSERT_EQ(AgentStatusRefusal(*copy, sent), nullptr) << sent.AsMovable()->Position.x;
        farthest = std::max(farthest, sent.AsMovable()->Position.x);
        if (!late && farthest > walls + kWorldMargin) {
            late = Send<CTrainAgent>(kAgentTrain, 0, 0, train->FillInitData());
            ASSERT_NE(late, nullptr);
            EXPECT_EQ(NewAgentRefusal(*late), nullptr);
        }
        if (late) {
            ASSERT_EQ(AgentStatusRefusal(*late, sent), nullptr);
        }
    }
    ASSERT_EQ(match->removed, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_GT(farthest, walls + kWorldMargin + 100.0f) << "its eight cars took it far out";

    // The track runs along +x at the engine's z.
    const struct {
        const char* what;
        vec3 at;
        bool taken;
    } places[] = {
        {"on the track at its start", start, true},
        {"on the track far out", vec3(farthest, start.y, start.z), true},
        {"20 m off the track", start + vec3(500.0f, 0.0f, 200.0f), false},
        {"50 m behind its start", start - vec3(500.0f, 0.0f, 0.0f), false},
        {"beyond the end of its run", vec3(farthest + 1000.0f, start.y, start.z), false},
        {"on the track, 2e6 up", vec3(start.x, 2.0e6f, start.z), false},
    };
    for (const auto& p : places) {
        CMovableStatus status;
        status.Position = p.at;
        EXPECT_EQ(AgentStatusRefusal(*copy, status) == nullptr, p.taken) << p.what;
    }
    // A train another peer starts in the middle of the level, off the rail line.
    CTrainInitData astray;
    astray.Index = 77;
    astray.X = 0.0f;
    astray.Z = 0.0f;
    EXPECT_EQ(CreationRefusal(astray), nullptr) << "a vehicle's start is its route's business";
    CTrainAgent* off = Send<CTrainAgent>(kAgentTrain, 0, 0, &astray);
    ASSERT_NE(off, nullptr);
    EXPECT_STREQ(NewAgentRefusal(*off), "an agent placed outside the level");
}

// A car's copy takes the car's run-up before its road's place and its whole road;
// across the road it is refused.
TEST_F(VehicleAgentTest, ACarIsTakenAlongItsRoadFromItsRunUp) {
    CreateLevel(*kansas);
    CCarAgent* car = Send<CCarAgent>(kAgentCar, 31337);
    ASSERT_NE(car, nullptr);
    CCarAgent* copy = Send<CCarAgent>(kAgentCar, 0, 0, car->FillInitData());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NewAgentRefusal(*copy), nullptr) << "it sets off six lengths before the road";
    for (int frames = 0; frames < 1000; ++frames) {
        match->Step(0.1f);
        if (match->removed)
            break;
        ASSERT_EQ(AgentStatusRefusal(*copy, *car->GetStatus()), nullptr);
    }
    ASSERT_EQ(match->removed, 1);
    CMovableStatus across;
    across.Position = copy->GetObject()->GetPosition() + vec3(0.0f, 0.0f, 300.0f);
    EXPECT_STREQ(AgentStatusRefusal(*copy, across), "a status outside the level");
}

}  // namespace
