// One frame of 16 hunters on the sample level: each walks and turns (its controls
// held), steps its walker, moves its camera, animates both models, plays its
// footsteps and fills its status, as the local peer drives it. The sample tree is
// copied to a temporary folder first (the level writes its tree-density cache).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/FPSPhysics.h"
#include "agents/HunterAgent.h"
#include "agents/HunterCamera.h"
#include "agents/HunterControls.h"
#include "agents/HunterHost.h"
#include "agents/HunterInitData.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/PathResolver.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "match/AgentFactory.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentHost.h"
#include "world/LevelAgentRecord.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

namespace {

// Number of hunters AddHunter creates; the reported counter subtracts the Player agent, so it
// shows 16 only when every hunter started.
constexpr int kUpdatedHunters = 16;

// One object answers as the match, the level's host and every hunter's host, with fixed replies;
// its frame time of 1/30 s matches the step Frame adds to clock, and game time and match seconds
// both read that clock.
class BenchMatch : public CAgentContext, public CLevelAgentHost, public CHunterHost {
public:
    BenchMatch(CServices* services, CDatabase* database)
        : m_services(services), m_database(database) {}

    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return 0; }
    float GetFrameTime() override { return 1.0f / 30.0f; }
    double GetGameTime() override { return clock; }
    CAgent* GetMatchAgent() override { return &m_matchAgent; }
    double GetMatchSeconds() override { return clock; }
    CFPSPhysics* GetPhysics() override { return &physics; }
    // Stays null until OnLevelReady has stored the level resource.
    CLevelServices* GetLevel() override { return level ? CPlayableLevel::Of(*level) : nullptr; }
    CWorldServices* GetWorldServices() override { return m_services->engine; }

    CDatabase* GetDatabase() override { return m_database; }
    // Loads the named level data into the shared database, reporting through the engine's log.
    int SwitchAnimalResource(const char* name) override {
        return LoadLevelData(*m_database, name, nullptr, m_services->log);
    }
    // Globals are the database's first resource of kind kProfileGlobals, cast without a check to
    // CGlobalsResource.
    CLevelContext GetLevelContext() override {
        CLevelContext c;
        c.world = m_services->engine;
        c.sound = m_services->sndfx;
        c.globals = static_cast<CGlobalsResource*>(m_database->GetFirstOfKind(kProfileGlobals));
        c.matchRunning = 1;
        c.runMode = 0;
        return c;
    }
    int GetSeason() override { return 1; }
    int GetGameplayLevel() override { return 1; }
    int GetSetting(int) override { return 0; }
    void OnLevelReady(CLevelResource& ready) override { level = &ready; }
    int AddLocalAgent(std::unique_ptr<CAgent>) override { return 0; }
    void RemoveLocalAgent(const CAgent&) override {}
    // Appends every owned agent in map order without clearing out first, so callers get whatever
    // they already held plus the agents.
    void GetAgents(std::vector<CAgent*>* out) override {
        for (auto& [ref, agent] : agents) out->push_back(agent.get());
    }
    std::unique_ptr<CAgent> MakeAgent(int kind) override { return CreateAgent(kind); }
    float GetDaySeconds() override { return 0.0f; }

    // Every hunter walks forward and turns right.
    int16_t GetControlValue(int control) override {
        return control == kControlMoveForward || control == kControlTurnRight ? 1 : 0;
    }
    // Null for any ref not registered; the Player sits at (-1, 0) and hunter i at (-1, i + 1).
    CAgent* FindAgent(const CObjectRef& ref) override {
        auto it = agents.find(ref);
        return it == agents.end() ? nullptr : it->second.get();
    }
    // Null until HunterSample has created the level agent.
    CLevelGround* GetLevelGround() override { return levelAgent.get(); }

    // Seconds of match time, advanced by Frame; the 30 warm-up frames bring it to about 1.0 before
    // timing starts.
    float clock = 0.0f;
    CFPSPhysics physics;
    CLevelResource* level = nullptr;
    std::unique_ptr<CLevelAgent> levelAgent;
    // Owns every agent of the bench, the Player included; Frame updates them in this map's order.
    std::map<CObjectRef, std::unique_ptr<CAgent>> agents;

private:
    CServices* m_services;
    CDatabase* m_database;
    // Built with a null argument; GetMatchAgent hands out its address.
    CAgent m_matchAgent{nullptr};
};

// The agent each hunter's init data names as its player; it reports kAgentPlayer at every depth.
class Player : public CAgent {
public:
    Player() : CAgent(nullptr) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentPlayer, depth); }
    const char* GetName() const override { return "Bench"; }
};

