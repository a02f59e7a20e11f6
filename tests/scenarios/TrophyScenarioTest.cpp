// A trophy taken by the hunter of a real client program reaches its player
// profile. The host is the match controller of this test (a dedicated server with
// the real hunter and deer agents, one group of whitetails): once the client's
// hunter is in the game, the host lays a buck beside it and applies a heart hit
// of the hunter's rifle to it, as it applies the hit message of a shot.
// The client's hunter takes the trophy with its action key (its input script
// presses it again and again from then on), the host finishes the game, the client hears the
// results, writes the results report into its log, shows the trophy in its
// lobby's results view in the skin the buck wore, raises its hunter (skill
// points, responsibility) and saves the trophy into its profile on "/Quit".
//
// With QR_PICTURES naming a folder, the client is drawn ("-Render", 640 x 480)
// and presses F10 twice a second from the buck's fall on; the second of its
// screenshots saved after its lobby listed the winner's row (the first may fall
// within the lobby's fading in) is copied there as "lobby-results.jpg"
// (tools/take_screen_pictures.py takes it so). Another seed makes the buck then:
// a non-typical one, whose antler scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "agents/AgentStatus.h"
#include "agents/FPSBody.h"
#include "agents/HuntedAnimal.h"
#include "agents/HunterView.h"
#include "agents/MovableAgent.h"
#include "common/Random.h"
#include "engine/core/Disk.h"
#include "engine/core/PathResolver.h"
#include "match/AgentFactory.h"
#include "match/RemoteNetworkPeer.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/GameProcess.h"
#include "support/MatchFixture.h"
#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"

