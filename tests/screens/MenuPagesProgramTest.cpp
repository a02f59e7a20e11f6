// The join, recorded hunts and settings pages in the real program, headless at
// 800 x 600 (the Medium preset) with a fixed frame step, driven by input scripts
// whose parts start when the log shows the interface ready for them. Clicks go
// to the pixels the scripts' layouts give the buttons and rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "engine/core/Disk.h"
#include "engine/gfx/detail/Image.h"
#include "match/RecordingFile.h"
#include "profile/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/MasterServerFixture.h"
#include "tests/scenarios/Scenario.h"
#include "tests/serverlist/SlTestKit.h"

#ifdef QR_GAME_EXECUTABLE

namespace {

using scenario::Shows;

// The menu's page buttons and the pages' controls at 800 x 600.
constexpr const char* kClickMenuJoin = "move 168 349";
constexpr const char* kClickMenuPlayback = "move 168 448";
constexpr const char* kClickMenuSettings = "move 168 487";
constexpr const char* kClickJoinSearchAgain = "move 408 541";

// A timed script whose parts each start with a wait for the test's word "goN";
// the script's clock stands still while it waits, so the times run on.
struct MenuScript {
    std::string text;
    double t = 0.0;
    int parts = 0;
    MenuScript& Part(const std::vector<std::string>& lines) {
        char line[64];
        std::snprintf(line, sizeof line, "%.2f wait go%d\n", t, ++parts);
        text += line;
        for (const std::string& event : lines) {
            t += 0.2;
            std::snprintf(line, sizeof line, "%.2f ", t);
            text += line + event + "\n";
        }
        return *this;
    }
};
// A left click at the mouse position.
std::vector<std::string> ClickAt(const std::string& move) {
    return {move, "down MOUSE_LEFT", "up MOUSE_LEFT"};
}

struct MenuRun {
    scenario::Program program;
    CGameProcess* game = nullptr;
    size_t at = 0;

    void Start(const std::string& script, std::vector<std::string> options = {},
               CGameProcess::Options process = {}) {
        program.base.WriteFile("menu.txt", script);
        options.insert(options.end(), {"-FrameStep:0.02", "-Cfg:Medium", "-InputScript:menu.txt"});
        game = &program.Start(options, process);
    }
    // The menu takes clicks once the splash has gone.
    ::testing::AssertionResult MenuUp() {
        return Shows(*game, {"[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""}, &at);
    }
    void Go(int n) { game->WriteLine("go" + std::to_string(n)); }
    ::testing::AssertionResult Sees(const std::vector<std::string>& lines) {
        return Shows(*game, lines, &at);
    }
    // The first log line from `at` on containing text.
    ::testing::AssertionResult SeesPart(const std::string& text) {
        bool found = false;
        game->WaitUntil([&] {
            const std::vector<std::string> lines = game->LogLines();
            for (size_t i = at; i < lines.size(); ++i)
                if (lines[i].find(text) != std::string::npos) {
                    at = i;
                    found = true;
                    return true;
                }
            return game->HasEnded();
        });
        if (found)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no line with \"" << text << "\"\n"
                                             << game->Report();
    }
    // The first log line from `at` on containing any of the texts; `wait` is how
    // the test waits (the program's own bounded wait unless it pumps a fixture).
    ::testing::AssertionResult SeesAny(
        const std::vector<std::string>& texts,
        const std::function<bool(const std::function<bool()>&)>& wait = {}) {
        bool found = false;
        const std::function<bool()> done = [&] {
            const std::vector<std::string> lines = game->LogLines();
            for (size_t i = at; i < lines.size(); ++i)
                for (const std::string& text : texts)
                    if (lines[i].find(text) != std::string::npos) {
                        at = i;
                        found = true;
                        return true;
                    }
            return game->HasEnded();
        };
        if (wait)
            wait(done);
        else
            game->WaitUntil(done);
        if (found)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no line with \"" << texts.front() << "\"\n"
                                             << game->Report();
    }
    bool LogHas(const std::string& text) const {
        for (const std::string& line : game->LogLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    CImage Screenshot(int n) {
        char name[64];
        std::snprintf(name, sizeof name, "Screenshots/QRWONE-%03d.jpg", n);
        const std::string bytes = program.base.ReadFile(name);
        CImage image;
        EXPECT_TRUE(
            DecodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image))
            << name;
        return image;
    }
};

const uint8_t* PixelAt(const CImage& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                        static_cast<size_t>(x)) *
                       4];
}

// ---- the join page

// The light letter pixels in a cell of the join page's list (82 x 22 pixels
// from its top-left corner) on the dark list.
int LetterPixels(const CImage& shot, int left, int top) {
    int n = 0;
    for (int x = left; x < left + 82; ++x)
        for (int y = top; y < top + 22; ++y) {
            const uint8_t* p = PixelAt(shot, x, y);
            n += p[0] > 180 && p[1] > 160;
        }
    return n;
}

// The client lobby's page was asked for (its page, or the line that it is not
// part of the program yet).
const std::vector<std::string> kClientLobby = {"IDC_SCREEN_QR_CLIENTCHATINFO",
                                               "QR_ClientChatInfo.sss"};

TEST(MenuPagesProgram, ALanServerIsARowAndJoiningItAsksForItsPassword) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program server;
    std::vector<std::string> options = scenario::HostOptions(port);
    options.insert(options.end(),
                   {"-Dedicated_Server:TRUE", "-Password:secret", "-Server_Name:Oak_Ridge"});
    CGameProcess& s = server.Start(options);
    size_t screen = 0;
    ASSERT_TRUE(Shows(s, {">>> Multi-player match started - dedicated server."}, &screen,
                      scenario::From::Screen));

