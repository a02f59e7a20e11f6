#pragma once
// The item tests' match: the real engine (headless) on a copy of the sample tree
// with the profile database loaded, an agents' context whose clock the test moves,
// and a test hunter that carries items: its hands and body models stand in the
// world with their animation controllers, and it keeps books of what its items ask
// of it (records, sounds, splashes, view shakes).
//
// Two test weapons join the sample ones: "TestGun" (no programs, three rounds, a
// steep drop curve, no spread) and "TestShotgun" (eight pellets with spread).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/world/SceneObject.h"
#include "items/ItemFactory.h"
#include "items/ItemOwner.h"
#include "model/3DAnim.h"
#include "support/FixedSeeds.h"
#include "support/LogLines.h"
#include "support/RecordSounds.h"
#include "support/TempBase.h"
#include "world/LevelContext.h"
#include "world/PlayableLevel.h"

// The agents' context of the item tests: a clock the test moves, the engine's
// world and, when a test made one, a level.
class CItemTestContext : public CAgentContext {
public:
    float frameTime = 1.0f / 30.0f;
    float clock = 0.0f;
    CWorldServices* world = nullptr;
    CLevelServices* level = nullptr;

    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return 0; }
    float GetFrameTime() override { return frameTime; }
    double GetGameTime() override { return clock; }
    CAgent* GetMatchAgent() override { return nullptr; }
    double GetMatchSeconds() override { return clock; }
    CFPSPhysics* GetPhysics() override { return nullptr; }
    CLevelServices* GetLevel() override { return level; }
    CWorldServices* GetWorldServices() override { return world; }
};

// A hunter that carries items: its two models in the world, their controllers, and
// books of what the items asked of it.
class CTestHunter : public CItemOwner {
public:
    CTestHunter(CWorldServices& world, CHunterResource& profile)
        : m_world(world), m_profile(profile) {
        const std::string body = profile.GetModels().empty() ? "" : profile.GetModels()[0].file;
        m_models[kFirstPerson] =
            world.CreateObject(CHunterResource::kHandsModel, vec3(0, 17, 0), mat3());
        m_models[kThirdPerson] = world.CreateObject(body.c_str(), vec3(), mat3());
        m_anims[kFirstPerson] = std::make_unique<C3DAnim>(profile.GetFirstPersonSet());
        m_anims[kThirdPerson] = std::make_unique<C3DAnim>(profile.GetThirdPersonSet());
        m_anims[kFirstPerson]->Init();
        m_anims[kThirdPerson]->Init();
    }
    ~CTestHunter() override {
        for (int id : m_models) m_world.ReleaseObject(id);
    }

    // The hunter's part of a frame: its controllers advance.
    void Animate(float dt) {
        for (int view = 0; view < 2; ++view)
            if (C3DObject* model = GetModel(view))
                m_anims[view]->Update(model, dt, 1, 1, 1);
    }
    // The animation state of an item animation in a view ("FP_", "TP_" ...).
    AnimState* Animation(const CItemResource& item, int view, const char* file) {
        for (int a = 0; a < CItemResource::kAnimationCount; ++a)
            if (std::string(CItemResource::kAnimationFiles[a]) == file)
                return m_anims[view / 2]->FindAnimationByName(
                    item.GetAnimationPath(view, a).c_str());
        return nullptr;
    }
    // The sound types made so far, in order.
    std::vector<int> SoundTypes() const {
        std::vector<int> out;
        for (const auto& s : sounds) out.push_back(s.first);
        return out;
    }
    std::vector<const EventStatusRecord*> Records(int kind) const {
        std::vector<const EventStatusRecord*> out;
        for (const auto& e : posted)
            if (auto* r = dynamic_cast<const EventStatusRecord*>(e.get()); r && r->Kind == kind)
                out.push_back(r);
        return out;
    }

