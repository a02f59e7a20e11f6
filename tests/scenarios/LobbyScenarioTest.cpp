// The lobby between hunts, on two real programs: a host with a local player and
// a client play a game; after "/FinishGame" both have the results and the host
// is back in the main menu on its lobby page ("QR_HostChatInfo.sss") with a
// score table of both players. A line typed into the host's lobby chat reaches
// the client's log, and one the client sends reaches the host's. The host's
// lobby is photographed (F10) and probed: the table's heading band and the chat's
// frame lie where the script puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"
#include "tests/scenarios/Scenario.h"

namespace {

using scenario::Shows;

// The host's input: waits for "lobby", types a line into the lobby's chat input
// (which has the focus) and sends it; takes a screenshot when told "shot".
std::string LobbyChatScript(const std::string& text) {
    return "0 wait lobby\n0.5 text " + text + "\n0.7 press ENTER\n0.7 wait shot\n1.2 press F10\n";
}

}  // namespace

TEST(LobbyScenario, AfterTheGameBothLobbiesShowTheScoresAndCarryTheChat) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    host.base.WriteFile("lobby.txt", LobbyChatScript("the lodge is warm"));
    std::vector<std::string> hostOptions = scenario::HostOptions(port);
    hostOptions.insert(hostOptions.end(), {"-InputScript:lobby.txt", "-Cfg:Low"});
    CGameProcess& h = host.Start(hostOptions);
    h.WriteLine("/MatchHost\n/InitGame\n/EnterGame");
    size_t hostAt = 0;
    ASSERT_TRUE(
        Shows(h, {">>> Multi-player match started.", ">>> Game started.", ">>> Entered the game."},
              &hostAt));
    CGameProcess& c = client.Start({"-Connect:" + scenario::Address(port)});
    size_t clientAt = 0;
    ASSERT_TRUE(Shows(c,
                      {">>> Connection established.", "*** Player \"Player(1)\" joined the match."},
                      &clientAt));
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(c, {">>> Entered the game."}, &clientAt));
    ASSERT_TRUE(Shows(h, {">>> Player \"Player(1)\" has entered the game."}, &hostAt));

    h.WriteLine("/FinishGame");
    ASSERT_TRUE(Shows(h, {"*** Results of the game (4):", ">>> Game finished."}, &hostAt));
    ASSERT_TRUE(Shows(c, {"*** Results of the game (4):"}, &clientAt));
    // The host is back in the menu on its lobby, with a row per player (the page
    // fills its table as it starts, before it is traced as opened).
    ASSERT_TRUE(Shows(
        h, {"[ui] lobby score table 2 rows", "[ui] opened page \"IDC_SCREEN_QR_HOSTCHATINFO\""},
        &hostAt));
    h.WriteLine("lobby");
    ASSERT_TRUE(Shows(c, {"Player: the lodge is warm"}, &clientAt));
    // A line the client sends reaches the host.
    c.WriteLine("coming back in");
    ASSERT_TRUE(Shows(h, {"Player(1): coming back in"}, &hostAt));
    h.WriteLine("shot");
    ASSERT_TRUE(Shows(h, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}, &hostAt));

    const std::string jpeg = host.base.ReadFile("Screenshots/QRWONE-001.jpg");
    CImage picture;
    ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &picture));
    auto at = [&](double fx, double fy) {
        const int x = static_cast<int>(fx * picture.width),
                  y = static_cast<int>(fy * picture.height);
        return &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
    };
    auto rgb = [&](double fx, double fy) {
        const uint8_t* p = at(fx, fy);
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    // The table's heading band: a warm brown, red over green over blue.
    const uint8_t* band = at(0.56, 0.54);
    EXPECT_TRUE(band[0] > band[2] + 10 && band[0] >= band[1] && band[0] > 35) << rgb(0.56, 0.54);
    // The chat's frame: much darker than the band above it.
    const uint8_t* chat = at(0.7, 0.8);
    EXPECT_GT(band[0], chat[0] + 25) << rgb(0.56, 0.54) << " / " << rgb(0.7, 0.8);

    h.WriteLine("/MatchFinish");
    ASSERT_TRUE(Shows(h, {">>> Match finished."}, &hostAt));
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}
