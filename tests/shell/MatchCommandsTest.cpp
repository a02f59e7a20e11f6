// The match commands over the real match controller and the sample data, typed as
// console lines with the shell's own game-event listener: the road of one hunt,
// the refusals on the way, the hunter's start and items, the searches, the join's
// settings, the message of the day and chat lines from other players.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/NameUtils.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/Profile.h"
#include "engine/EngineInterface.h"
#include "shell/ConsoleLine.h"
#include "shell/HunterStart.h"
#include "shell/MatchCommands.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"
#include "support/MatchFixture.h"
#include "world/PlayableLevel.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for console match commands: each test starts with the shell's event listener installed
// and one selected profile named "Alice". Type and Replies read the log only past m_mark, so each
// call sees just its own output.
class MatchCommands : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // When the base setup already failed fatally, the rest is skipped so that failure is what
        // gets reported.
        if (HasFatalFailure())
            return;
        Shell().eventListener = std::make_unique<CShellEventListener>();
        CPlayerProfile profile;
        profile.playerName = "Alice";
        profile.SetSelected(true);
        // The list holds exactly this one profile and index 0 selects it; tests that set -1 later
        // reach the "No player profile selected" refusals.
        GetPlayerProfiles() = {profile};
        SetSelectedProfileIndex(0);
        // The mark is taken after setup, so the first Type does not return lines logged during
        // setup.
        m_mark = Log().GetTextBuffer().LastSerial();
    }
    void TearDown() override {
        // The base teardown runs first, while the listener is still installed; then the listener,
        // join password, profiles and selection are reset so the next test starts from none.
        MatchFixture::TearDown();
        Shell().eventListener.reset();
        Shell().joinPassword.clear();
        GetPlayerProfiles().clear();
        SetSelectedProfileIndex(-1);
    }

    // Types one console line and answers the lines it logged, tagged ("@N@...").
    Lines Type(const std::string& line) {
        // The first read drops anything logged since the last mark, for example by match updates
        // between commands, so the answer holds only this line's output.
        log_lines::Tagged(Log(), m_mark, &m_mark);
        // ExecuteConsoleLine takes a non-const char pointer, so the line is copied into a writable
        // string.
        std::string buffer = line;
        ExecuteConsoleLine(buffer.data());
        return log_lines::Tagged(Log(), m_mark, &m_mark);
    }
    // The replies a line logged (the lines that begin with ">>> ").
    Lines Replies(const std::string& line) {
        Lines replies;
        for (const std::string& l : Type(line))
            if (l.size() > 3 && l.compare(3, 4, ">>> ") == 0)
                replies.push_back(l);
        return replies;
    }

    // Log serial up to which lines have already been read.
    uint64_t m_mark = 0;
};

TEST_F(MatchCommands, TheRoadOfOneHunt) {
    // Type, unlike Replies, returns every logged line, so the hunt rules and join lines are
    // checked in their order too.
    EXPECT_EQ(Type("/MatchSingle"),
              (Lines{"@N@Starting single-player match at \"Kansas\"...",
                     "@D@*** Hunt rules: \"Kansas\" in the Rut, weather 50, time x10.",
                     "@N@*** Player \"Alice\" joined the match.", "@D@*** Match started...",
                     "@N@>>> Single-player match started."}));
    EXPECT_EQ(GetSelectedProfile()->huntRules.Text(kParamLocation), kKansas);
    // Each refusal is checked right after the state it depends on: match running, game not yet
    // started, game already started, already entered.
    EXPECT_EQ(Replies("/MatchSingle"),
              (Lines{"@E@>>> A match is currently running. Must call \"\\MatchFinish\" to finish "
                     "it first."}));
    EXPECT_EQ(Replies("/EnterGame"), (Lines{"@E@>>> A game is not running at this moment."}));
    EXPECT_EQ(Replies("/InitGame"), (Lines{"@N@>>> Game started."}));
    EXPECT_EQ(Replies("/InitGame"),
              (Lines{"@E@>>> A game is currently running. Must call \"\\FinishGame\" to finish it "
                     "first."}));
    EXPECT_EQ(Replies("/EnterGame"), (Lines{"@N@>>> Entered the game."}));
    EXPECT_EQ(Replies("/EnterGame"), (Lines{"@E@>>> Already entered the game!!!"}));
    // Once the player is in as a hunter, spectating is refused.
    EXPECT_EQ(Replies("/Spectate"),
              (Lines{"@E@>>> Can't spectate after entered the game as hunter!!!"}));
    // The hunter starts inside the level, for this player, and the view went there.
    CTestHunter* hunter = LocalHunter();
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(hunter->Data().Player, LocalPlayer()->GetRef());
    EXPECT_EQ(hunter->Data().Model, GetSelectedProfile()->hunter.modelName);
    CPlayableLevel* level = CPlayableLevel::Of(*m_match->GetWorld());
    ASSERT_NE(level, nullptr);
    const CLevelStartGround ground(*level);
    // The start position must pass the same check on the level's ground, with
    // kStartRadiusArgument, that starting positions are tested with.
    EXPECT_EQ(IsGoodStartPosition(ground, hunter->Data().X, hunter->Data().Z, kStartRadiusArgument),
              1);
    const vec3 camera = m_engine->GetServices()->engine->GetCameraPosition();
    // Exact float equality: the camera sits on the hunter's x and z, not just near them.
    EXPECT_EQ(camera.x, hunter->Data().X);
    EXPECT_EQ(camera.z, hunter->Data().Z);
    EXPECT_EQ(Replies("/FinishGame"), (Lines{"@N@>>> Game finished."}));
    EXPECT_EQ(Replies("/FinishGame"), (Lines{"@E@>>> A game is not running at this moment."}));
    // A game is finished before its match; each finish is repeated to see its refusal.
    EXPECT_EQ(Replies("/MatchFinish"), (Lines{"@N@>>> Match finished."}));
    EXPECT_EQ(Replies("/MatchFinish"), (Lines{"@E@>>> A match is not running at this moment."}));
}