namespace {

// The action key ("Do Action", '0') pressed four times a second for four minutes
// from the moment the test types "take it" (the buck lies dead beside the hunter
// then), however long the client took to get there; with screenshots, F10 between
// every second pair of presses.
std::string ActionKeyScript(bool screenshots) {
    std::string script = "0 wait take it\n";
    for (int i = 1; i <= 960; ++i) {
        script += std::to_string(i * 0.25) + " press 0x0B\n";
        if (screenshots && i % 2 == 0)
            script += std::to_string(i * 0.25 + 0.1) + " press F10\n";
    }
    return script;
}

constexpr int32_t kTrophyScenarioSeed = 1234;
// The picture's seed: its group's buck is a non-typical one.
constexpr int32_t kTrophyPictureSeed = 1;

class TrophyScenario : public MatchFixture {
protected:
    void PrepareBase() override { network_play::OneWhitetailGroup(m_base); }
    void SetUp() override {
        MatchFixture::SetUp();
        m_match->SetNetworkPeerFactory(&maker);
        makeInstead[kAgentHunter] = [] { return CreateAgent(kAgentHunter); };
        makeInstead[kAgentDeer] = [] { return CreateAgent(kAgentDeer); };
        // A seed whose whitetail group has a buck (the fixture's fixed seeds make
        // the same group every run).
        const bool picture = !scenario::PictureFolder().empty();
        GetGlobalRandom().SetSeed(picture ? kTrophyPictureSeed : kTrophyScenarioSeed);
    }
    // Frames of the host until done answers true or the client ended.
    bool Run(CGameProcess& client, const std::function<bool()>& done) {
        return WaitUntil([&] {
            m_match->Update(1.0f / 30.0f);
            return done() || client.HasEnded();
        });
    }
    bool ClientLogged(CGameProcess& client, const std::string& prefix) {
        for (const std::string& line : client.LogLines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    CMovableAgent* FindKind(int kind, bool counted) {
        for (const auto& [ref, agent] : Peer().GetAgents()) {
            if (agent->GetType(-1) != kind)
                continue;
            CHuntedAnimal* animal = AsHuntedAnimal(agent.get());
            // A counted animal is a buck: the story's trophy is a male's.
            if (counted && (!animal || !animal->IsCounted() || !animal->IsAntlered()))
                continue;
            return dynamic_cast<CMovableAgent*>(agent.get());
        }
        return nullptr;
    }

    CNetworkPeerMaker maker;
};

TEST_F(TrophyScenario, ATrophyOfTheClientsHunterReachesItsProfile) {
    ASSERT_EQ(StartHost(true), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1) << (Errors().empty() ? "" : Errors().back());
    TempBase clientBase;
    clientBase.CopySampleTree();
    network_play::OneWhitetailGroup(clientBase);
    const std::string pictures = scenario::PictureFolder();
    clientBase.WriteFile("act.txt", ActionKeyScript(!pictures.empty()));
    PathResolver::SetBaseFolder(m_base.Path());
    std::vector<std::string> options = {
        "-Connect:127.0.0.1:" + std::to_string(m_match->GetNetworkPort()), "-TerminalInput:1",
        "-LogDebugs", "-InputScript:act.txt"};
    if (!pictures.empty())
        options.insert(options.end(), {"-Render", "-Cfg:Low"});
    CGameProcess client(clientBase.Path(), options);

    ASSERT_TRUE(Run(client, [&] {
        return ClientLogged(client, "*** Getting tree density information from level");
    })) << client.Report();
    client.WriteLine("/EnterGame");
    CMovableAgent* hunter = nullptr;
    ASSERT_TRUE(Run(client, [&] { return (hunter = FindKind(kAgentHunter, false)) != nullptr; }))
        << client.Report();
    ASSERT_NE(hunter, nullptr) << client.Report();
    CMovableAgent* deer = FindKind(kAgentDeer, true);
    ASSERT_NE(deer, nullptr);
    CHuntedAnimal* buck = AsHuntedAnimal(deer);
    const CObjectRef deerRef = deer->GetRef();

    // The buck falls two metres from the hunter, hit in the heart by its rifle.
    const vec3 at = dynamic_cast<const CMovableStatus*>(hunter->GetStatus())->Position;
    ASSERT_NE(deer->GetBody(), nullptr);
    deer->GetBody()->SetPosition(at + vec3(20.0f, 0.0f, 0.0f));
    ASSERT_NE(buck->ApplyHit(hunter->GetRef(), 0, 2.0f, 0, at + vec3(20.0f, 10.0f, 0.0f),
                             vec3(1.0f, 0.0f, 0.0f), 100.0f, 0),
              0);
    ASSERT_EQ(buck->GetLifeStatus(), CHuntedAnimal::kDead);
    client.WriteLine("take it");

    ASSERT_TRUE(Run(client, [&] { return ClientLogged(client, "*** Trophy of \"Player\": "); }))
        << client.Report();
    EXPECT_EQ(Peer().FindAgent(deerRef), nullptr);  // the trophy leaves the level
    // The host's copy of the hunter holds the trophy before the host ends the
    // game, so its results name the winner.
    ASSERT_TRUE(Run(client, [&] {
        const auto* view = dynamic_cast<const CHunterView*>(hunter);
        return view && !view->GetTrophyList().empty();
    })) << client.Report();
    m_match->LeaveMatch(0, 1);
    ASSERT_TRUE(Run(client, [&] { return ClientLogged(client, "*** Results of the game"); }))
        << client.Report();
    // The results report: its title between two dash lines, the padded labels,
    // the player and, when the trophy made him the winner (a buck: the animal
    // laid down is the group's first, of either gender), the trophy's lines.
    const std::string dashes(73, '-');
    ASSERT_TRUE(Run(client, [&] { return ClientLogged(client, "      1. \"Player\""); }))
        << client.Report();
    const std::vector<std::string> log = client.LogLines();
    const auto title = std::find(log.begin(), log.end(), "  G A M E   R E S U L T S");
    ASSERT_NE(title, log.end()) << client.Report();
    ASSERT_TRUE(title != log.begin() && title + 1 != log.end());
    EXPECT_EQ(*(title - 1), dashes);
    EXPECT_EQ(*(title + 1), dashes);
    std::vector<std::string> labels = {
        "   Location  : Kansas", "   Season    : ",  "   Time      : ",
        "   Duration  : ",       "   Game type : ",  "   Difficulty: ",
        "   Result    : ",       "   Players   : 1", "      1. \"Player\""};
    const auto player = std::find_if(title, log.end(), [](const std::string& l) {
        return l.rfind("      1. \"Player\"", 0) == 0;
    });
    if (player != log.end() && player->find("is a Winner!") != std::string::npos)
        labels.insert(labels.end(),
                      {"         Trophy(ies) : 1", "         Best Trophy : Male Whitetail",
                       "            Points   : Total (", "            Weapon   : ",
                       "            Scope    : ", "            Distance : "});
    auto line = title;
    for (const std::string& label : labels) {
        line = std::find_if(line, log.end(),
                            [&](const std::string& l) { return l.rfind(label, 0) == 0; });
        ASSERT_NE(line, log.end()) << "missing \"" << label << "\"\n" << client.Report();
    }
    EXPECT_NE(std::find(line, log.end(), dashes), log.end());
    // Back in its lobby, the winner's client shows the trophy in the results view,
    // dressed in the skin of the buck it was (told by the saved record below).
    const bool winner = player != log.end() && player->find("is a Winner!") != std::string::npos;
    EXPECT_TRUE(winner || pictures.empty()) << "no winner's lobby to picture";
    // Its score table finds the stored result although the hunter it was stored
    // under is gone: one trophy and the winner's mark.
    if (winner) {
        ASSERT_TRUE(Run(client, [&] { return ClientLogged(client, "[ui] lobby results \""); }))
            << client.Report();
        ASSERT_TRUE(Run(client, [&] {
            for (const std::string& l : client.LogLines())
                if (l.rfind("[ui] lobby score row: | Player | 1 | ", 0) == 0 &&
                    l.ends_with(" | Winner"))
                    return true;
            return false;
        })) << client.Report();
        if (!pictures.empty()) {
            std::string shot;
            ASSERT_TRUE(Run(client, [&] {
                int shots = 0;
                bool listed = false;
                for (const std::string& l : client.LogLines()) {
                    listed |= l.rfind("[ui] lobby score row: | Player | 1 | ", 0) == 0;
                    if (listed && l.rfind("Screenshot \"", 0) == 0 && ++shots == 2) {
                        shot = l.substr(12, l.find('"', 12) - 12);  // between the quotes
                        return true;
                    }
                }
                return false;
            })) << client.Report();
            scenario::KeepPicture(clientBase, shot, "lobby-results");
        }
    }
    client.WriteLine("/Quit");
    ASSERT_TRUE(client.WaitForExit().ExitedWith(0)) << client.Report();

    PathResolver::SetBaseFolder(clientBase.Path());
    CDisk disk("Game");
    std::vector<CPlayerProfile> saved;
    ASSERT_EQ(LoadPlayerProfiles(disk, "Profiles", saved), 1);
    ASSERT_EQ(saved[0].hunter.trophies.size(), 1u);
    EXPECT_EQ(saved[0].hunter.trophies[0].speciesName, "Whitetail");
    if (winner) {
        // The sample buck's skins are "Skin1" and "Skin2", by skin index 0 and 1.
        const uint32_t skin = saved[0].hunter.trophies[0].skinIndex;
        ASSERT_LT(skin, 2u);
        const std::string dressed = "[trophy] \"Whitetail\" dressed with skin " +
                                    std::to_string(skin) +
                                    " (\"Data\\Animals\\Whitetail\\Male\\Tex\\Skin" +
                                    std::to_string(skin + 1) + ".tex\"): 5 colour, 1 alpha materials";
        const std::vector<std::string> all = client.LogLines();
        const auto line = std::find(all.begin(), all.end(), dressed);
        ASSERT_NE(line, all.end()) << dressed << "\n" << client.Report();
        ASSERT_NE(line + 1, all.end());
        EXPECT_EQ((line + 1)->rfind("[ui] lobby results \"", 0), 0u) << *(line + 1);
    }
    // The game's end raised the hunter: a species new to him is worth 5 skill
    // points, a legal game without penalty one hundredth of responsibility.
    const HunterSkills& skills = saved[0].hunter.skills;
    EXPECT_EQ(skills.points, 55);
    EXPECT_EQ(skills.spare, 0);  // the penalty count
    EXPECT_FLOAT_EQ(skills.skills[HunterSkills::kResponsibility], 0.01f);
    ASSERT_EQ(saved[0].hunter.pairs.size(), 1u);
    EXPECT_EQ(saved[0].hunter.pairs[0].first, "Whitetail");
}

}  // namespace
