#pragma once
// The hunter tests' match: the real engine (headless, on a fake clock) over a copy of
// the sample tree, the profile database loaded as the game loads it, the level agent
// on the sample level "Kansas" with the physics world on its level, a stand-in
// player agent, and a match stand-in that is at once the agents' context, the level
// agent's host, the hunter's host and the animals' match (breath shows as `breath`
// says). The player's controls come from a binding table read through the engine's
// input, so a test drives a hunter with an input script as a player would. Items
// are CTestHunterItem, animals CTestAnimal.
//
// Kansas: flat ground at height 50 around the middle, a 45 degree bank rising along
// +x between x = 400 and 600 (z -200..800), a pond around (-400, 600) 30 units deep
// at its middle, a shed over x -95..-65, z -120..-80.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/AgentContext.h"
#include "agents/AgentEvents.h"
#include "agents/AgentInitData.h"
#include "agents/AnimalHunter.h"
#include "agents/FPSPhysics.h"
#include "agents/HunterAgent.h"
#include "agents/HunterHost.h"
#include "agents/HunterInitData.h"
#include "common/ControlBinding.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "engine/gfx/Input.h"
#include "engine/gfx/Sndfx.h"
#include "items/ItemFactory.h"
#include "match/AgentFactory.h"
#include "match/HunterEngine.h"
#include "match/MatchEventListener.h"
#include "match/MatchResource.h"
#include "support/LogLines.h"
#include "support/TempBase.h"
#include "tests/agents/TestAnimal.h"
#include "tests/agents/TestHunterItem.h"
#include "world/LevelAgent.h"
#include "world/LevelAgentHost.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

// Frames a second of the hunter tests' steps.
inline constexpr int kFps = 30;