struct HunterSample {
    // The order matters: the tree is copied and the base folder set before the engine starts, the
    // database loads before the match exists, the agent context is set before any agent is
    // created, and the Player is registered before the hunters that name it.
    HunterSample() {
        namespace fs = std::filesystem;
        std::string source = __FILE__;  // <root>/bench/HunterUpdate.cpp
        // Two cuts turn <root>/bench/HunterUpdate.cpp into <root>/bench, then <root>.
        source = source.substr(0, source.find_last_of('/'));
        source = source.substr(0, source.find_last_of('/'));
        // The process id in the folder name keeps parallel runs from sharing one copy.
        folder = fs::temp_directory_path() / ("qr_bench_hunter_" + std::to_string(::getpid()));
        // Errors are swallowed here; a failed copy shows up only as the level failing to load
        // below.
        std::error_code ec;
        fs::create_directories(folder / "Game", ec);
        fs::copy(fs::path(source) / "Game" / "Data", folder / "Game" / "Data",
                 fs::copy_options::recursive, ec);
        PathResolver::SetBaseFolder(folder.string());
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        tagSetupData setup;
        engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, &setup);
        services = engine->GetServices();
        SetEngineServices(services);
        loader = std::make_unique<CEngineResourceLoader>(*services->engine);
        database =
            std::make_unique<CDatabase>(ProfileContext::FromServices(*services, loader.get()));
        database->LoadAll("QRWONE", nullptr);
        match = std::make_unique<BenchMatch>(services, database.get());
        SetAgentContext(match.get());
        match->levelAgent = std::make_unique<CLevelAgent>(nullptr);
        LevelAgentRecord record;
        record.levelName = "Data\\World\\Levels\\Kansas\\Profile.txt";
        // On failure there is no Player and no hunter, so Frame updates nothing.
        if (!match->levelAgent->Init(&record, 1)) {
            std::fprintf(stderr, "the sample level did not load\n");
            return;
        }
        // Physics gets the terrain only once the level agent has loaded it.
        match->physics.SetLevel(match->levelAgent->GetPlayableLevel()->GetLevel());
        match->agents[CObjectRef(-1, 0)] = std::make_unique<Player>();
        for (int i = 0; i < kUpdatedHunters; ++i) AddHunter(i);
    }
    // Teardown runs in reverse of setup: agents before the level agent, the agent context cleared
    // before the match goes, loader after database, the engine last, then the copied folder.
    ~HunterSample() {
        match->agents.clear();
        match->levelAgent.reset();
        SetAgentContext(nullptr);
        match.reset();
        database.reset();
        loader.reset();
        SetEngineServices(nullptr);
        DestroyZelvo(engine);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Hunters stand on a grid of eight per row: X = -150 + 20·(i % 8), Z = 100 + 40·(i / 8), so i
    // = 9 gives X = -130, Z = 140; odd i use Sarah, even i use Jim.
    void AddHunter(int i) {
        std::unique_ptr<CAgent> agent = CreateAgent(kAgentHunter);
        CHunterInitData data;
        data.X = -150.0f + 20.0f * float(i % 8);
        data.Z = 100.0f + 40.0f * float(i / 8);
        data.Player = CObjectRef(-1, 0);
        data.Model = i % 2 ? "Sarah" : "Jim";
        data.Skills.Init();
        agent->SetRef(CObjectRef(-1, i + 1));
        // A hunter that fails Init is dropped at the end of this call and never enters agents.
        if (agent->Init(&data, 1)) {
            // Every copy works out its view (a new hunter waits for the screens).
            static_cast<CHunterAgent*>(agent.get())->Camera().SetMode(CHunterCamera::kFirstPerson);
            match->agents[agent->GetRef()] = std::move(agent);
        } else
            std::fprintf(stderr, "hunter %d did not start\n", i);
    }
    // The clock moves first, so every agent in the frame sees the same time; each agent runs
    // Update, HandleMessages, FillStatus and ClearEvents fully before the next one starts.
    void Frame() {
        match->clock += 1.0f / 30.0f;
        for (auto& [ref, agent] : match->agents) {
            agent->Update();
            agent->HandleMessages();
            agent->FillStatus();
            agent->ClearEvents();
        }
    }

    std::filesystem::path folder;
    CZelvo* engine = nullptr;
    CServices* services = nullptr;
    std::unique_ptr<CEngineResourceLoader> loader;
    std::unique_ptr<CDatabase> database;
    std::unique_ptr<BenchMatch> match;
};

// Setup sits outside the timed loop; the 30 frames are one simulated second.
void BM_SixteenHuntersOneFrame(benchmark::State& state) {
    HunterSample sample;
    for (int i = 0; i < 30; ++i) sample.Frame();  // under way, speed settled
    for (auto _ : state) sample.Frame();
    state.counters["hunters"] = static_cast<double>(sample.match->agents.size() - 1);
}
BENCHMARK(BM_SixteenHuntersOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