    // A player searching the local network (the search sent to the server's
    // port on 127.0.0.1): the row, a double-click on it, the password box.
    MenuRun lan;
    MenuScript script;
    script.Part(ClickAt(kClickMenuJoin));
    script.Part({"move 402 181", "down MOUSE_LEFT", "up MOUSE_LEFT"});
    script.Part({"move 410 280", "press F10", "press MOUSE_LEFT", "press MOUSE_LEFT"});
    script.Part({"text secret", "press ENTER"});
    CGameProcess::Options process;
    process.environment = {{"QR_LAN_SEARCH_TARGET", scenario::Address(port)}};
    lan.Start(script.text, {}, process);
    ASSERT_TRUE(lan.MenuUp());
    lan.Go(1);
    ASSERT_TRUE(lan.Sees({"[ui] opened page \"IDC_SCREEN_QR_JOIN\""}));
    lan.Go(2);
    ASSERT_TRUE(
        lan.Sees({">>> Searching network at LAN...",
                  ">>> Found server: \"Oak_Ridge\" at \"" + scenario::Address(port) + "\""}));
    lan.Go(3);
    ASSERT_TRUE(lan.Sees({"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                          "[ui] opened box \"IDC_SCREEN_QR_JOIN_PASSWORD\""}));
    EXPECT_FALSE(lan.LogHas(">>> Connection established."));
    lan.Go(4);
    ASSERT_TRUE(lan.Sees(
        {"[ui] closed box \"IDC_SCREEN_QR_JOIN_PASSWORD\"", ">>> Connection established."}));
    ASSERT_TRUE(lan.SeesAny(kClientLobby));
    // The row: the server's name in the first column of row 0, nothing in row 2.
    const CImage shot = lan.Screenshot(1);
    ASSERT_EQ(shot.width, 800);
    EXPECT_GT(LetterPixels(shot, 338, 270), 20);
    EXPECT_EQ(LetterPixels(shot, 338, 324), 0);
    EXPECT_TRUE(scenario::QuitsNormally(*lan.game));

