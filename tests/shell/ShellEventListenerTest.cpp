// The shell's game-event listener writes what happens in a match to the log, with
// names and texts from players as data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "engine/core/Zelvo.h"
#include "match/AgentEvents.h"
#include "match/MatchMessage.h"
#include "shell/ShellEventListener.h"
#include "support/LogLines.h"

namespace {

TEST(ShellEventListener, WritesEachEventToTheLog) {
    CLog log;
    log.SetOutputMode(CLog::kOutNormal | CLog::kOutWarning | CLog::kOutError | CLog::kOutDebug);
    CServices services;
    services.log = &log;
    SetEngineServices(&services);
    CShellEventListener listener;
    listener.OnMatchStarted();
    listener.OnMatchEnded(12);
    listener.OnMatchEnded(99);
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
    EXPECT_EQ(log_lines::Tagged(log),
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
                  "@N@*** The vote failed.",
                  "@N@*** Hunter <5> is now illegal: Bag_Limit_Exceeded",
                  "@N@>>> Player \"Bob\" was kicked by shooting people...",
                  "@N@*** The water is too deep to enter here.",
                  "@N@*** Results of the game (1):",
                  "@N@    \"Bob\" (winner): 1 taken, best 142.5, total 142.5",
              }));
    SetEngineServices(nullptr);
}

}  // namespace