    // ---- CItemOwner
    CAgent* GetOwnerAgent() override { return nullptr; }
    C3DObject* GetModel(int view) override { return m_world.GetObject(m_models[view]); }
    C3DAnim* GetAnimations(int view) override { return m_anims[view].get(); }
    const CHunterResource* GetHunterProfile() override { return &m_profile; }
    int IsFirstPersonView() override { return firstPerson; }
    int IsOnDrivableHolder() override { return drivable; }
    int GetStateValue() override { return state; }
    float GetAttribute(int index) override { return index == 6 ? handling : 0.0f; }
    float GetRaiseTime() override { return raiseTime; }
    int AllowsAimAgain() override { return allowsAimAgain; }
    void PushItemView() override { ++itemViews; }
    void PopItemView() override { --itemViews; }
    int IsShooter() override { return shooter; }
    int32_t GetLocalPeerId() override { return 7; }
    void GetCameraVectors(vec3* p, vec3* d) override {
        *p = camera;
        *d = look;
    }
    vec3 GetPosition() override { return position; }
    void PostItemEvent(std::unique_ptr<CAgentEvent> event) override {
        posted.push_back(std::move(event));
    }
    void MakeSound(int type, const vec3& at) override { sounds.emplace_back(type, at); }
    void ShotNoiseEffect(float strength, float, float) override { shakes.push_back(strength); }
    void SplashInWater(const vec3& point) override { splashes.push_back(point); }
    int32_t GetHunterHitGate() override { return hitGate; }
    void GetMatchAgents(std::vector<CAgent*>* out) override { *out = agents; }
    CHunterItem* GetOwnerItem(int index) override {
        return index >= 0 && index < static_cast<int>(carried.size())
                   ? carried[static_cast<size_t>(index)]
                   : nullptr;
    }
    int32_t GetCurrentHandIndex() override { return handIndex; }
    float GetSkill(int index) override { return index >= 0 && index < 8 ? skills[index] : 0.0f; }
    void StartScentMasking(float delay, float duration) override {
        masking.emplace_back(delay, duration);
    }
    void MakeCallSound(int itemIndex, const vec3& at) override {
        calls.emplace_back(itemIndex, at);
    }
    void ReportToPlayer(int message) override { messages.push_back(message); }

    int firstPerson = 1, drivable = 0, state = 0, allowsAimAgain = 1, shooter = 1, itemViews = 0;
    float handling = 0.0f, raiseTime = 0.5f;
    int32_t hitGate = 0;
    vec3 camera{0, 17, 0}, look{0, 0, 1}, position;
    std::vector<CAgent*> agents;
    std::vector<std::unique_ptr<CAgentEvent>> posted;
    std::vector<std::pair<int, vec3>> sounds;
    std::vector<vec3> splashes;
    std::vector<float> shakes;
    // The hunter's item list (the fixture's Make fills it in order), its hand index
    // and skills, and what its items asked of it.
    std::vector<CHunterItem*> carried;
    int32_t handIndex = -1;
    float skills[8] = {};
    std::vector<std::pair<float, float>> masking;
    std::vector<std::pair<int, vec3>> calls;
    std::vector<int> messages;

private:
    CWorldServices& m_world;
    CHunterResource& m_profile;
    int m_models[2] = {-1, -1};
    std::unique_ptr<C3DAnim> m_anims[2];
};

class ItemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        base.CopySampleTree("Data");
        if (HasFailure())
            return;
        WriteTestWeapons();
        PrepareData();
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        tagSetupData setup;
        engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, &setup);
        ASSERT_NE(engine, nullptr);
        RecordSounds(*engine);
        services = engine->GetServices();
        services->log->SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError |
                                     CLog::kOutDebug);
        SetEngineServices(services);
        loader = std::make_unique<CEngineResourceLoader>(*services->engine);
        database =
            std::make_unique<CDatabase>(ProfileContext::FromServices(*services, loader.get()));
        ASSERT_EQ(database->LoadAll("QRWONE", nullptr), 1);
        hunterProfile = static_cast<CHunterResource*>(database->GetFirstOfKind(kProfileHunters));
        ASSERT_NE(hunterProfile, nullptr);
        ASSERT_EQ(hunterProfile->LoadResources(nullptr), 1);
        for (const char* name : {"BoltRifle2", "Crossbow", "TestGun", "TestShotgun"})
            ASSERT_EQ(Profile(name)->LoadResources(nullptr), 1) << name;
        context.world = services->engine;
        fixed_seeds::SeedGeneratorsFixedly();
        SetAgentContext(&context);
        hunter = std::make_unique<CTestHunter>(World(), *hunterProfile);
    }

    void TearDown() override {
        hunter->carried.clear();
        items.clear();
        hunter.reset();
        context.level = nullptr;
        if (kansas)
            kansas->DestroyLevel();
        SetAgentContext(nullptr);
        database.reset();
        loader.reset();
        SetEngineServices(nullptr);
        DestroyZelvo(engine);
    }

    // Changes the copied sample tree before the profiles are read.
    virtual void PrepareData() {}
    // Adds item profiles (folder name, profile text) to the copied sample items.
    void AddItemProfiles(const std::vector<std::pair<std::string, std::string>>& profiles) {
        std::string list = base.ReadFile("Game\\Data\\Items\\QRWONE.txt");
        for (const auto& [name, text] : profiles) {
            list += "\r\n" + name;
            base.WriteFile("Game\\Data\\Items\\" + name + "\\Profile.txt", text);
        }
        base.WriteFile("Game\\Data\\Items\\QRWONE.txt", list + "\r\n");
    }

    CWorldServices& World() { return *services->engine; }
    // The sample level "Kansas" stands in the world and is the match's level.
    CPlayableLevel* CreateKansas() {
        kansas = static_cast<CLevelResource*>(
            database->FindByName("Data\\World\\Levels\\Kansas\\Profile.txt"));
        EXPECT_NE(kansas, nullptr);
        if (!kansas || kansas->LoadResources(nullptr) != 1)
            return nullptr;
        CLevelContext c;
        c.world = services->engine;
        c.globals = static_cast<CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals));
        c.matchRunning = 1;
        c.runMode = 0;
        EXPECT_EQ(CPlayableLevel::CreateLevel(*kansas, c), 1);
        CPlayableLevel* level = CPlayableLevel::Of(*kansas);
        context.level = level;
        ClearLog();  // the level's first start builds its tree density cache
        return level;
    }
    CLog& Log() { return *services->log; }
    std::vector<std::string> Errors() { return log_lines::AtLevel(Log(), 'E'); }
    std::vector<std::string> Lines(char level) { return log_lines::AtLevel(Log(), level); }
    void ClearLog() { log_lines::Clear(Log()); }

    CItemResource* Profile(const char* name) {
        return static_cast<CItemResource*>(database->Find(kProfileItems, name));
    }
    // A new item of a profile, set up for the test hunter and kept until the test
    // ends (T: the class the test expects).
    template <class T = CItem>
    T* Make(const char* name, int slot = 0, int skin = 0) {
        CItemResource* profile = Profile(name);
        EXPECT_NE(profile, nullptr) << name;
        if (!profile)
            return nullptr;
        std::unique_ptr<CItem> item =
            CreateItemObject(profile->GetItemType(), hunter.get(), slot, skin);
        EXPECT_NE(item, nullptr) << name;
        if (!item || !item->CreateAnim(*profile))
            return nullptr;
        items.push_back(std::move(item));
        hunter->carried.push_back(items.back().get());
        return dynamic_cast<T*>(items.back().get());
    }
    // One frame of the hunter with an item in hand: the clock moves, the ramps
    // step, the item updates, the hunter's controllers advance, the scene steps.
    void Step(CItem& item, float dt = 1.0f / 30.0f) {
        context.frameTime = dt;
        context.clock += dt;
        item.UpdateUseRamp();
        item.UpdateAim();
        item.Update();
        hunter->Animate(dt);
        World().UpdateScene(dt);
    }
    // Frames until the condition holds (at most `frames`); whether it held.
    template <class Done>
    bool StepUntil(CItem& item, Done done, int frames = 300) {
        for (int i = 0; i < frames && !done(); ++i) Step(item);
        return done();
    }

    TempBase base;
    CZelvo* engine = nullptr;
    CServices* services = nullptr;
    std::unique_ptr<CEngineResourceLoader> loader;
    std::unique_ptr<CDatabase> database;
    CHunterResource* hunterProfile = nullptr;
    CItemTestContext context;
    std::unique_ptr<CTestHunter> hunter;
    std::vector<std::unique_ptr<CItem>> items;
    CLevelResource* kansas = nullptr;

