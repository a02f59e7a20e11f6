// The lobby between hunts, on two real programs: a host with a local player and
// a client play a game; after "/FinishGame" both have the results and are back
// in the main menu on their lobby pages ("QR_HostChatInfo.sss",
// "QR_ClientChatInfo.sss"), each with a score table of both players. A line
// typed into either lobby's chat input reaches the other program's log. The
// host's lobby is photographed (F10) and probed: the table's heading band and the
// chat's frame lie where the script puts them, and the numbers of the table stand
// right in their columns, under their headings.
//
// A client started with "-Connect:" opens its lobby ("QR_ClientChatInfo.sss")
// once it is connected, from whatever page its menu showed first: the host's
// chat line is in its chat list, the server's information is filled in, and its
// indicator waits for the server until the host starts the game. Its picture is
// probed where only the client lobby's layout puts coloured text.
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

// The picture of a screenshot a program saved, and its pixels by fractions of
// its size.
struct LobbyPicture {
    CImage image;
    bool Load(TempBase& base, const std::string& file) {
        const std::string jpeg = base.ReadFile(file);
        return DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &image);
    }
    const uint8_t* At(double fx, double fy) const {
        const int x = static_cast<int>(fx * image.width), y = static_cast<int>(fy * image.height);
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }
    // How many pixels of the band (fractions of the picture) the test accepts.
    template <class Test>
    int Count(double left, double top, double right, double bottom, Test test) const {
        int n = 0;
        for (int y = int(top * image.height); y < int(bottom * image.height); ++y)
            for (int x = int(left * image.width); x < int(right * image.width); ++x)
                n += test(&image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4]) ? 1 : 0;
        return n;
    }
};

