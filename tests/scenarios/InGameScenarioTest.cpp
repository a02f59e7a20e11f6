// The in-game screen in the real program: the start point chosen on the level's
// map, the exit dialog, Escape as the ride-in sets the hunter down, recordings
// named through the in-game question; a host
// and a client chatting, the players list and a vote called with the exit
// dialog's button; the wildlife remote control and its camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/detail/Image.h"
#include "support/GameProcess.h"
#include "support/NetworkPlay.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotPicture.h"

namespace {

using scenario::Shows;

using InGamePicture = scenario::ShotPicture;

InGamePicture ReadInGamePicture(const TempBase& base, const std::string& name) {
    InGamePicture p;
    EXPECT_TRUE(p.Load(base, "Screenshots/" + name)) << name;
    return p;
}

bool IsMarkerRed(const uint8_t* p) {
    return p[0] > 170 && p[1] < 110 && p[2] < 110;
}
// The marker's thin ring crosses the row at about 9 pixels from its centre.
bool RingNear(const InGamePicture& p, int x, int y, int direction) {
    for (int d = 6; d <= 12; ++d)
        if (IsMarkerRed(p.At(x + direction * d, y)))
            return true;
    return false;
}
bool IsMapGrass(const uint8_t* p) {
    return p[1] > p[0] + 20 && p[1] > p[2] + 10;
}
bool IsLevelGround(const uint8_t* p) {  // grass, bushes and trees in the 3D view
    return p[1] > p[0] + 5 && p[1] > p[2] + 5;
}
bool IsDialogFrame(const uint8_t* p) {  // the panels' dark olive
    return p[0] < 60 && p[1] < 60 && p[2] < 60;
}
// A light line one pixel wide within a pixel of (x, y), looked for along (dx, dy).
bool LightEdgeAcross(const InGamePicture& p, int x, int y, int dx, int dy) {
    for (int d = -1; d <= 1; ++d) {
        const uint8_t* q = p.At(x + d * dx, y + d * dy);
        if (q[0] > 120 && q[1] > 120 && q[2] > 100)
            return true;
    }
    return false;
}

// The first traced place of the local hunter after the log line at `from`.
bool FirstHunterPlace(CGameProcess& game, size_t from, float* x, float* z) {
    const std::vector<std::string> lines = game.LogLines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind("[trace] Hunter(", 0) == 0) {
            const size_t at = lines[i].find(" at ");
            if (at != std::string::npos &&
                std::sscanf(lines[i].c_str() + at, " at %f, %f m", x, z) == 2)
                return true;
        }
    return false;
}

// The name question's text emptied: the caret to the end, then n backspaces.
std::string Backspaces(double at, int n) {
    char end[48];
    std::snprintf(end, sizeof end, "%g press END\n", at - 0.1);
    std::string lines = end;
    for (int i = 0; i < n; ++i) {
        char line[48];
        std::snprintf(line, sizeof line, "%g press BACKSPACE\n", at + 0.1 * i);
        lines += line;
    }
    return lines;
}

