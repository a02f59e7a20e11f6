// The shell's game-event listener writes what happens in a match to the log, with
// names and texts from players as data, and hands the local hunter's trophies to
// the selected profile when a game's results come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Log.h"
#include "match/MatchMessage.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellEventListener.h"
#include "support/LogLines.h"
#include "support/MatchFixture.h"

namespace {

TEST(ShellEventListener, WritesEachEventToTheLog) {
    CLog log;
    log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError | CLog::kOutDebug);
    CServices services;
    services.log = &log;
    SetEngineServices(&services);
    CShellEventListener listener;
    listener.OnMatchStarted();
    listener.OnMatchEnded(ExitReason::kMapNotFound);
    listener.OnMatchEnded(ExitReason{99});
    listener.OnConnecting("10.0.0.1:23457");
    listener.OnPlayerConnecting("Bob %s");
    listener.OnPlayerEnteredGame("Bob");
    listener.OnChatLine("Bob", "50% off %n");
    listener.OnServerMessage("restart soon");
    CVoteMessage kick;
    kick.Type = CVoteMessage::kKick;
    listener.OnVoteStarted("Bob", kick);
    listener.OnVoteEnded(0);
    listener.OnInfraction(CObjectRef(5, 2), 1);
    listener.OnPeopleShooter("Bob");
    listener.OnInGameError(6);
    listener.OnInGameError(4);  // no such error: nothing
    CMatchMessage results;
    results.ResultCode = 1;
    CMatchResultEntry entry;
    entry.Name = "Bob";
    entry.IsWinner = 1;
    entry.Taken = 1;
    entry.TotalScore = entry.BestScore = 142.5f;
    results.Results = {entry};
    listener.OnMatchResults(results);
    std::vector<std::string> lines = log_lines::Tagged(log);
    // The results report follows the short lines (its time line is the clock's).
    const std::string dashes = "@N@" + std::string(73, '-');
    ASSERT_GT(lines.size(), 19u);
    const std::vector<std::string> report(lines.end() - 13, lines.end());
    EXPECT_EQ(report[0], dashes);
    EXPECT_EQ(report[1], "@N@  G A M E   R E S U L T S");
    EXPECT_EQ(report[3], "@N@   Location  : (unknown)");
    EXPECT_EQ(report[9], "@N@   Result    : Game_has_a_winner!");
    EXPECT_EQ(report[10], "@N@   Players   : 1");
    EXPECT_EQ(report[11], "@N@      1. \"Bob\" is a Winner! <- ERROR, NO TROPHY INFORMATION");
    EXPECT_EQ(report[12], dashes);
    lines.resize(lines.size() - report.size());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "@D@*** Match started...",
                  "@N@*** Match ended: Map not found, missing files.",
                  "@N@*** Match ended: ",
                  "@N@*** Connecting to \"10.0.0.1:23457\"...",
                  "@N@>>> Player \"Bob %s\" is connecting...",
                  "@N@>>> Player \"Bob\" has entered the game.",
                  "@N@Bob: 50% off %n",
                  "@N@Server: restart soon",
                  "@N@*** Player \"Bob\" called a vote: kick",
                  // A kick of no player found asks nothing.
                  "@N@>>> Bob has called a vote:",
                  "@N@    ",
                  "@N@*** The vote failed.",
                  "@N@*** Hunter <5> is now illegal: Bag_Limit_Exceeded",
                  "@N@>>> Player \"Bob\" was kicked by shooting people...",
                  "@N@*** The water is too deep to enter here.",
                  "@N@*** Results of the game (1):",
                  "@N@    \"Bob\" (winner): 1 taken, best 142.5, total 142.5",
              }));
    SetEngineServices(nullptr);
}

class ShellListenerTrophies : public MatchFixture {
protected:
    void TearDown() override {
        GetPlayerProfiles().clear();
        SetSelectedProfileIndex(-1);
        MatchFixture::TearDown();
    }
};

TEST_F(ShellListenerTrophies, TheLocalHuntersLegalTrophiesReachTheProfileAtTheResults) {
    ASSERT_EQ(StartSingle(), 1);
    ASSERT_EQ(m_match->CreateLevelAgent(), 1);
    ASSERT_EQ(EnterHunter(), 1);
    const CObjectRef mine = LocalHunter()->GetRef();
    const CObjectRef other(mine.id + 7, mine.index + 1);
    GetPlayerProfiles() = {CPlayerProfile()};
    SetSelectedProfileIndex(0);
    const std::vector<TrophyRecord>& kept = GetPlayerProfiles()[0].hunter.trophies;
    CShellEventListener shell;

    // A game: the local hunter takes one, another hunter one; a bad attitude and
    // another hunter's infraction take nothing back.
    shell.OnTrophy(mine, MakeTrophy(0, 120.0f));
    shell.OnTrophy(other, MakeTrophy(0, 150.0f));
    shell.OnInfraction(mine, 5);
    shell.OnInfraction(other, 1);
    EXPECT_TRUE(kept.empty());
    shell.OnMatchResults(CMatchMessage());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].score, 120.0f);

    // The next game: two trophies, then the hunter turns illegal and keeps none.
    shell.OnTrophy(mine, MakeTrophy(1, 0.0f));
    shell.OnTrophy(mine, MakeTrophy(0, 90.0f));
    shell.OnInfraction(mine, 2);
    EXPECT_TRUE(shell.GetGameTrophies().empty());
    shell.OnMatchResults(CMatchMessage());
    EXPECT_EQ(kept.size(), 1u);
    // A new match starts with none; without a selected profile nothing is kept.
    shell.OnTrophy(mine, MakeTrophy(0, 80.0f));
    shell.OnMatchStarted();
    EXPECT_TRUE(shell.GetGameTrophies().empty());
    SetSelectedProfileIndex(-1);
    shell.OnTrophy(mine, MakeTrophy(0, 80.0f));
    shell.OnMatchResults(CMatchMessage());
    EXPECT_TRUE(shell.GetGameTrophies().empty());
    EXPECT_EQ(kept.size(), 1u);
}

}  // namespace
