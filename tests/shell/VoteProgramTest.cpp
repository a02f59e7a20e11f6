// Votes between two real programs on 127.0.0.1: a host with its own player calls
// a vote and the client that joined it votes yes, so it passes on both; the
// client records its hunt, calls a finish vote the host says yes to, the host
// ends the game, and the recording the results kept plays back on the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/GameProcess.h"
#include "support/NetworkPlay.h"
#include "support/TempBase.h"

namespace {

// The sample tree without animal groups, and one player profile, selected, under
// a name. The base must be the newest living one (the disk's root is its Game/).
void MakeBase(TempBase& base, const std::string& name) {
    base.CopySampleTree();
    network_play::RemoveAnimalGroups(base);
    CPlayerProfile player;
    player.playerName = name;
    player.SetSelected(true);
    std::vector<CPlayerProfile> profiles = {player};
    CDisk disk("Game");
    ASSERT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(VoteProgram, VotesPassWhenHostAndClientSayYesAndTheClientsRecordingIsKept) {
    TempBase hostBase;
    MakeBase(hostBase, "Hostess");
    TempBase clientBase;
    MakeBase(clientBase, "Guest");
    const std::string port = std::to_string(FreeUdpPort());

    CGameProcess host(hostBase.Path(),
                      {"-NetworkPort:" + port, "-Publish_in_Listwell:false", "-LogDebugs"});
    ASSERT_TRUE(host.WriteLine("/MatchHost -Publish_in_Listwell:false"));
    ASSERT_TRUE(host.WaitForLogLine(">>> Multi-player match started.")) << host.Report();
    CGameProcess client(clientBase.Path(),
                        {"-TerminalInput:1", "-LogDebugs", "-Connect:127.0.0.1:" + port});
    ASSERT_TRUE(client.WaitForLogLine("*** Player \"Guest\" joined the match.")) << client.Report();
    ASSERT_TRUE(host.WaitForLogLine("*** Player \"Guest\" joined the match.")) << host.Report();

    // The caller's own vote counts as yes; two players need two.
    ASSERT_TRUE(host.WriteLine("/Callvote time_limit 7"));
    ASSERT_TRUE(host.WaitForLogLine(">>> Voting successfully called.")) << host.Report();
    ASSERT_TRUE(client.WaitForLogLine("*** Player \"Hostess\" called a vote: time_limit"))
        << client.Report();
    EXPECT_FALSE(HasLine(host.LogLines(), "*** The vote passed.")) << host.Report();
    ASSERT_TRUE(client.WriteLine("/Yes"));
    ASSERT_TRUE(client.WaitForLogLine(">>> My vote is \"yes\".")) << client.Report();
    EXPECT_TRUE(host.WaitForLogLine("*** The vote passed.")) << host.Report();
    EXPECT_TRUE(client.WaitForLogLine("*** The vote passed.")) << client.Report();

    // The client records its hunt; a finish vote the client calls ends the host's
    // game, and the results that close it keep the client's recording.
    ASSERT_TRUE(host.WriteLine("/InitGame"));
    ASSERT_TRUE(host.WaitForLogLine(">>> Game started.")) << host.Report();
    ASSERT_TRUE(
        client.WaitForLogLine("*** Getting tree density information from level \"Kansas\"..."))
        << client.Report();
    ASSERT_TRUE(client.WriteLine("/EnterGame"));
    ASSERT_TRUE(client.WaitForLogLine(">>> Entered the game.")) << client.Report();
    ASSERT_TRUE(client.WriteLine("/RecStart visit"));
    ASSERT_TRUE(client.WaitForLogLine(">>> Recording game to \"Rec\\visit.rec\"..."))
        << client.Report();
    ASSERT_TRUE(client.WriteLine("/Callvote finish"));
    ASSERT_TRUE(host.WaitForLogLine("*** Player \"Guest\" called a vote: finish")) << host.Report();
    ASSERT_TRUE(host.WriteLine("/Yes"));
    EXPECT_TRUE(client.WaitForLogLine("*** Game rec file   = \"Rec\\visit.rec\"."))
        << client.Report();
    EXPECT_TRUE(clientBase.Exists("Game/Rec/visit.rec"));
    EXPECT_FALSE(clientBase.Exists("Game/Rec/visit.rec.temp_rec"));
    ASSERT_TRUE(client.WriteLine("/MatchFinish"));
    ASSERT_TRUE(client.WaitForLogLine(">>> Match finished.")) << client.Report();
    ASSERT_TRUE(client.WriteLine("/Playback visit"));
    const auto finished = client.WaitForLogLine("*** Game playback finished.");
    ASSERT_TRUE(finished) << client.Report();
    EXPECT_TRUE(client.WaitForLogLine("*** Match ended: End of playback.", *finished))
        << client.Report();

    ASSERT_TRUE(client.WriteLine("/Quit"));
    EXPECT_TRUE(client.WaitForExit().ExitedWith(0)) << client.Report();
    ASSERT_TRUE(host.WriteLine("/Quit"));
    EXPECT_TRUE(host.WaitForExit().ExitedWith(0)) << host.Report();
}

}  // namespace