// A single-player hunt from the console with the screens of a person: the start
// point in the map's lower-right quarter (the 3D view under it), the exit
// dialog opened with Escape and closed with N, then three recordings named in
// the question F5 and Escape open.
// The start point closes as the hunter enters, before the console's answer.
TEST(InGameScenario, StartPointExitDialogAndNamedRecordings) {
    scenario::Program hunt;
    std::string script =
        "0 line /MatchSingle -Season:Rut\n"
        "0.51 line /InitGame\n"
        "0.6 line /Spectate\n"
        "2.0 move 422 336\n"
        "2.1 press MOUSE_LEFT\n"
        "2.5 press F10\n"
        "3.0 press ENTER\n"
        // The hunt intro is over by 8 s.
        "9.0 press ESCAPE\n"
        "9.5 press F10\n"
        "10.0 press N\n"
        "11.0 press F5\n"
        "12.0 press ESCAPE\n"
        "12.5 press F10\n";
    script += Backspaces(13.0, 6) + "13.7 text hunt1\n14.0 press ENTER\n";
    script += "15.0 press F5\n16.0 press ESCAPE\n";
    script += Backspaces(16.5, 6) + "17.2 text hunt1\n17.5 press ENTER\n";
    script += "18.0 press F5\n19.0 press ESCAPE\n";
    script += Backspaces(19.5, 6) + "20.2 text ..\\x\n20.5 press ENTER\n";
    hunt.base.WriteFile("hunt.txt", script);
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(10);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    CGameProcess& g = hunt.Start(
        {"-Seed:115", "-FrameStep:0.05", "-Cfg:Low", "-InputScript:hunt.txt", "-Render"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(
        g,
        {"[ui] opened start point \"IDC_SCREEN_QR_INGAME_START_POINT\"",
         "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
         "[ui] closed start point \"IDC_SCREEN_QR_INGAME_START_POINT\"", ">>> Entered the game."},
        &at));
    float x = 0.0f, z = 0.0f;
    ASSERT_TRUE(g.WaitUntil([&] { return FirstHunterPlace(g, at, &x, &z) || g.HasEnded(); }));
    ASSERT_TRUE(FirstHunterPlace(g, at, &x, &z)) << g.Report();
    // Right of the middle is east (+x), below it south (-z).
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(z, 0.0f);

    ASSERT_TRUE(Shows(g,
                      {"[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\"",
                       "Screenshot \"Screenshots\\QRWONE-002.jpg\" saved.",
                       "[ui] closed dialog \"IDD_QR_INGAME_EXIT_HUNT\"",
                       "*** Started game recording to \"Rec\\noname.tmp.rec\".",
                       "[ui] opened dialog \"IDC_SCREEN_QR_PLAYBACK_NAME\"",
                       "Screenshot \"Screenshots\\QRWONE-003.jpg\" saved.",
                       "*** Recording saved as \"Rec\\hunt1.rec\".",
                       "*** Started game recording to \"Rec\\noname.tmp.rec\".",
                       "*** Recording saved as \"Rec\\hunt1.rec\".",
                       "*** Started game recording to \"Rec\\noname.tmp.rec\".",
                       "*** Recording saved as \"Rec\\_x.rec\"."},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));

    // The files: named ones whole, no temporary one left, nothing outside "Rec".
    for (const char* name : {"Game/Rec/hunt1.rec", "Game/Rec/_x.rec"}) {
        ASSERT_TRUE(hunt.base.Exists(name)) << name;
        const std::string bytes = hunt.base.ReadFile(name);
        ASSERT_GT(bytes.size(), 64u) << name;
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4)) << name;
    }
    for (const char* gone : {"Game/Rec/noname.tmp.rec", "Game/Rec/noname.tmp.rec.temp_rec",
                             "Game/Rec/hunt1.rec.temp_rec", "Game/x.rec", "x.rec"})
        EXPECT_FALSE(hunt.base.Exists(gone)) << gone;

    // The start point: the map in its frame, the marker where the click was.
    const InGamePicture map = ReadInGamePicture(hunt.base, "QRWONE-001.jpg");
    ASSERT_EQ(map.image.width, 640);  // the low settings' video mode, 640 x 480
    EXPECT_TRUE(RingNear(map, 422, 336, 1)) << "the marker's ring right of the click";
    EXPECT_TRUE(RingNear(map, 422, 336, -1)) << "and left of it";
    EXPECT_FALSE(IsMarkerRed(map.At(422 - 30, 336))) << "no ring farther off";
    EXPECT_TRUE(IsMapGrass(map.At(190, 350))) << "the map's grass, lower left";
    EXPECT_TRUE(IsMapGrass(map.At(422, 300))) << "above the marker";
    EXPECT_TRUE(IsDialogFrame(map.At(130, 240))) << "the frame left of the map";
    // Beside the frame the 3D view's sky (the level's ground under the dawn is
    // about as dark as the panels, now that the view looks over it).
    EXPECT_FALSE(IsDialogFrame(map.At(50, 60))) << "the 3D view beside the frame";
    // The spectator's camera looks over the level from a corner high above it:
    // right of the frame the level's grass and trees fill the view below its
    // middle (looking out of the level there was only the empty sky's brown).
    for (const auto& [x, y] : {std::pair{600, 330}, {600, 400}, {30, 330}})
        EXPECT_TRUE(IsLevelGround(map.At(x, y))) << "the level's ground at " << x << ", " << y;

    // The exit dialog over the hunt, its buttons along its bottom.
    const InGamePicture exit = ReadInGamePicture(hunt.base, "QRWONE-002.jpg");
    EXPECT_TRUE(IsDialogFrame(exit.At(140, 287))) << "the dialog's panel";
    // Its thin light edge, top and left; the hunt's dawn can be as dark as the
    // panel, so the edge tells where the dialog ends.
    EXPECT_TRUE(LightEdgeAcross(exit, 320, 143, 0, 1)) << "the dialog's top edge";
    EXPECT_TRUE(LightEdgeAcross(exit, 127, 240, 1, 0)) << "the dialog's left edge";
    EXPECT_FALSE(LightEdgeAcross(exit, 320, 120, 0, 1)) << "no edge above the dialog";
    const uint8_t* button = exit.At(152, 312);
    EXPECT_GT(button[1], exit.At(140, 287)[1] + 10) << "a button lighter than the panel";
}