namespace hunter_test {

// The fake clock of the engine (input scripts replay by it).
inline double g_now = 100.0;
inline double Now() {
    return g_now;
}
inline CZelvo* g_engine = nullptr;

// The program's pump: every message goes to the engine's input.
inline void Pump() {
    if (!g_engine)
        return;
    CInput* input = g_engine->GetServices()->input;
    tagWindowMessage msg;
    while (input->PeekWindowMessage(&msg, 1)) input->DispatchWindowMessage(msg);
}

// The keys of the engine's input, as the screens' listener reads them.
class KeyListener : public CMatchEventListener {
public:
    explicit KeyListener(CInput* input) : m_input(input) {}
    int16_t IsKeyDown(int input) override { return static_cast<int16_t>(m_input->KeyRead(input)); }

private:
    CInput* m_input;
};

// A player's key bindings: a key per control, the fixed settings 24-28.
inline std::vector<ControlBinding> DefaultBindings() {
    std::vector<ControlBinding> b(kGameControlCount);
    const int keys[24] = {0x11, 0x1F, 0x1E, 0x20, 0xCB, 0xCD, 0xC8, 0xD0, 0x38, 0x2E, 0x2D, 0x2A,
                          0xF0, 0x12, 0x22, 0x13, 0x17, 0x1B, 0x1A, 0x0D, 0x0C, 0x2F, 0x14, 0x15};
    for (int c = 0; c < 24; ++c) b[static_cast<size_t>(c)].primary = keys[c];
    b[kControlUseItem].secondary = 0x39;  // space
    b[kControlUseMouse].primary = 1;
    b[kControlInvertMouse].primary = 0;
    b[kControlMouseSpeed].primary = 100;
    b[kControlVehicleFreeLook].primary = 0;
    b[kControlHuntIntro].primary = 0;
    return b;
}

// The stand-in player agent: kind 8 with the player's name.
class TestPlayer : public CAgent {
public:
    explicit TestPlayer(std::string name, int kind = kAgentPlayer)
        : CAgent(nullptr), m_name(std::move(name)), m_kind(kind) {}
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    const char* GetName() const override { return m_name.c_str(); }

private:
    std::string m_name;
    int m_kind;
};

class Match : public CAgentContext,
              public CLevelAgentHost,
              public CHunterHost,
              public CAnimalMatch {
public:
    Match(CServices* services, CDatabase* database) : m_services(services), m_database(database) {}

    // ---- the agents' context
    CLocalPeer* GetLocalPeer() override { return nullptr; }
    int GetRunMode() override { return runMode; }
    float GetFrameTime() override { return frameTime; }
    double GetGameTime() override { return gameTime; }
    CAgent* GetMatchAgent() override { return &m_matchAgent; }
    double GetMatchSeconds() override { return matchSeconds; }
    CFPSPhysics* GetPhysics() override { return &physics; }
    CLevelServices* GetLevel() override { return level ? CPlayableLevel::Of(*level) : nullptr; }
    CWorldServices* GetWorldServices() override { return m_services->engine; }

    // ---- the level agent's host
    CDatabase* GetDatabase() override { return m_database; }
    int SwitchAnimalResource(const char* name) override {
        return LoadLevelData(*m_database, name, nullptr, m_services->log);
    }
    CLevelContext GetLevelContext() override {
        CLevelContext c;
        c.world = m_services->engine;
        c.sound = m_services->sndfx;
        c.globals = static_cast<CGlobalsResource*>(m_database->GetFirstOfKind(kProfileGlobals));
        c.matchRunning = 1;
        c.runMode = runMode;
        return c;
    }
    int GetSeason() override { return 1; }
    int GetGameplayLevel() override { return 1; }
    int GetSetting(int index) override { return 0; }
    void OnLevelReady(CLevelResource& ready) override { level = &ready; }
    int AddLocalAgent(std::unique_ptr<CAgent> agent) override { return 0; }
    void RemoveLocalAgent(const CAgent&) override {}
    void GetAgents(std::vector<CAgent*>* out) override {
        for (auto& [ref, agent] : agents) out->push_back(agent.get());
    }
    std::unique_ptr<CAgent> MakeAgent(int kind) override { return CreateAgent(kind); }
    float GetDaySeconds() override { return 0.0f; }

    // ---- the hunter's host
    int16_t GetControlValue(int control) override {
        return keys ? ReadControlValue(bindings.data(), keys.get(), control) : 0;
    }
    int16_t GetInputValue(int input) override { return keys ? keys->IsKeyDown(input) : 0; }
    int IsAuthority() override { return authority; }
    int32_t GetLocalPeerId() override { return peerId; }
    int32_t GetPing() override { return ping; }
    float GetMatchCountdown() override { return countdown; }
    int IsCheatUsed() override { return cheatUsed; }
    int IsAutoKickOn() override { return autoKick; }
    CAgent* FindAgent(const CObjectRef& ref) override {
        auto it = agents.find(ref);
        return it == agents.end() ? nullptr : it->second.get();
    }
    CAgent* GetLocalHunter() override { return localHunter; }
    void RemoveAgent(const CObjectRef& ref) override { removed.push_back(ref); }
    CLevelGround* GetLevelGround() override { return levelAgent.get(); }
    int KickPlayer(const CObjectRef& player) override {
        kicked.push_back(player);
        return 1;
    }
    void OnLocalAgentEvent(CAgent*, const TrophyRecord& trophy) override {
        localEvents.push_back(trophy);
    }
    int IsHunterValid(const CHunterInitData&) override { return hunterValid; }
    void OnPlayerEntered(const char* name) override { entered.push_back(name); }
    void OnTrophy(const CObjectRef&, const TrophyRecord& trophy) override {
        trophies.push_back(trophy);
    }
    void OnInfraction(const CObjectRef&, int reason) override { infractions.push_back(reason); }
    void OnPeopleShooter(const char* name) override { peopleShooters.push_back(name); }
    void OnChatInputRequested(const CObjectRef&) override { ++chatRequests; }
    void OnInGameError(int index) override { inGameErrors.push_back(index); }
    std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* hunter, int slot,
                                                  int skin) override {
        if (realItems)  // the item family's own items
            return ::CreateItemObject(type, hunter, slot, skin);
        if (type == kItemHunterHolder || type < 0 || type >= kItemTypeCount)
            return nullptr;
        auto item = std::make_unique<CTestHunterItem>(type, slot);
        items.push_back(item.get());
        return item;
    }

    // ---- the animals' and the horse's questions
    int IsBreathVisible() override { return breath; }
    int IsNoFearAnimalsOn() override { return 0; }