// The small texts' colours, as the picture's compression leaves their thin strokes.
bool IsChatBlue(const uint8_t* p) {  // the chat lines' light blue
    return p[2] > 150 && p[2] > p[0] + 25;
}
bool IsIndicatorGreen(const uint8_t* p) {  // the waiting indicator's green
    return p[1] > 140 && p[1] > p[0] + 20 && p[1] > p[2] + 15;
}
bool IsInfoWhite(const uint8_t* p) {  // the server information's values
    return p[0] > 170 && p[1] > 170 && p[2] > 160;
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
    h.WriteLine("/MatchHost -Publish_in_Listwell:false\n/InitGame\n/EnterGame");
    size_t hostAt = 0;
    ASSERT_TRUE(
        Shows(h, {">>> Multi-player match started.", ">>> Game started.", ">>> Entered the game."},
              &hostAt));
    client.base.WriteFile("lobby.txt", "0 wait lobby\n0.5 text coming back in\n0.7 press ENTER\n");
    CGameProcess& c =
        client.Start({"-Connect:" + scenario::Address(port), "-InputScript:lobby.txt", "-Cfg:Low"});
    size_t clientAt = 0;
    // The client enters once it has the game (its level loaded), and the host
    // ends the game once the client's in-game screen is up, as players would.
    ASSERT_TRUE(Shows(c,
                      {">>> Connection established.", "*** Player \"Player(1)\" joined the match.",
                       "*** Getting tree density information from level \"Kansas\"..."},
                      &clientAt));
    c.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(c, {">>> Entered the game.", "[ui] opened screen \"IDC_SCREEN_QR_INGAME\""},
                      &clientAt));
    ASSERT_TRUE(Shows(h, {">>> Player \"Player(1)\" has entered the game."}, &hostAt));

    h.WriteLine("/FinishGame");
    ASSERT_TRUE(Shows(h, {"*** Results of the game (4):", ">>> Game finished."}, &hostAt));
    // Both are back in the menu on their lobbies, with a row per player (a page
    // fills its table as it starts, before it is traced as opened).
    ASSERT_TRUE(Shows(c,
                      {"*** Results of the game (4):", "[ui] lobby score table 2 rows",
                       "[ui] opened page \"IDC_SCREEN_QR_CLIENTCHATINFO\""},
                      &clientAt));
    ASSERT_TRUE(Shows(
        h, {"[ui] lobby score table 2 rows", "[ui] opened page \"IDC_SCREEN_QR_HOSTCHATINFO\""},
        &hostAt));
    // Each types a line into its lobby's chat; it reaches the other.
    h.WriteLine("lobby");
    ASSERT_TRUE(Shows(c, {"Player: the lodge is warm"}, &clientAt));
    c.WriteLine("lobby");
    ASSERT_TRUE(Shows(h, {"Player(1): coming back in"}, &hostAt));
    h.WriteLine("shot");
    ASSERT_TRUE(Shows(h, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}, &hostAt));

    LobbyPicture picture;
    ASSERT_TRUE(picture.Load(host.base, "Screenshots/QRWONE-001.jpg"));
    auto rgb = [&](double fx, double fy) {
        const uint8_t* p = picture.At(fx, fy);
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    // The table's heading band: a warm brown, red over green over blue.
    const uint8_t* band = picture.At(0.56, 0.54);
    EXPECT_TRUE(band[0] > band[2] + 10 && band[0] >= band[1] && band[0] > 35) << rgb(0.56, 0.54);
    // The chat's frame: much darker than the band above it.
    const uint8_t* chat = picture.At(0.7, 0.8);
    EXPECT_GT(band[0], chat[0] + 25) << rgb(0.56, 0.54) << " / " << rgb(0.7, 0.8);
    // The first row's trophies ("0", column 0.6-0.675) and points ("0.000", column
    // 0.755-0.835) stand at their columns' right ends; their left parts are empty.
    EXPECT_GE(picture.Count(0.645, 0.562, 0.675, 0.588, IsInfoWhite), 2);
    EXPECT_EQ(picture.Count(0.605, 0.562, 0.635, 0.588, IsInfoWhite), 0);
    EXPECT_GE(picture.Count(0.795, 0.562, 0.835, 0.588, IsInfoWhite), 5);
    EXPECT_EQ(picture.Count(0.757, 0.562, 0.78, 0.588, IsInfoWhite), 0);

    h.WriteLine("/MatchFinish");
    ASSERT_TRUE(Shows(h, {">>> Match finished."}, &hostAt));
    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

TEST(LobbyScenario, AClientStartedWithConnectOpensItsLobbyOnceConnected) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    std::vector<std::string> hostOptions = scenario::HostOptions(port);
    hostOptions.push_back("-Cfg:Low");
    CGameProcess& h = host.Start(hostOptions);
    h.WriteLine("/MatchHost -Publish_in_Listwell:false");
    size_t hostAt = 0;
    ASSERT_TRUE(Shows(h, {">>> Multi-player match started."}, &hostAt));

    // The client photographs its lobby when told "shot".
    client.base.WriteFile("client.txt", "0 wait shot\n0.3 press F10\n");
    CGameProcess& c = client.Start({"-Connect:" + scenario::Address(port), "-Cfg:Low",
                                    "-InputScript:client.txt"});
    size_t clientAt = 0;
    ASSERT_TRUE(Shows(c, {">>> Connection established.", "[ui] lobby waiting for the server",
                          "[ui] opened page \"IDC_SCREEN_QR_CLIENTCHATINFO\""},
                      &clientAt));
    ASSERT_TRUE(Shows(h, {"*** Player \"Player(1)\" joined the match."}, &hostAt));
    h.WriteLine("welcome to the lodge");
    ASSERT_TRUE(Shows(c, {"Player: welcome to the lodge"}, &clientAt));
    // The first lobby of a run shows the online notice over its title for four
    // seconds: the picture is taken once it has gone.
    ASSERT_TRUE(Shows(c, {"[ui] closed notice \"IDC_SCREEN_QR_ESRB_ONLINE_NOTICE\""}));
    c.WriteLine("shot");
    ASSERT_TRUE(Shows(c, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}, &clientAt));

    // The host starts the game: the client's indicator stops waiting.
    h.WriteLine("/InitGame");
    ASSERT_TRUE(Shows(h, {">>> Game started."}, &hostAt));
    ASSERT_TRUE(Shows(c, {"[ui] lobby server ready"}, &clientAt));

    LobbyPicture picture;
    ASSERT_TRUE(picture.Load(client.base, "Screenshots/QRWONE-001.jpg"));
    // The host's line on the chat list's first line, in the chat's light blue.
    EXPECT_GT(picture.Count(0.425, 0.705, 0.935, 0.735, IsChatBlue), 15);
    // The waiting indicator's green text right of the lodge's title.
    EXPECT_GT(picture.Count(0.72, 0.205, 0.955, 0.255, IsIndicatorGreen), 15);
    // The server name and the location filled in beside their labels.
    EXPECT_GT(picture.Count(0.545, 0.265, 0.705, 0.289, IsInfoWhite), 10);
    EXPECT_GT(picture.Count(0.545, 0.289, 0.705, 0.313, IsInfoWhite), 10);
    // Below it the list is empty: one line was said.
    EXPECT_EQ(picture.Count(0.425, 0.74, 0.935, 0.835, IsChatBlue), 0);

    EXPECT_TRUE(scenario::QuitsNormally(c));
    h.WriteLine("/MatchFinish");
    EXPECT_TRUE(scenario::QuitsNormally(h));
}