// How many pixels of a band of the picture (fractions of its size) pass a test.
template <class Test>
int CountIn(const InGamePicture& p, float left, float top, float right, float bottom, Test test) {
    int n = 0;
    for (int y = int(top * p.image.height); y < int(bottom * p.image.height); ++y)
        for (int x = int(left * p.image.width); x < int(right * p.image.width); ++x)
            n += test(p.At(x, y)) ? 1 : 0;
    return n;
}
bool IsMessageBlue(const uint8_t* p) {  // the message lines' colour, 58 210 254
    return p[2] > 190 && p[1] > 150 && p[0] < 130;
}
bool IsVoteGold(const uint8_t* p) {  // the vote box's title and border
    return p[0] > 120 && p[1] > 110 && p[2] < p[0] - 20;
}

// The last traced place of a hunter (by player name) in a program's log.
bool LastPlaceOf(CGameProcess& game, const std::string& name, float* x, float* z, bool* standing) {
    const std::string key = "\"" + name + "\" at ";
    bool found = false;
    for (const std::string& line : game.LogLines()) {
        if (line.rfind("[trace] Hunter(", 0) != 0)
            continue;
        const size_t at = line.find(key);
        if (at == std::string::npos)
            continue;
        char state[16] = {};
        float heading = 0.0f;
        if (std::sscanf(line.c_str() + at + key.size(), "%f, %f m, heading %f, %15[a-z]", x, z,
                        &heading, state) == 4) {
            *standing = std::string(state) == "standing";
            found = true;
        }
    }
    return found;
}
// A host and a client: chat typed on the host reaches the client's log and its
// screen's message lines, F1 shows the host the players list over his hunt, and a
// vote called with the exit dialog's vote button reaches the client and shows in
// its vote box.
// The frame the ride-in sets the hunter down: the match's frame ends the intro
// before the frame's keys come, so the keys of that frame find it over. The
// first story pins that frame (seed 115, steps of 0.02 s): F5 starts a
// recording only once the intro is over, and of F5 at 5.73 s and again at
// 5.75 s it is the second that starts it (had the first, the second would ask
// for the recording's name). In the second story Escape comes in that frame,
// and again two frames later: the first ends the intro (he is set down
// already: nothing more happens, no "Leave the hunt?" over him), only the
// second opens the exit dialog, over a hunter on his feet.
TEST(InGameScenario, EscapeInTheFrameTheRideInSetsTheHunterDownEndsTheIntro) {
    const auto hunt = [](const std::vector<std::pair<double, std::string>>& keys) {
        auto program = std::make_unique<scenario::Program>();
        network_play::RemoveAnimalGroups(program->base);
        std::vector<std::pair<double, std::string>> lines = {{0, "line /MatchSingle -Season:Rut"},
                                                             {0.51, "line /InitGame"},
                                                             {1.01, "line /EnterGame"},
                                                             {7.0, "line /Quit"}};
        lines.insert(lines.end(), keys.begin(), keys.end());
        program->base.WriteFile("ride-in.txt", scenario::TimedScript(lines));
        CGameProcess& g =
            program->Start({"-Seed:115", "-FrameStep:0.02", "-InputScript:ride-in.txt"});
        EXPECT_TRUE(g.WaitForExit().ExitedWith(0)) << g.Report();
        return program;
    };
    const std::string traced = "[trace] Hunter(";
    const auto onFoot = [](const std::string& line) {
        return line.rfind("[trace] Hunter(", 0) == 0 && line.find(", on foot") != std::string::npos;
    };
    const std::string exitOpened = "[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\"";

    // 5.75 s is the frame he is set down.
    const auto pinned = hunt({{5.73, "press F5"}, {5.75, "press F5"}});
    size_t at = 0;
    ASSERT_TRUE(Shows(*pinned->game, {">>> Entered the game."}, &at));
    std::vector<std::string> lines = pinned->game->LogLines();
    const auto down = std::find_if(lines.begin() + at, lines.end(), onFoot);
    ASSERT_NE(down, lines.end()) << pinned->game->Report();
    const auto recording =
        std::find(down, lines.end(), ">>> Recording game to \"Rec\\noname.tmp.rec\"...");
    ASSERT_NE(recording, lines.end()) << "F5 at 5.75 s came before the set-down\n"
                                      << pinned->game->Report();
    for (const std::string& line : lines)
        ASSERT_EQ(line.find("[ui] opened dialog"), std::string::npos)
            << "F5 at 5.73 s came after the set-down: " << line;

    const auto escaped = hunt({{5.75, "press ESCAPE"}, {5.79, "press ESCAPE"}});
    lines = escaped->game->LogLines();
    const auto opened = std::find(lines.begin(), lines.end(), exitOpened);
    ASSERT_NE(opened, lines.end()) << "the later Escape opens it\n" << escaped->game->Report();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("[ui] opened dialog", 0) == 0 ||
                                       line.rfind("[ui] closed dialog", 0) == 0;
                            }),
              1)
        << "Escape in the frame he was set down opened the exit dialog, the later one closed "
           "it\n"
        << escaped->game->Report();
    // Over a hunter on his feet: his last place traced before it is on foot.
    const auto last =
        std::find_if(std::make_reverse_iterator(opened), lines.rend(),
                     [&](const std::string& line) { return line.rfind(traced, 0) == 0; });
    ASSERT_NE(last, lines.rend());
    EXPECT_TRUE(onFoot(*last)) << *last;
}