    // ---- the stand-in's own state
    int breath = 0;  // the environment's breath switch
    int runMode = RunModeSinglePlayer;
    float frameTime = 1.0f / 30.0f;
    float gameTime = 10.0f;
    float matchSeconds = 0.0f;
    int authority = 1;
    int32_t peerId = -1;
    int32_t ping = -1;
    float countdown = 0.0f;
    int cheatUsed = 0;
    int autoKick = 0;
    int hunterValid = 1;
    bool realItems = false;  // the hunter carries real items, not test items
    CFPSPhysics physics;
    CLevelResource* level = nullptr;
    std::unique_ptr<CLevelAgent> levelAgent;
    std::vector<ControlBinding> bindings = DefaultBindings();
    std::unique_ptr<KeyListener> keys;
    std::map<CObjectRef, std::unique_ptr<CAgent>> agents;
    CAgent* localHunter = nullptr;
    std::vector<CTestHunterItem*> items;
    std::vector<CObjectRef> removed, kicked;
    std::vector<TrophyRecord> localEvents, trophies;
    std::vector<std::string> entered, peopleShooters;
    std::vector<int> infractions, inGameErrors;
    int chatRequests = 0;

private:
    CServices* m_services;
    CDatabase* m_database;
    CAgent m_matchAgent{nullptr};
};

}  // namespace hunter_test

class HunterFixture : public ::testing::Test {
protected:
    static constexpr const char* kLevel = "Data\\World\\Levels\\Kansas\\Profile.txt";
    static constexpr float kFlatX = 0.0f, kFlatZ = 200.0f;  // open grass at height 50

    void SetUp() override;
    void TearDown() override;
    // Changes the copied sample tree before the profiles are read.
    virtual void PrepareData() {}

    // A hunter of the player's (local) or a copy of another peer's, at x, z facing
    // heading, carrying the named items. Null (with the failure logged) when its Init
    // fails; the match owns it.
    CHunterAgent* AddHunter(float x, float z, float heading = 0.0f, int isLocal = 1,
                            const std::vector<std::string>& items = {}, const char* model = "Jim");
    CHunterAgent* AddHunter(const CHunterInitData& data, int isLocal);
    CHunterInitData HunterData(float x, float z, float heading,
                               const std::vector<std::string>& items, const char* model) const;
    CTestAnimal* AddAnimal(float x, float z);
    // One frame of the match (the local peer's order for every agent: update, its
    // messages, its status; a mirror takes over what its source sent).
    void Step(int frames = 1);
    // Makes `copy` follow `source` as another peer's copy does: every frame the
    // source's status and events reach it through their bytes. The copy stands for
    // the hunter on another peer, so it leaves this side's agents (it pushes nobody)
    // and takes its frame right after its source.
    void Mirror(CHunterAgent* source, CHunterAgent* copy);
    // Hands `copy` the records `source` posted and its status, through their bytes.
    // With `held`, the records wait there instead (the status goes on). With `sent`,
    // all came in a transmission of that stamp, and the copy takes the status as
    // where the match is decided it takes another peer's.
    static void Relay(CHunterAgent& source, CHunterAgent& copy,
                      std::vector<std::unique_ptr<CAgentEvent>>* held = nullptr,
                      const CTransmissionStamp* sent = nullptr);
    // Hands `copy` the records `source` posted, without its status, through their
    // bytes, as they come in a transmission stamped `sent` (the records of an
    // update whose statuses are lost or come apart).
    static void RelayRecords(CHunterAgent& source, CHunterAgent& copy,
                             const CTransmissionStamp& sent);
    // The projectile record a hunter's weapon `item` posts as its shot goes off:
    // from a little above where his body stands, level along his heading, as his
    // eye would send it.
    static void PostShotGoesOff(CHunterAgent& shooter, int32_t item = 0);
    // The input script replayed from the next frame on.
    void Script(const std::string& text);
    // The sound files played so far, in order.
    std::vector<std::string> PlayedSounds() const;
    std::vector<std::string> Errors() { return log_lines::AtLevel(*services->log, 'E'); }
    // The x, z distance a body moved since `from`.
    static float Moved(const vec3& from, const vec3& to);

    TempBase base;
    CZelvo* engine = nullptr;
    CServices* services = nullptr;
    std::unique_ptr<CEngineResourceLoader> loader;
    std::unique_ptr<CDatabase> database;
    std::unique_ptr<hunter_test::Match> match;
    CObjectRef playerRef{-1, 1};
    int32_t nextIndex = 2;
    std::vector<std::pair<CHunterAgent*, std::unique_ptr<CAgent>>> mirrors;
    // While set, the records of the mirrors' sources wait and only their statuses
    // reach the copies (as when a playback's blend runs ahead of the records of
    // the frame it blends towards); the first frame after, they follow in order.
    bool holdRecords = false;
    std::vector<std::unique_ptr<CAgentEvent>> heldRecords;
    // Called with each agent in every frame once it handled its records (they are
    // still on its list: what a peer would be sent of them).
    std::function<void(CAgent&)> afterMessages;
};
