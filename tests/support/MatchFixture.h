#pragma once
// What the match controller's tests stand on: the real controller over an engine
// and the sample data in a temporary base folder (its network port one the test
// chose), a game-event listener that writes down what it hears, a stand-in hunter
// that the test fills with trophies and infractions, and stand-in animals for the
// level's groups (the controller's agent maker makes both).
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/AgentStatus.h"
#include "agents/FPSPhysics.h"
#include "agents/HunterInitData.h"
#include "agents/HunterView.h"
#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/HeadlessFrontEnd.h"
#include "items/ItemFactory.h"
#include "match/AgentFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchEventListener.h"
#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "support/FixedSeeds.h"
#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/RecordSounds.h"
#include "support/TempBase.h"

// Writes down what the match tells it.
class CRecordingMatchListener : public CMatchEventListener {
public:
    int16_t IsKeyDown(int input) override {
        auto it = keys.find(input);
        return it == keys.end() ? 0 : it->second;
    }
    void OnMatchStarted() override { events.push_back("started"); }
    void OnMatchEnded(ExitReason reason) override {
        events.push_back("ended " + std::to_string(static_cast<int>(reason)));
    }
    int OnSendingInfo(float secondsLeft) override {
        sending.push_back(secondsLeft);
        return sendingAnswer;
    }
    void OnConnecting(const char* address) override {
        events.push_back(std::string("connecting ") + address);
    }
    void OnPlayerJoined(const char* name) override {
        events.push_back(std::string("joined ") + name);
    }
    void OnPlayerLeft(const char* name) override { events.push_back(std::string("left ") + name); }
    void OnChatLine(const char* player, const char* text) override {
        chats.push_back(std::string(player) + ": " + text);
    }
    void OnServerMessage(const char* text) override {
        chats.push_back(std::string("server: ") + text);
    }
    void OnChatInputRequested(const CObjectRef&) override { events.push_back("chat input"); }
    void OnVoteStarted(const char* caller, const CVoteMessage& request) override {
        events.push_back(std::string("vote by ") + caller);
    }
    void OnVoteConfirmed() override { events.push_back("vote counted"); }
    void OnVoteEnded(int passed) override {
        events.push_back(passed ? "vote passed" : "vote failed");
    }
    void OnMatchResults(const CMatchMessage& m) override {
        results.push_back(m);
        if (onResults)
            onResults(m);
    }

    // The events of one kind ("ended 16", ...) heard so far.
    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event ? 1 : 0;
        return n;
    }

    std::map<int, int16_t> keys;
    std::vector<std::string> events;
    std::vector<std::string> chats;
    std::vector<float> sending;
    std::vector<CMatchMessage> results;
    // Called as results are shown, while the copy that shows them does.
    std::function<void(const CMatchMessage&)> onResults;
    int sendingAnswer = 1;
};

// A hunter as the match sees it: its player's name, infraction and trophies are
// the test's.
class CTestHunter : public CAgent, public CHunterView {
public:
    explicit CTestHunter(CLocalPeer* peer) : CAgent(peer) {}
    int GetType(int depth) const override { return AgentKindAt(kAgentHunter, depth); }
    int Init(const CSerializable* data, int isLocal) override {
        if (!dynamic_cast<const CHunterInitData*>(data) || !CAgent::Init(data, isLocal))
            return 0;
        SetOwnStatus(std::make_unique<CHunterStatus>());
        return 1;
    }
    const char* GetPlayerName() const override { return name.c_str(); }
    int GetInfraction() const override { return infraction; }
    const std::vector<TrophyRecord>& GetTrophyList() const override { return trophies; }
    const char* GetItemName(int itemId) const override { return itemId == 3 ? "Bolt Rifle" : ""; }
    void ReportShot(const CObjectRef& animal) override { shots.push_back(animal); }
    const CHunterInitData& Data() const {
        return *static_cast<const CHunterInitData*>(GetInitData());
    }

    std::string name = "Hunter";
    int infraction = 0;
    std::vector<TrophyRecord> trophies;
    std::vector<CObjectRef> shots;
};

// An animal of the level's groups that does nothing but be there.
class CStandInAnimal : public CAgent {
public:
    CStandInAnimal(CLocalPeer* peer, int kind) : CAgent(peer), m_kind(kind) {}
    int GetType(int depth) const override { return AgentKindAt(m_kind, depth); }
    const char* GetName() const override {
        const auto* data = dynamic_cast<const CAnimalInitData*>(GetInitData());
        return data ? data->Name.c_str() : "";
    }

private:
    int m_kind;
};

inline TrophyRecord MakeTrophy(int gender, float score, int minute = 0) {
    TrophyRecord t;
    t.gender = gender;
    t.score = score;
    t.year = 2004;
    t.month = 11;
    t.day = 2;
    t.hour = 7;
    t.minute = minute;
    return t;
}