TEST_F(MatchCommands, SpectateAndEnterGameNeedASelectedProfile) {
    ASSERT_EQ(Replies("/MatchSingle"), (Lines{"@N@>>> Single-player match started."}));
    ASSERT_EQ(Replies("/InitGame"), (Lines{"@N@>>> Game started."}));
    // The profile is deselected after the game started, so only /Spectate and /EnterGame meet the
    // missing profile; neither creates a hunter or a spectator.
    SetSelectedProfileIndex(-1);
    EXPECT_EQ(Replies("/Spectate"), (Lines{"@E@>>> No player profile selected!!!"}));
    EXPECT_EQ(Replies("/EnterGame"), (Lines{"@E@>>> No player profile selected!!!"}));
    EXPECT_EQ(Peer().GetLocalHunter(), nullptr);
    EXPECT_EQ(Peer().GetLocalSpectator(), nullptr);
    SetSelectedProfileIndex(0);
    EXPECT_EQ(Replies("/Spectate"), (Lines{"@N@>>> Entered as spectator."}));
    EXPECT_EQ(Replies("/Spectate"), (Lines{"@E@>>> You're already in spectator mode!!!"}));
}

TEST_F(MatchCommands, TheHunterLeavesItemsWithoutAProfileOrDisabledByTheMatch) {
    CDatabase& db = *m_match->GetDatabase();
    const CItemResource* item = nullptr;
    // Enumerates the database until an item resource with a multiplayer category below
    // kItemCategoryCount is found; the loop can stop early, and EndEnumeration is called after it.
    for (CProfile* p = db.GetFirst(); p && !item; p = db.GetNext()) {
        const auto* candidate = dynamic_cast<const CItemResource*>(p);
        if (candidate && candidate->GetMultiplayerCategory() < kItemCategoryCount)
            item = candidate;
    }
    db.EndEnumeration();
    ASSERT_NE(item, nullptr);
    HunterEntry& hunter = GetSelectedProfile()->hunter;
    // An unknown name and a real item with count 2: only the real one, count kept, reaches the
    // hunter.
    hunter.equipment = {{"No Such Item", 1}, {item->GetName(), 2}};
    ASSERT_EQ(Replies("/MatchSingle"), (Lines{"@N@>>> Single-player match started."}));
    ASSERT_EQ(Replies("/InitGame"), (Lines{"@N@>>> Game started."}));
    ASSERT_EQ(Replies("/EnterGame"), (Lines{"@N@>>> Entered the game."}));
    EXPECT_EQ(LocalHunter()->Data().Items, (std::vector<CHunterItemName>{{item->GetName(), 2}}));
    // Every category disabled: nothing stays.
    ASSERT_EQ(Replies("/FinishGame"), (Lines{"@N@>>> Game finished."}));
    ASSERT_EQ(m_match->GetMatchAgent()->PostSettingValue(kParamDisabledItems, 0xFFFF), 1);
    // The match is updated once between posting the setting and the next /InitGame.
    m_match->Update(0.05f);
    ASSERT_EQ(Replies("/InitGame"), (Lines{"@N@>>> Game started."}));
    ASSERT_EQ(Replies("/EnterGame"), (Lines{"@N@>>> Entered the game."}));
    EXPECT_TRUE(LocalHunter()->Data().Items.empty());
}

TEST_F(MatchCommands, SearchesStartAndStop) {
    // With no search running, /SearchStop logs no reply at all.
    EXPECT_EQ(Replies("/SearchStop"), Lines{});
    EXPECT_EQ(Replies("/SearchStart"), (Lines{"@N@>>> Searching network at LAN..."}));
    EXPECT_EQ(Replies("/SearchStart 127.0.0.1"),
              (Lines{"@N@>>> Searching network at \"127.0.0.1\"..."}));
    EXPECT_EQ(m_match->IsSearchRunning(), 1);
    EXPECT_EQ(Replies("/SearchStop"), (Lines{"@N@>>> Stopped to search network games."}));
    // A 200-character address is refused, and no search is left running afterwards.
    EXPECT_EQ(Replies("/SearchStart " + std::string(200, 'a')),
              (Lines{"@E@>>> Could not search the network at \"" + std::string(200, 'a') + "\"!"}));
    EXPECT_EQ(m_match->IsSearchRunning(), 0);
}