TEST(InGameScenario, HostAndClientChatPlayersListAndVote) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    // Buttons at their script places on the host's 640 x 480 picture (the low
    // settings): the exit dialog's vote button and the call-vote screen's send
    // button.
    host.base.WriteFile("host.txt",
                        "0 wait chat\n"
                        "0.1 press T\n"
                        // Typed once the chat input is open: keys that come in
                        // the frame that opens it may reach the game first.
                        "0.1 wait chat open\n"
                        "0.1 text morning, the bucks are by the creek\n"
                        "0.4 press ENTER\n"
                        "0.8 press F1\n"
                        "1.4 press F10\n"
                        // Held in the frame of the screenshot, before its log line:
                        // the line the test types then is the wait's, not a chat line.
                        "1.4 wait vote\n"
                        "2.0 press F1\n"
                        "2.5 press ESCAPE\n"
                        // Each click once its dialog is open (a slow frame could
                        // take a key and the click after it together).
                        "2.5 wait exit open\n"
                        "3.0 move 231 322\n"
                        "3.1 press MOUSE_LEFT\n"
                        "3.1 wait vote open\n"
                        "3.6 press F10\n"
                        "4.0 move 253 412\n"
                        "4.1 press MOUSE_LEFT\n");
    // The client walks backwards until the test stops him; then his screen (its
    // interface, drawn over black) once the chat line came, and once the vote did.
    client.base.WriteFile("client.txt",
                          "0 wait back\n"
                          "0 down S\n"
                          "0 wait halt\n"
                          "0 up S\n"
                          "0 wait chat seen\n"
                          "0.1 press F10\n"
                          "0.1 wait vote seen\n"
                          "0.2 press F10\n");
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(2);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    std::vector<std::string> options = scenario::HostOptions(port);
    // The client's hunter starts a few metres from the host's, where his start
    // point's random shake puts him: the numbers the client drew before it
    // depend on its frames' timing, so he may stand anywhere near, in the host's
    // view or not. He walks back until he stands behind the host before the
    // host's picture is taken, and the match has no horses (a rider leaves his
    // where he got off): nothing of his stands in the host's view.
    // The host keeps the clock, as the client does: the client follows the
    // host's match, and a stepped host (whose undrawn frames cost next to
    // nothing) runs it many times faster than the client's clock.
    options.insert(options.end(), {"-InputScript:host.txt", "-Render",
                                   "-Cfg:Low", "-Seed:115"});
    CGameProcess& h = host.Start(options, process);
    h.WriteLine(
        "/MatchHost -Publish_in_Listwell:false -Disabled_Items:horse,atv\n/InitGame\n/EnterGame");
    size_t hostAt = 0;
    ASSERT_TRUE(Shows(h, {">>> Multi-player match started.", ">>> Entered the game."}, &hostAt));

    CGameProcess& c =
        client.Start({"-Connect:" + scenario::Address(port), "-InputScript:client.txt", "-Seed:3"});
    size_t clientAt = 0;
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt));
    // Behind the host, where the host's own trace puts him (the host looks
    // north), standing.
    float hx = 0, hz = 0, cx = 0, cz = 0;
    bool hostStands = false, stands = false;
    ASSERT_TRUE(LastPlaceOf(h, "Player", &hx, &hz, &hostStands)) << h.Report();
    c.WriteLine("back");
    ASSERT_TRUE(h.WaitUntil([&] {
        return (LastPlaceOf(h, "Player(1)", &cx, &cz, &stands) && cz < hz - 4.0f) || h.HasEnded() ||
               c.HasEnded();
    })) << h.Report();
    c.WriteLine("halt");
    ASSERT_TRUE(h.WaitUntil([&] {
        return (LastPlaceOf(h, "Player(1)", &cx, &cz, &stands) && stands) || h.HasEnded();
    })) << h.Report();
    ASSERT_LT(cz, hz - 4.0f) << h.Report();

    h.WriteLine("chat");
    ASSERT_TRUE(Shows(h, {"[ui] opened chat input \"IDC_TEXTINPUT_QR_INGAME_CHAT\""}, &hostAt));
    h.WriteLine("chat open");
    auto untraced = [](CGameProcess& g) {
        std::string text;
        for (const std::string& line : g.LogLines())
            if (line.rfind("[trace]", 0) != 0)
                text += line + "\n";
        return text;
    };
    ASSERT_TRUE(Shows(c, {"Player: morning, the bucks are by the creek"}, &clientAt))
        << "HOST\n" << untraced(h) << "CLIENT\n" << untraced(c);
    c.WriteLine("chat seen");
    ASSERT_TRUE(Shows(c, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}, &clientAt));
    // The chat line is logged when the host's chat command runs, after the frame's
    // keys: a slow frame that takes the Enter and the F1 together logs the list
    // first.
    size_t chatAt = hostAt;
    ASSERT_TRUE(Shows(h, {"Player: morning, the bucks are by the creek"}, &chatAt));
    ASSERT_TRUE(Shows(h,
                      {"[ui] opened players list \"IDD_QR_INGAME_PLAYERS_LIST\"",
                       "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."},
                      &hostAt));
    h.WriteLine("vote");
    ASSERT_TRUE(Shows(h,
                      {"[ui] closed players list \"IDD_QR_INGAME_PLAYERS_LIST\"",
                       "[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT_MULTI\""},
                      &hostAt))
        << "HOST\n" << untraced(h);
    h.WriteLine("exit open");
    ASSERT_TRUE(Shows(h, {"[ui] opened dialog \"IDD_QR_INGAME_CALLVOTE\""}, &hostAt))
        << "HOST\n" << untraced(h);
    h.WriteLine("vote open");
    ASSERT_TRUE(Shows(h,
                      {"Screenshot \"Screenshots\\QRWONE-002.jpg\" saved.",
                       "[ui] closed dialog \"IDD_QR_INGAME_CALLVOTE\""},
                      &hostAt))
        << "HOST\n" << untraced(h);
    ASSERT_TRUE(Shows(c, {"*** Player \"Player\" called a vote: finish"}, &clientAt))
        << "CLIENT\n" << untraced(c);
    c.WriteLine("vote seen");
    ASSERT_TRUE(Shows(c, {"Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."}, &clientAt));

    // The players list: its panel over the hunt, one row a player.
    const InGamePicture list = ReadInGamePicture(host.base, "QRWONE-001.jpg");
    ASSERT_EQ(list.image.width, 640);
    EXPECT_TRUE(IsDialogFrame(list.At(83, 192))) << "the list's panel";
    const uint8_t* row0 = list.At(243, 150);
    const uint8_t* row1 = list.At(243, 171);
    EXPECT_GT(row0[1], row1[1] + 10) << "the even row lighter than the odd";
    // Below the list the hunt shows again. The panel's light bottom border, drawn
    // over whatever stands in the field, runs across the picture at 0.54 of its
    // height (row 259): the panel reaches no lower.
    for (int x = 90; x < 560; x += 40)
        EXPECT_TRUE(LightEdgeAcross(list, x, 259, 0, 1)) << "the list's bottom edge at " << x;
    // Under it the hunt is drawn: row 384, the ground some 5 m ahead, holds the
    // field and the host's own rifle and arm (nothing else stands near in front
    // of him), never the empty black of a view left undrawn.
    const int lit = list.Count(0, 384, 640, 385, [](const uint8_t* p) {
        return std::max({p[0], p[1], p[2]}) > 15;
    });
    EXPECT_GT(lit, 320) << "the hunt below the list: " << lit << " of 640 pixels lit";
    // The host sees through his hunter's eyes: sky above the list, not the
    // ground's underside of a camera left at the level's origin.
    for (int x : {200, 320, 440}) EXPECT_FALSE(IsMapGrass(list.At(x, 12))) << "the sky at " << x;

    // The client's screen: the host's line in the message lines' place (their
    // first line, left of the middle), no vote box yet; then the vote box.
    const InGamePicture chat = ReadInGamePicture(client.base, "QRWONE-001.jpg");
    const InGamePicture vote = ReadInGamePicture(client.base, "QRWONE-002.jpg");
    EXPECT_GT(CountIn(chat, 0.02f, 0.6f, 0.62f, 0.63f, IsMessageBlue), 100) << "the chat line";
    EXPECT_EQ(CountIn(chat, 0.62f, 0.6f, 1.0f, 0.63f, IsMessageBlue), 0) << "nothing right of it";
    EXPECT_LT(CountIn(chat, 0.015f, 0.3f, 0.33f, 0.5f, IsVoteGold), 20) << "no vote box before";
    EXPECT_GT(CountIn(vote, 0.015f, 0.3f, 0.33f, 0.5f, IsVoteGold), 200) << "the vote box";
    EXPECT_LT(CountIn(vote, 0.4f, 0.3f, 0.72f, 0.5f, IsVoteGold), 20) << "only at its place";

    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