    // A player typing the server's address: a row too; the wrong password ends
    // the match with its box.
    MenuRun typed;
    MenuScript byAddress;
    byAddress.Part(ClickAt(kClickMenuJoin));
    byAddress.Part({"move 690 181", "down MOUSE_LEFT", "up MOUSE_LEFT"});
    byAddress.Part({"text " + scenario::Address(port), "press ENTER"});
    byAddress.Part({"move 410 280", "down MOUSE_LEFT", "up MOUSE_LEFT", "move 684 541",
                    "down MOUSE_LEFT", "up MOUSE_LEFT"});
    byAddress.Part({"text guess", "press ENTER"});
    typed.Start(byAddress.text);
    ASSERT_TRUE(typed.MenuUp());
    typed.Go(1);
    ASSERT_TRUE(typed.Sees({"[ui] opened page \"IDC_SCREEN_QR_JOIN\""}));
    typed.Go(2);
    ASSERT_TRUE(typed.Sees({"[ui] opened box \"IDC_SCREEN_QR_JOIN_TYPED_ADDRESS\""}));
    typed.Go(3);
    ASSERT_TRUE(
        typed.Sees({">>> Searching network at \"" + scenario::Address(port) + "\"...",
                    ">>> Found server: \"Oak_Ridge\" at \"" + scenario::Address(port) + "\""}));
    typed.Go(4);
    ASSERT_TRUE(typed.Sees({"[ui] opened box \"IDC_SCREEN_QR_JOIN_PASSWORD\""}));
    typed.Go(5);
    ASSERT_TRUE(typed.Sees({"*** Match ended: Wrong password."}));
    EXPECT_TRUE(scenario::QuitsNormally(*typed.game));
    s.WriteLine("QUIT");
    EXPECT_TRUE(s.WaitForExit().ExitedWith(0)) << s.Report();
}

TEST(MenuPagesProgram, TheInternetListShowsTheServersOfTheMasterServer) {
    CMasterServerFixture master(sl_test::FixtureNames());
    ASSERT_TRUE(master.IsOpen());
    const auto pumped = [&](const std::function<bool()>& done) { return master.PumpUntil(done); };
    scenario::Program server;
    server.base.WriteFile("hosts.txt", master.HostsText());
    const int port = FreeUdpPort();
    server.game = std::make_unique<CGameProcess>(
        server.base.Path(),
        std::vector<std::string>{"-Dedicated_Server:TRUE", "-Server_Name:Fixture_Camp",
                                 "-NetworkPort:" + std::to_string(port), "-TerminalInput:1"});
    ASSERT_TRUE(master.PumpUntil([&] {
        for (const Reporter& r : master.Heartbeats().Reporters())
            if (r.verified && !r.exited)
                return true;
        return server.game->HasEnded();
    })) << server.game->Report();

    // The join page opens in the internet mode a new profile keeps and searches.
    // A search queries each listed server once and drops it when no answer comes
    // in time (frames of the stepped clock, while a loaded machine may keep the
    // server from answering); the list then says no servers were found and the
    // player searches again ("Search again"), as often as it takes. Each part
    // after the first is a screenshot, then a search again if the test asks for
    // it; the script holds more of them than any run needs.
    MenuRun player;
    player.program.base.WriteFile("hosts.txt", master.HostsText());
    MenuScript script;
    script.Part(ClickAt(kClickMenuJoin));
    constexpr int kSearches = 100;
    for (int i = 0; i < kSearches; ++i) {
        script.Part({"move 10 10", "press F10"});
        script.Part(ClickAt(kClickJoinSearchAgain));
    }
    player.Start(script.text);
    ASSERT_TRUE(player.SeesAny({"[ui] closed splash"}, pumped));
    player.Go(1);
    ASSERT_TRUE(player.SeesAny({">>> Searching games at Listwell..."}, pumped));
    const std::string found = ">>> Found server: \"Fixture_Camp\" at \"127.0.0.1\"";
    int searches = 1;
    for (;;) {
        ASSERT_TRUE(player.SeesAny({found, "[ui] listed no servers"}, pumped));
        if (player.game->LogLines()[player.at].find(found) != std::string::npos)
            break;
        ASSERT_LT(searches, kSearches) << player.game->Report();
        player.Go(2 * searches);
        ASSERT_TRUE(player.SeesAny({"Screenshot \"Screenshots\\"}, pumped));
        player.Go(2 * searches + 1);
        ++searches;
        ASSERT_TRUE(player.SeesAny({">>> Searching games at Listwell..."}, pumped));
    }
    player.Go(2 * searches);
    char saved[64];
    std::snprintf(saved, sizeof saved, "Screenshot \"Screenshots\\QRWONE-%03d.jpg\" saved.",
                  searches);
    ASSERT_TRUE(player.SeesAny({saved}, pumped));
    // The row of the list, under the title of the internet list.
    const CImage shot = player.Screenshot(searches);
    ASSERT_EQ(shot.width, 800);
    EXPECT_GT(LetterPixels(shot, 338, 270), 20);
    EXPECT_EQ(LetterPixels(shot, 338, 297), 0);
    player.game->WriteLine("/Quit");
    EXPECT_TRUE(master.PumpUntil([&] { return player.game->HasEnded(); }));
    server.game->WriteLine("QUIT");
    EXPECT_TRUE(master.PumpUntil([&] { return server.game->HasEnded(); }));
}

// ---- the recorded hunts page

// The frames a recording's stream holds so far.
int StreamFrames(const std::string& stream) {
    const std::string tag = std::string("\x03") + "FRM";
    int frames = 0;
    for (size_t at = stream.find(tag); at != std::string::npos; at = stream.find(tag, at + 4))
        ++frames;
    return frames;
}

TEST(MenuPagesProgram, RecordedHuntsAreListedRenamedKeptAndWatched) {
    MenuRun run;
    // A hand-made recording beside the one recorded below, and a corrupt file.
    std::vector<uint8_t> file;
    AppendRecordingPreamble(file, "Quarrow", "1.0");
    AppendRecordingBlocksEnd(file);
    RecordingHeader header;
    header.length = 59.9f;
    header.levelName = "Kansas";
    header.playerName = "Ann";
    AppendRecordingSummary(file, header);
    run.program.base.WriteFile("Game/Rec/Morning.rec", std::string(file.begin(), file.end()));
    run.program.base.WriteFile("Game/Rec/Broken.rec", "no recording at all");

    MenuScript script;
    script.Part(ClickAt(kClickMenuPlayback));
    // Row 0 ("creek": the rows in name order without regard to case) renamed to
    // the other recording's name: refused.
    script.Part({"move 402 541", "down MOUSE_LEFT", "up MOUSE_LEFT", "press BACKSPACE",
                 "press BACKSPACE", "press BACKSPACE", "press BACKSPACE", "press BACKSPACE",
                 "press BACKSPACE", "press BACKSPACE", "text Morning", "press ENTER"});
    // The error box closes; Delete with the question's script gone.
    script.Part(
        {"press ENTER", "move 400 244", "down MOUSE_LEFT", "up MOUSE_LEFT", "press DELETE"});
    // A double-click on row 0 plays it back.
    script.Part({"move 400 244", "press MOUSE_LEFT", "press MOUSE_LEFT"});
    run.Start(script.text);
    CGameProcess& g = *run.game;
    ASSERT_TRUE(run.MenuUp());
    g.WriteLine("/MatchSingle\n/InitGame\n/EnterGame\n/RecStart creek");
    ASSERT_TRUE(run.Sees({">>> Entered the game.", ">>> Recording game to \"Rec\\creek.rec\"..."}));
    ASSERT_TRUE(g.WaitUntil([&] {
        return StreamFrames(run.program.base.ReadFile("Game/Rec/creek.rec.temp_rec")) >= 20 ||
               g.HasEnded();
    })) << g.Report();
    g.WriteLine("/RecStop\n/MatchFinish");
    ASSERT_TRUE(run.Sees({">>> Game recording finished.", ">>> Match finished."}));
    ASSERT_TRUE(run.SeesAny({"[ui] opened screen \"IDC_SCREEN_QR_MAIN\""}));
    const std::string creek = run.program.base.ReadFile("Game/Rec/creek.rec");
    const std::string morning = run.program.base.ReadFile("Game/Rec/Morning.rec");

    run.Go(1);
    ASSERT_TRUE(run.Sees({"[ui] opened page \"IDC_SCREEN_QR_PLAYBACK\""}));
    run.Go(2);
    ASSERT_TRUE(run.Sees({"[ui] opened box \"IDC_SCREEN_QR_MOVIES_RENAME\"",
                          "[ui] opened message box \"IDC_SCREEN_QR_MSGBOX\""}));
    EXPECT_EQ(run.program.base.ReadFile("Game/Rec/creek.rec"), creek);
    EXPECT_EQ(run.program.base.ReadFile("Game/Rec/Morning.rec"), morning);

    // Without the question's script nothing is deleted.
    std::remove(
        run.program.base.HostPath("Game/Data/Interface/Screens/English/QR_DeletePlayback.sss")
            .c_str());
    run.Go(3);
    ASSERT_TRUE(run.Sees({"Could not load playback deletion confirmation screen"}));
    EXPECT_TRUE(run.program.base.Exists("Game/Rec/Morning.rec"));
    EXPECT_TRUE(run.program.base.Exists("Game/Rec/creek.rec"));

    // Watched to its end, the list comes back.
    run.Go(4);
    ASSERT_TRUE(run.Sees({"*** Started game playback from \"Rec\\creek.rec\".",
                          "*** Match ended: End of playback.",
                          "[ui] opened page \"IDC_SCREEN_QR_PLAYBACK\""}));
    EXPECT_TRUE(scenario::QuitsNormally(g));
    EXPECT_TRUE(run.program.base.Exists("Game/Rec/Broken.rec"));
}

// ---- settings

TEST(MenuPagesProgram, SettingsAskToApplyTheVolumeActsAndTheFileKeepsTheValues) {
    MenuRun run;
    MenuScript script;
    script.Part(ClickAt(kClickMenuSettings));
    // The video page: the texture detail's choice (row 1 of the first list)
    // goes one step up, then the sound tab asks the question; F10 shows it.
    script.Part({"move 544 181", "down MOUSE_LEFT", "up MOUSE_LEFT"});
    script.Part({"move 504 245", "down MOUSE_LEFT", "up MOUSE_LEFT", "move 688 181",
                 "down MOUSE_LEFT", "up MOUSE_LEFT", "move 10 10", "press F10"});
    // Apply and go on (the question's first button).
    script.Part({"move 244 357", "down MOUSE_LEFT", "up MOUSE_LEFT"});
    // The interface volume (row 5 of the sound page) dragged to its left end.
    // Then the controls tab.
    script.Part({"move 470 345", "down MOUSE_LEFT", "move 469 345", "move 468 345", "up MOUSE_LEFT",
                 "move 400 181", "down MOUSE_LEFT", "up MOUSE_LEFT"});
    // The controls page: a double-click on Move Forward's first key, F1 (refused),
    // then S, the key of Move Backward.
    script.Part({"move 468 217", "press MOUSE_LEFT", "press MOUSE_LEFT", "press F1", "press S",
                 "move 10 10", "press F10"});
    run.Start(script.text);
    ASSERT_TRUE(run.MenuUp());
    run.Go(1);
    ASSERT_TRUE(run.Sees({"[ui] opened page \"IDC_SCREEN_QR_SETTINGS_CONTROLS\""}));
    run.Go(2);
    ASSERT_TRUE(run.Sees({"[ui] opened page \"IDC_SCREEN_QR_SETTINGS_VIDEO\""}));
    run.Go(3);
    ASSERT_TRUE(run.Sees({"[ui] opened box \"IDC_SCREEN_QR_SETTINGS_APPLY\"",
                          "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}));
    run.Go(4);
    ASSERT_TRUE(run.Sees({"[ui] closed box \"IDC_SCREEN_QR_SETTINGS_APPLY\"",
                          "[ui] opened page \"IDC_SCREEN_QR_SETTINGS_AUDIO\""}));
    run.Go(5);
    ASSERT_TRUE(run.Sees({"[ui] opened page \"IDC_SCREEN_QR_SETTINGS_CONTROLS\""}));
    run.Go(6);
    ASSERT_TRUE(run.Sees({"Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."}));
    EXPECT_TRUE(scenario::QuitsNormally(*run.game));

    // The question over the video page: its frame in the middle, the page's
    // title to the left above it.
    const CImage shot = run.Screenshot(1);
    ASSERT_EQ(shot.width, 800);
    ASSERT_EQ(shot.height, 600);
    // The box: its gold rim at its left edge, its dark inside, the green "apply
    // and go" and the red "discard" buttons at their corners.
    const uint8_t* rim = PixelAt(shot, 175, 300);
    EXPECT_GT(rim[0], 130);
    EXPECT_GT(rim[0], rim[2] + 15);
    const uint8_t* inside = PixelAt(shot, 190, 320);
    EXPECT_LT(inside[0] + inside[1] + inside[2], 150);
    const uint8_t* go = PixelAt(shot, 197, 373);
    EXPECT_GT(go[1], go[0] + 10);
    EXPECT_GT(go[1], go[2] + 20);
    const uint8_t* discard = PixelAt(shot, 409, 373);
    EXPECT_GT(discard[0], discard[1] + 25);
    // Behind the shade the video page's tab is the lit one.
    const uint8_t* video = PixelAt(shot, 490, 172);
    const uint8_t* sound = PixelAt(shot, 634, 172);
    EXPECT_GT(video[0], sound[0] + 15);

    // The settings file holds the applied texture detail and the volume.
    const std::string bytes = run.program.base.ReadFile("Game/Profiles/Settings.cfg");
    int32_t values[SettingsCount];
    ASSERT_EQ(ParseSettingsFile(reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()), values),
              1);
    EXPECT_EQ(values[SettingTextureDetail], 2);  // Medium, one step up
    EXPECT_EQ(values[SettingInterfaceVol], 0);
    // The profile keeps the new key; Move Backward lost it.
    CDisk disk("Game");
    std::vector<CPlayerProfile> profiles;
    ASSERT_GE(LoadPlayerProfiles(disk, "Profiles", profiles), 1);
    EXPECT_EQ(profiles[0].controls[kControlMoveForward].primary, 0x1F);
    EXPECT_EQ(profiles[0].controls[kControlMoveBackward].primary, -1);
}

}  // namespace

#endif