TEST_F(MatchCommands, ConnectKeepsItsSettingsAndRefusesThreeValues) {
    GetSelectedProfile()->lastServer.text = "10.1.1.1";
    // Three comma-separated values are refused before anything is stored, so the last server is
    // unchanged.
    EXPECT_EQ(Replies("/Connect a, b, c"), (Lines{"@E@>>> Too many parameters!!!"}));
    EXPECT_EQ(GetSelectedProfile()->lastServer.text, "10.1.1.1");
    // Without the peer protocol the join stops before its peer, but the settings
    // given are kept.
    EXPECT_EQ(Replies("/Connect 127.0.0.1:4000 , hush"),
              (Lines{"@E@>>> Could not join to a multi-player match!!!"}));
    EXPECT_EQ(GetSelectedProfile()->lastServer.text, "127.0.0.1:4000");
    EXPECT_EQ(Shell().joinPassword, "hush");
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
    // An empty first value is the address all the same, never the password.
    EXPECT_EQ(Replies("/Connect ,hush2"),
              (Lines{"@E@>>> Could not join to a multi-player match!!!"}));
    // The empty first value clears the stored address.
    EXPECT_EQ(GetSelectedProfile()->lastServer.text, "");
    EXPECT_EQ(Shell().joinPassword, "hush2");
}

TEST_F(MatchCommands, TheMessageOfTheDayComesFromItsFile) {
    CPlayerProfile& profile = *GetSelectedProfile();
    profile.matchParameters.SetText(kParamMessageOfTheDay, "old");
    ReadMessageOfTheDay();
    // With no file, the text becomes empty rather than keeping "old".
    EXPECT_EQ(profile.matchParameters.Text(kParamMessageOfTheDay), "");
    m_base.WriteFile("Game/motd.txt", "Welcome, hunters!");
    ReadMessageOfTheDay();
    EXPECT_EQ(profile.matchParameters.Text(kParamMessageOfTheDay), "Welcome, hunters!");
    m_base.WriteFile("Game/motd.txt", std::string(300, 'm'));
    // The log is cleared so LinesAt('W') holds only the warning this read gives.
    log_lines::Clear(Log());
    ReadMessageOfTheDay();
    // 300 bytes are cut to the first 255, and the warning gives the full length.
    EXPECT_EQ(profile.matchParameters.Text(kParamMessageOfTheDay), std::string(255, 'm'));
    EXPECT_EQ(
        LinesAt('W'),
        (Lines{"*** Your \"MOTD.TXT\" is too long (300 bytes). Please limit it to 255 chars."}));
}

TEST_F(MatchCommands, AChatLineFromAnotherPlayerIsShownAsItCame) {
    ASSERT_EQ(Replies("/MatchHost -Publish_in_Listwell:false"),
              (Lines{"@N@>>> Multi-player match started."}));
    // Bob's player agent, a copy of connection 5's, with a line Bob typed.
    auto bob = std::make_unique<CPlayerAgent>(&Peer());
    const CPlayerInitData data = Player("Bob");
    ASSERT_EQ(bob->Init(&data, 0), 1);
    bob->SetRef(CObjectRef(5, 0));
    // A raw pointer is kept because ownership moves into the peer on AddAgent.
    CPlayerAgent* copy = bob.get();
    ASSERT_EQ(Peer().AddAgent(std::move(bob)), 1);
    // The chat text holds printf-like sequences; it must come out unchanged, so it is never used
    // as a format string.
    std::unique_ptr<CAgentEventRecord> line = CAgentEventRecord::MakeChat(5, "%s%n %x 100%");
    ASSERT_NE(line, nullptr);
    copy->PostEvent(std::move(line));
    // Cleared before the update so LinesAt('N') holds only the delivered chat line.
    log_lines::Clear(Log());
    m_match->Update(0.05f);
    EXPECT_EQ(LinesAt('N'), (Lines{"Bob: %s%n %x 100%"}));
    // FindPlayerByName: by name in any case, else by the id in angle brackets.
    EXPECT_EQ(FindPlayerByName(Peer(), "BOB"), &Peer().GetAgents().find(CObjectRef(5, 0))->first);
    EXPECT_EQ(*FindPlayerByName(Peer(), "<5>"), CObjectRef(5, 0));
    EXPECT_EQ(*FindPlayerByName(Peer(), "alice"), LocalPlayer()->GetRef());
    // "<-1>" resolves to the local player, whose name also matches "alice".
    EXPECT_EQ(*FindPlayerByName(Peer(), "<-1>"), LocalPlayer()->GetRef());
    // An unknown id, empty brackets and an empty string each give nullptr.
    EXPECT_EQ(FindPlayerByName(Peer(), "<7>"), nullptr);
    EXPECT_EQ(FindPlayerByName(Peer(), "<>"), nullptr);
    EXPECT_EQ(FindPlayerByName(Peer(), ""), nullptr);
}

}  // namespace