// A name tag's text (0 255 0, small and outlined in black: the picture's
// compression leaves it a darker green, still far greener than grass or leaves).
bool IsTagGreen(const uint8_t* p) {
    return p[1] > 70 && p[1] > p[0] + 60 && p[1] > p[2] + 60;
}

// Name tags: the host sees the client's name above his hunter while he stands
// ahead, and nowhere (not mirrored either) once he stands behind the host.
TEST(InGameScenario, ANameTagShowsAboveAPlayerAheadAndNotBehind) {
    constexpr float kOnTheLine = 2.0f;  // metres to the side of the host's line
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program host;
    scenario::Program client;
    host.base.WriteFile("host.txt",
                        "0 wait ahead\n"
                        "0 press F10\n"
                        "0 wait behind\n"
                        "0 press F10\n");
    // The client walks forwards, stops, steps left or right onto the line the
    // host looks along (either step may end at once), walks backwards past the
    // host, stops; each wait is held in the frame of the step before it, so the
    // test's next line always finds it waiting.
    client.base.WriteFile("client.txt",
                          "0 wait forwards\n"
                          "0 down W\n"
                          "0 wait stop\n"
                          "0 up W\n"
                          "0 wait left\n"
                          "0 down A\n"
                          "0 wait stopleft\n"
                          "0 up A\n"
                          "0 wait right\n"
                          "0 down D\n"
                          "0 wait stopright\n"
                          "0 up D\n"
                          "0 wait backwards\n"
                          "0 down S\n"
                          "0 wait stop\n"
                          "0 up S\n");
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(3);
    process.environment = {{"LP_NUM_THREADS", "2"}};
    std::vector<std::string> options = scenario::HostOptions(port);
    // Both hunters start where their seeds put them, a couple of metres apart
    // (unseeded, one could start 20 m to the side and have to walk 40 m ahead
    // before the host's view took him in: minutes on a loaded machine). The host
    // keeps the clock, as the client does: a stepped host (whose undrawn frames
    // cost next to nothing) would run the match, and end it at its time limit,
    // many times faster than the client walks.
    options.insert(options.end(), {"-InputScript:host.txt", "-Render", "-Cfg:Low", "-Seed:115"});
    CGameProcess& h = host.Start(options, process);
    h.WriteLine("/MatchHost -Publish_in_Listwell:false\n/InitGame\n/EnterGame");
    size_t hostAt = 0;
    ASSERT_TRUE(Shows(h, {">>> Multi-player match started.", ">>> Entered the game."}, &hostAt));
    CGameProcess& c = client.Start(
        {"-Connect:" + scenario::Address(port), "-InputScript:client.txt", "-Seed:1"}, process);
    size_t clientAt = 0;
    ASSERT_TRUE(scenario::JoinsAndEnters(c, &clientAt, h, &hostAt));

    float hx = 0, hz = 0, x = 0, z = 0;
    bool hostStands = false, stands = false;
    ASSERT_TRUE(LastPlaceOf(h, "Player", &hx, &hz, &hostStands)) << h.Report();
    // The client's hunter on the host, where the host's own trace puts him:
    // ahead is north of the host, the way the host looks, and within his view
    // (each program starts its hunter up to 6 m either side of the start point,
    // so the client may have to walk on until the host's view takes him in).
    const auto clientOnHost = [&](bool ahead) {
        return h.WaitUntil([&] {
            const bool there =
                LastPlaceOf(h, "Player(1)", &x, &z, &stands) &&
                (ahead ? z > hz + 4.0f && std::fabs(x - hx) < 0.5f * (z - hz) : z < hz - 4.0f);
            return there || h.HasEnded() || c.HasEnded();
        });
    };
    c.WriteLine("forwards");
    ASSERT_TRUE(clientOnHost(true)) << h.Report();
    c.WriteLine("stop");
    const auto standsStill = [&] {
        return h.WaitUntil([&] {
            return (LastPlaceOf(h, "Player(1)", &x, &z, &stands) && stands) || h.HasEnded();
        });
    };
    ASSERT_TRUE(standsStill());
    // He started up to several metres to the side and may stand well off the
    // host's line, where a shooting target can stand between them and hide his
    // tag: he steps sideways (left is towards -x) until he is within a couple of
    // metres of it.
    const auto stepsOnto = [&](const char* go, const char* stop, float side) {
        c.WriteLine(go);
        if (side * (x - hx) > kOnTheLine) {
            ASSERT_TRUE(h.WaitUntil([&] {
                return (LastPlaceOf(h, "Player(1)", &x, &z, &stands) &&
                        side * (x - hx) <= kOnTheLine) ||
                       h.HasEnded() || c.HasEnded();
            })) << h.Report();
        }
        c.WriteLine(stop);
    };
    stepsOnto("left", "stopleft", 1.0f);
    stepsOnto("right", "stopright", -1.0f);
    ASSERT_TRUE(standsStill());
    const float aheadX = x, aheadZ = z;
    h.WriteLine("ahead");
    ASSERT_TRUE(Shows(h, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}, &hostAt));
    c.WriteLine("backwards");
    ASSERT_TRUE(clientOnHost(false)) << h.Report();
    c.WriteLine("stop");
    ASSERT_TRUE(standsStill());
    h.WriteLine("behind");
    ASSERT_TRUE(Shows(h, {"Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."}, &hostAt));
    float hx2 = 0, hz2 = 0;
    ASSERT_TRUE(LastPlaceOf(h, "Player", &hx2, &hz2, &hostStands));
    EXPECT_NEAR(hz2, hz, 0.5f) << "the host stayed where he was";

    const InGamePicture ahead = ReadInGamePicture(host.base, "QRWONE-001.jpg");
    const InGamePicture behind = ReadInGamePicture(host.base, "QRWONE-002.jpg");
    EXPECT_GT(CountIn(ahead, 0.0f, 0.0f, 1.0f, 1.0f, IsTagGreen), 10)
        << "the tag ahead; the host at " << hx << ", " << hz << " m, the client at " << aheadX
        << ", " << aheadZ << " m";
    // Large enough to read: "Player(1)" from the parentheses' tops to their feet
    // takes 9 of the 480 rows (at the size the tag once had, 6).
    int top = ahead.image.height, bottom = -1;
    for (int y = 0; y < ahead.image.height; ++y)
        for (int x = 0; x < ahead.image.width; ++x)
            if (IsTagGreen(ahead.At(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(bottom - top + 1, 8) << "the tag's rows " << top << " to " << bottom;
    EXPECT_EQ(CountIn(behind, 0.0f, 0.0f, 1.0f, 1.0f, IsTagGreen), 0) << "no tag behind";

    EXPECT_TRUE(scenario::QuitsNormally(c));
    EXPECT_TRUE(scenario::QuitsNormally(h));
}

// A spectator's start point closes when the console's EnterGame brings the
// hunter in, and the in-game screen stays (no start point again).
TEST(InGameScenario, TheConsolesEnterGameClosesTheStartPoint) {
    scenario::Program hunt;
    hunt.base.WriteFile("enter.txt",
                        "0 line /MatchSingle\n"
                        "0.5 line /InitGame\n"
                        "0.6 line /Spectate\n"
                        "1.5 line /EnterGame\n"
                        "2.5 line /Help\n");
    CGameProcess& g = hunt.Start({"-Seed:7", "-FrameStep:0.05", "-InputScript:enter.txt"});
    size_t at = 0;
    ASSERT_TRUE(Shows(g,
                      {">>> Entered as spectator.",
                       "[ui] opened start point \"IDC_SCREEN_QR_INGAME_START_POINT\"", "/EnterGame",
                       "[ui] closed start point \"IDC_SCREEN_QR_INGAME_START_POINT\"",
                       ">>> Entered the game.", "/Help"},
                      &at));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    int opened = 0, screens = 0;
    for (const std::string& line : g.LogLines()) {
        opened += line == "[ui] opened start point \"IDC_SCREEN_QR_INGAME_START_POINT\"";
        screens += line == "[ui] opened screen \"IDC_SCREEN_QR_INGAME\"";
    }
    // Before the spectator came there was no view: the menu stayed up.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(screens, 1);
}

// The playback bar's speed buttons: a hunt recorded for a few seconds is played
// back, and Slow, Pause (back to normal), Pause (stopped) and Fast are clicked on
// the bar at the low settings' 640 x 480. Each click sets the speed, and the
// playback's own clock moves at it: a fifth of the frames' time while slow, not
// at all while stopped.
TEST(InGameScenario, PlaybackSpeedButtonsChangeThePlaybackSpeed) {
    scenario::Program play;
    play.base.WriteFile("play.txt",
                        "0 line /MatchSingle\n"
                        "0.5 line /InitGame\n"
                        "1.0 line /EnterGame\n"
                        "1.1 line /RecStart speed\n"
                        "5.0 line /RecStop\n"
                        "5.1 line /MatchFinish\n"
                        "5.6 line /Playback speed\n"
                        "6.5 move 352 450\n"  // Slow
                        "6.6 press MOUSE_LEFT\n"
                        "7.5 move 419 450\n"  // Pause: from slow back to normal
                        "7.6 press MOUSE_LEFT\n"
                        "8.1 press MOUSE_LEFT\n"  // Pause: stopped
                        "9.0 move 486 450\n"      // Fast
                        "9.1 press MOUSE_LEFT\n");
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(5);
    CGameProcess& g =
        play.Start({"-Seed:7", "-FrameStep:0.05", "-Cfg:Low", "-InputScript:play.txt"}, process);
    size_t at = 0;
    ASSERT_TRUE(Shows(
        g, {">>> Game recording finished.", "*** Started game playback from \"Rec\\speed.rec\"."},
        &at));
    ASSERT_TRUE(g.WaitUntil([&] {
        int speeds = 0;
        for (const std::string& line : g.LogLines())
            speeds += line.rfind("[trace] Playback speed ", 0) == 0;
        return speeds >= 4 || g.HasEnded();
    }));
    std::vector<std::pair<int, float>> changes;
    for (const std::string& line : g.LogLines()) {
        int speed = -1;
        float time = 0.0f;
        if (std::sscanf(line.c_str(), "[trace] Playback speed %d at %f s", &speed, &time) == 2)
            changes.emplace_back(speed, time);
    }
    ASSERT_EQ(changes.size(), 4u) << g.Report();
    EXPECT_EQ(changes[0].first, 1);  // slow
    EXPECT_EQ(changes[1].first, 0);  // normal
    EXPECT_EQ(changes[2].first, 3);  // stopped
    EXPECT_EQ(changes[3].first, 2);  // fast
    // One second of frames while slow is a fifth of a second of the recording
    // (a frame either side); half a second at normal speed is half a second.
    EXPECT_NEAR(changes[1].second - changes[0].second, 0.2f, 0.06f);
    EXPECT_NEAR(changes[2].second - changes[1].second, 0.5f, 0.06f);
    // Stopped, the playback stood still.
    EXPECT_FLOAT_EQ(changes[3].second, changes[2].second);
    EXPECT_TRUE(scenario::QuitsNormally(g));
}

// Wildlife observation: the remote control's next-animal key changes the
// followed animal, and the wandering camera stays above the ground.
TEST(InGameScenario, WildlifeRemoteFollowsTheNextAnimalAboveTheGround) {
    scenario::Program watch;
    watch.base.WriteFile("watch.txt",
                         "0 line /WildlifeMode\n"
                         "3.0 press RIGHT\n"
                         "4.0 press RIGHT\n"
                         "5.0 press LEFT\n"
                         "5.5 line /Quit\n");
    CGameProcess::Options process;
    process.waitLimit = std::chrono::minutes(5);
    CGameProcess& w =
        watch.Start({"-Seed:7", "-FrameStep:0.05", "-InputScript:watch.txt"}, process);
    ASSERT_TRUE(w.WaitForExit().ExitedWith(0)) << w.Report();
    std::vector<std::string> targets;
    int cameras = 0;
    for (const std::string& line : w.LogLines()) {
        if (line.rfind("[trace] Observation target ", 0) == 0)
            targets.push_back(line.substr(27));
        float cx = 0, cy = 0, cz = 0, above = 0;
        if (std::sscanf(line.c_str(), "[trace] Observation camera at %f %f %f, %f above", &cx, &cy,
                        &cz, &above) == 4) {
            ++cameras;
            EXPECT_GE(above, 1.5f - 0.01f) << line;
        }
    }
    EXPECT_GE(cameras, 4) << w.Report();
    // The targets picked at the start, then one for each key: next, next, back
    // (a key puts the camera's own next pick at least 6 s off).
    ASSERT_GE(targets.size(), 4u) << w.Report();
    const size_t n = targets.size();
    EXPECT_NE(targets[n - 3], targets[n - 4]);
    EXPECT_NE(targets[n - 2], targets[n - 3]);
    EXPECT_EQ(targets[n - 1], targets[n - 3]);
}

}  // namespace