private:
    void WriteTestWeapons() {
        base.WriteFile("Game\\Data\\Weapons\\QRWONE.txt",
                       "BoltRifle2\r\nCrossbow\r\nTestGun\r\nTestShotgun\r\n");
        const std::string common =
            "    Type = Weapon;\n"
            "    MultiplayerCategory = Shotguns;\n"
            "    Useable = TRUE;\n"
            "    Helper = @weapon;\n"
            "    Model = Data\\Weapons\\BoltRifle2\\BoltRifle2.j3d;\n"
            "    Sounds = Data\\Weapons\\BoltRifle2\\Sounds\\Fire1.wav;\n"
            "    Preloads = Data\\Weapons\\Common\\Sounds\\Bullet*.wav;\n"
            "}\n";
        base.WriteFile("Game\\Data\\Weapons\\TestGun\\Profile.txt",
                       "General {\n    Name = TestGun;\n    AimSecs = 0.5;\n" + common +
                           "Weapon {\n    MaxRange = 300;\n    MaxLoad = 3;\n"
                           "    WeaponDrop[0] = 0;\n    WeaponDrop[50] = 10;\n"
                           "    WeaponDrop[100] = 40;\n    WeaponDrop[200] = 160;\n"
                           "    WeaponEnergy[50] = 100;\n    WeaponEnergy[150] = 50;\n"
                           "    TargetHitMarks = Data\\CommonFX\\Blood\\BloodPudle.lay;\n}\n");
        // Three skins for the test gun.
        const std::string skin = base.ReadFile("Game\\Data\\Weapons\\BoltRifle2\\Tex\\Skin1.tex");
        for (int n = 1; n <= 3; ++n)
            base.WriteFile("Game\\Data\\Weapons\\TestGun\\Tex\\Skin" + std::to_string(n) + ".tex",
                           skin);
        base.WriteFile("Game\\Data\\Weapons\\TestShotgun\\Profile.txt",
                       "General {\n    Name = TestShotgun;\n" + common +
                           "Weapon {\n    MaxRange = 50;\n    MaxLoad = 2;\n    ShotsPerFire = 8;\n"
                           "    SpreadAngle = 3;\n    WeaponEnergy[50] = 800;\n}\n");
    }
};