class MatchFixture : public ::testing::Test {
protected:
    static constexpr const char* kKansas = "Data\\World\\Levels\\Kansas\\Profile.txt";

    // Changes the copied sample data before the controller loads it.
    virtual void PrepareBase() {}

    void SetUp() override {
        m_base.CopySampleTree();
        PrepareBase();
        tagFrontEndOptions quiet;
        quiet.terminal = 0;
        SetFrontEndOptions(quiet);
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
        ASSERT_NE(m_engine, nullptr);
        RecordSounds(*m_engine);
        Log().SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError |
                            CLog::kOutDebug);
        fixed_seeds::SeedGeneratorsFixedly();
        m_match = std::make_unique<CHunterEngine>();
        m_match->SetItemFactory(&m_items);
        NetworkSettings network;
        InitNetworkSettings(&network);
        network.port = FreeUdpPort();
        ASSERT_EQ(m_match->Setup(m_engine, "Quarrow", "1.0", network), 1);
        ASSERT_EQ(m_match->Init("QRWONE", nullptr), 1);
        m_match->SetAgentMaker([this](int kind) { return Make(kind); });
        log_lines::Clear(Log());
    }
    void TearDown() override {
        // A failed test shows what the engine logged as errors (a port it could
        // not open, a level it could not load), which its assertions do not.
        if (HasFailure())
            for (const std::string& line : Errors()) std::cerr << "log: " << line << "\n";
        m_match.reset();
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        DestroyZelvo(m_engine);
        SetTimeSource(nullptr);
    }

    CLog& Log() { return *m_engine->GetServices()->log; }
    std::vector<std::string> Errors() { return log_lines::AtLevel(Log(), 'E'); }
    std::vector<std::string> LinesAt(char level) { return log_lines::AtLevel(Log(), level); }

    // The agents the controller makes: test hunters, stand-in animals, the rest
    // from the factory; refuseKind makes that kind fail.
    std::unique_ptr<CAgent> Make(int kind) {
        if (kind == refuseKind)
            return nullptr;
        if (makeInstead.count(kind))
            return makeInstead[kind]();
        CLocalPeer* peer = m_match->GetLocalPeer();
        if (kind == kAgentHunter)
            return std::make_unique<CTestHunter>(peer);
        if (kind == kAgentAnimal || kind == kAgentDeer || kind == kAgentBird ||
            kind == kAgentDuck || kind == kAgentFish)
            return std::make_unique<CStandInAnimal>(peer, kind);
        return CreateAgent(kind);
    }

    static CPlayerInitData Player(const char* name = "Alice") {
        CPlayerInitData player;
        player.Name = name;
        return player;
    }

    int StartSingle(const char* name = "Alice") {
        const CPlayerInitData player = Player(name);
        HuntRulesBlock rules;
        rules.SetText(kParamLocation, kKansas);
        rules.SetValue(kParamTimeMultiplier, timeMultiplier);
        rules.SetValue(kParamSeason, season);
        return m_match->StartSinglePlayer(&player, rules, &listener, nullptr);
    }
    int StartHost(bool dedicated = false, const char* name = "Alice") {
        const CPlayerInitData player = Player(name);
        ProfileParameterBlock parameters;
        parameters.SetText(kParamLocation, kKansas);
        parameters.SetValue(kParamDedicatedServer, dedicated ? 1 : 0);
        parameters.SetValue(kParamTimeMultiplier, timeMultiplier);
        parameters.SetValue(kParamTimeLimit, timeLimit);
        parameters.SetValue(kParamPublishInListwell, 0);
        return m_match->StartHosted(dedicated ? nullptr : &player, parameters, &listener, nullptr);
    }

    CLocalPeer& Peer() { return *m_match->GetLocalPeer(); }
    CPlayerAgent* LocalPlayer() { return dynamic_cast<CPlayerAgent*>(Peer().GetLocalPlayer()); }
    CTestHunter* LocalHunter() { return dynamic_cast<CTestHunter*>(Peer().GetLocalHunter()); }

    // The local player's hunter, entered at the middle of the level.
    int EnterHunter() {
        CHunterInitData hunter;
        hunter.Player = Peer().GetLocalPlayer()->GetRef();
        hunter.Model = "Ray";
        return m_match->CreateHunterAgent(nullptr, hunter);
    }

    TempBase m_base;
    CZelvo* m_engine = nullptr;
    CItemMaker m_items;
    std::unique_ptr<CHunterEngine> m_match;
    CRecordingMatchListener listener;
    int refuseKind = -1;
    std::map<int, std::function<std::unique_ptr<CAgent>()>> makeInstead;
    uint32_t timeMultiplier = 10;
    uint32_t season = 1;  // a single-player match's (Rut)
    uint32_t timeLimit = 15;
};
