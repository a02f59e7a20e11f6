// The game with a window and sound, as a person has it: on a real X server,
// keys and clicks sent through the server reach the game and the screen shows
// its picture; through SDL's file audio driver, a sound the game plays is
// written at the time and the volume it was played with.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "common/GameSettings.h"
#include "engine/gfx/detail/Image.h"
#include "support/TempBase.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/XServer.h"

using scenario::ScreenImage;
using scenario::Shows;
using scenario::XServer;

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The 16-bit samples of a mono PCM WAV file's "data" chunk.
std::vector<int> WaveSamples(const std::string& wav) {
    std::vector<int> out;
    for (size_t at = 12; at + 8 <= wav.size();) {
        uint32_t size = 0;
        std::memcpy(&size, wav.data() + at + 4, 4);
        if (wav.compare(at, 4, "data") == 0) {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < wav.size(); i += 2) {
                int16_t s = 0;
                std::memcpy(&s, wav.data() + i, 2);
                out.push_back(s);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// A sound of half the output rate as the output carries it: each of its
// samples, then the point halfway to the next (the last one twice).
std::vector<int> AtTwiceTheRate(const std::vector<int>& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size(); ++i) {
        out.push_back(s[i]);
        const int next = i + 1 < s.size() ? s[i + 1] : s[i];
        out.push_back(static_cast<int>(std::lround((s[i] + next) / 2.0)));
    }
    return out;
}

}  // namespace

// The screenshot key's sound (mono, 22050 Hz) in the file SDL's disk driver
// writes: the game's clock moves by steps, so the sound lies at the frames of
// the times the key was pressed at, at its own volume, on both sides.
TEST(WindowScenario, TheGamesSoundIsWrittenAtItsTimeAndVolume) {
    scenario::Program p;
    p.base.WriteFile("keys.txt", "1.0 press F10\n2.5 press F10\n3.0 line /Quit\n");
    // The main menu's music would mix with the sound heard here: the settings
    // file turns the music down.
    int32_t values[SettingsCount];
    for (int i = 0; i < SettingsCount; ++i) values[i] = GetSettingDefault(i);
    values[SettingMusicVol] = 0;
    uint8_t settings[256];
    const int size = PackSettingsFile(values, settings, sizeof settings);
    ASSERT_GT(size, 0);
    p.base.WriteFile("Game/Profiles/Settings.cfg",
                     std::string(reinterpret_cast<const char*>(settings), size));
    const std::string raw = p.base.Path() + "/sound.raw";
    CGameProcess::Options options;
    // The window's program draws the menu's 3D hunter in software every frame,
    // which a sanitized build does slowly.
    options.waitLimit = std::chrono::minutes(4);
    // SDL's audio thread (at a raised priority) writes the silence of a device
    // still paused or closing as fast as it can unless it waits between buffers.
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"},
                           {"SDL_AUDIODRIVER", "disk"},      {"SDL_DISKAUDIOFILE", raw},
                           {"SDL_DISKAUDIODELAY", "1"}};
    CGameProcess& game =
        p.Start({"-Windowed", "-FrameStep:0.02", "-InputScript:keys.txt"}, options);
    ASSERT_TRUE(Shows(game, {"*** Sound: 44100 Hz stereo, \"disk\" audio driver.",
                             "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved.",
                             "Screenshot \"Screenshots\\QRWONE-002.jpg\" saved."}));
    ASSERT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();

    const std::vector<int> sound = AtTwiceTheRate(
        WaveSamples(ReadBytes(SampleTreePath("Data/Interface/Sounds/Screenshot.wav"))));
    ASSERT_GT(sound.size(), 1000u);
    const std::string bytes = ReadBytes(raw);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    const size_t frames = out.size() / 2;
    // The frames where the two sounds start: the first sound frame each that is
    // not silent, less the silent frames the sound itself starts with.
    size_t lead = 0;
    while (lead < sound.size() && sound[lead] == 0) ++lead;
    std::vector<size_t> starts;
    for (size_t f = 0; f < frames && starts.size() < 2; ++f)
        if (out[2 * f] != 0 || out[2 * f + 1] != 0) {
            starts.push_back(f - lead);
            f = f - lead + sound.size();
        }
    ASSERT_EQ(starts.size(), 2u) << frames << " frames written";
    // The first press is seen at the first frame at 1.0 s and heard in the next
    // frames, after the silence SDL writes while the device it has just opened
    // is still paused: whole device buffers, as many as its thread runs before
    // the device starts, which depends on the machine's load. The second press
    // comes 1.5 s after the first, to the frame.
    EXPECT_GE(starts[0], 44100u);
    EXPECT_EQ(starts[1] - starts[0], 66150u);
    for (size_t start : starts) {
        ASSERT_LE(start + sound.size(), frames);
        int worst = 0;
        for (size_t k = 0; k < sound.size(); ++k) {
            worst = std::max(worst, std::abs(out[2 * (start + k)] - sound[k]));
            worst = std::max(worst, std::abs(out[2 * (start + k) + 1] - sound[k]));
        }
        EXPECT_LE(worst, 1) << "the sound at frame " << start << " is not the file's";
    }
}

// A person at a real display: the program opens its window filling the screen,
// keys typed through the X server open the console and run a line, a click
// lands on the picture's pixel under it and presses the main menu's Quit
// button, and the screen shows the picture, scaled with its aspect kept
// between black bars.
class XServerScenario : public ::testing::Test {
protected:
    static constexpr int kScreenW = 1280, kScreenH = 720;  // wider than the picture
    static constexpr int kModeW = 800, kModeH = 600;       // the sample settings' mode

    void StartGame() {
        ASSERT_TRUE(x.Ready()) << x.Report();
        CGameProcess::Options options;
        options.environment = {{"DISPLAY", x.Display()}, {"SDL_AUDIODRIVER", "dummy"}};
        CGameProcess& game = p.Start({"-Cfg:Medium", "-LogDebugs"}, options);
        ASSERT_TRUE(scenario::WaitForLogPrefix(
            game, "*** Window: 800x600 full screen, \"x11\" video driver, \""))
            << game.Report();
        // Keys go to the window once it shows and has the keyboard.
        ASSERT_TRUE(x.Focus("Quarrow"));
    }
    // Types a console line: the console opens, the line is typed and entered,
    // the console closes.
    void ConsoleLine(const std::string& line) {
        ASSERT_TRUE(x.Keys({"grave"}));
        ASSERT_TRUE(x.Type(line));
        ASSERT_TRUE(x.Keys({"Return"}));
    }
    // Clicks the picture's pixel (px, py).
    void ClickPicture(int px, int py) {
        int sx = 0, sy = 0;
        x.ToScreen(kModeW, kModeH, px, py, &sx, &sy);
        ASSERT_TRUE(x.Click(sx, sy));
    }
    // The capture of the screen, also saved as "screen.png" in the game's base folder.
    ScreenImage Capture() {
        ScreenImage image;
        EXPECT_TRUE(x.Capture(&image));
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < image.rgb.size(); i += 3)
            rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
        const std::vector<uint8_t> png = EncodePng(image.width, image.height, rgba.data());
        p.base.WriteFile("screen.png", std::string(png.begin(), png.end()));
        // QR_SCREEN_COPY names a file that keeps the capture after the test.
        if (const char* copy = std::getenv("QR_SCREEN_COPY"))
            std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                        static_cast<std::streamsize>(png.size()));
        return image;
    }

    XServer x{kScreenW, kScreenH};
    scenario::Program p;
};

TEST_F(XServerScenario, KeysAndClicksReachTheGameAndTheScreenShowsIt) {
    StartGame();
    CGameProcess& game = *p.game;
    size_t at = 0;
    ConsoleLine("/Help");
    ASSERT_TRUE(Shows(game, {"/Help", "   /Quit"}, &at));
    ClickPicture(400, 450);
    ASSERT_TRUE(Shows(game, {"Window: left button down at 400,450."}, &at));
    // The main menu has faded in after the splash (it takes clicks from then on).
    ASSERT_TRUE(Shows(game, {"[ui] shown screen \"IDC_SCREEN_QR_MAIN\""}));

    // The console fills the picture's top half; a black bar on each side of the
    // picture, which the screen's height scales by 1.2 (960 x 720 from x 160).
    const ScreenImage screen = Capture();
    ASSERT_EQ(screen.width, kScreenW);
    ASSERT_EQ(screen.height, kScreenH);
    const std::vector<int> black = {0, 0, 0};
    EXPECT_EQ(screen.At(100, 100), black) << "the bar left of the picture";
    EXPECT_EQ(screen.At(1200, 100), black) << "the bar right of the picture";
    EXPECT_NE(screen.At(175, 100), black) << "the console at the picture's left edge";
    EXPECT_NE(screen.At(1105, 300), black) << "the console at its right edge";
    EXPECT_NE(screen.At(640, 600), black) << "below the console, the main menu";

    // With the console closed, a click on the menu's Quit button opens the quit box.
    ASSERT_TRUE(x.Keys({"grave"}));
    ClickPicture(75, 547);
    ASSERT_TRUE(Shows(game, {"[ui] opened quit box \"IDC_SCREEN_QR_MAIN_QUIT\""}, &at)) << game.Report();
    ASSERT_TRUE(x.Keys({"grave"}));
    ASSERT_TRUE(x.Type("/Quit"));
    ASSERT_TRUE(x.Keys({"Return"}));
    EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
}

// A display, SDL's drivers and a sound file are all there to be taken, and the
// dedicated server and a headless player's copy (drawing its 3D scenes with
// -Render for a screenshot) take none of them: the X server sees no client of
// theirs and no sound is written. The one client the server does see, after
// both programs have ended, is the test's own, which shows it would have told.
TEST(WindowScenario, TheDedicatedServerAndAHeadlessRunOpenNoDisplayAndNoSoundDevice) {
    XServer x{320, 240};
    ASSERT_TRUE(x.Ready()) << x.Report();
    auto environment = [&](scenario::Program& p) {
        return std::vector<std::pair<std::string, std::string>>{
            {"DISPLAY", x.Display()},
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", p.base.Path() + "/sound.raw"},
            {"SDL_DISKAUDIODELAY", "1"}};
    };

    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    scenario::Program server;
    CGameProcess::Options serverOptions;
    serverOptions.environment = environment(server);
    std::vector<std::string> options = scenario::HostOptions(port);
    options.push_back("-Dedicated_Server:TRUE");
    CGameProcess& s = server.Start(options, serverOptions);
    ASSERT_TRUE(Shows(s, {">>> Multi-player match started - dedicated server."}, nullptr,
                      scenario::From::Screen));

    scenario::Program player;
    player.base.WriteFile("keys.txt", "0 wait menu\n0.1 press F10\n");
    CGameProcess::Options playerOptions;
    playerOptions.environment = environment(player);
    CGameProcess& h =
        player.Start({"-Headless", "-Render", "-FrameStep:0.02", "-InputScript:keys.txt"}, playerOptions);
    size_t at = 0;
    ASSERT_TRUE(Shows(h, {"*** No sound device (headless): nothing is heard.",
                          "[ui] closed splash \"IDC_SCREEN_QR_SPLASH\""},
                      &at));
    h.WriteLine("menu");
    ASSERT_TRUE(scenario::WaitForLogPrefix(h, "Screenshot \"Screenshots\\")) << h.Report();
    EXPECT_TRUE(scenario::QuitsNormally(h));
    EXPECT_TRUE(scenario::QuitsNormally(s));
    for (const std::string& line : h.LogLines())
        EXPECT_EQ(line.rfind("*** Window", 0), std::string::npos) << line;
    EXPECT_FALSE(server.base.Exists("sound.raw"));
    EXPECT_FALSE(player.base.Exists("sound.raw"));

    ASSERT_TRUE(x.Run("xdotool", {"getmouselocation"}));
    ASSERT_TRUE(WaitUntil([&] { return !x.ConnectedClients().empty(); })) << x.Report();
    const std::vector<int> clients = x.ConnectedClients();
    EXPECT_EQ(clients.size(), 1u) << x.Report();
    for (int pid : clients) {
        EXPECT_NE(pid, s.Pid());
        EXPECT_NE(pid, h.Pid());
    }
}

namespace {

// The local hunter's headings in the trace lines of a log from line `from` on
// ("[trace] Hunter(1.0) "Ranger" at 1.2, -3.4 m, heading 90, ...").
std::vector<float> HunterHeadings(const std::vector<std::string>& lines, size_t from) {
    std::vector<float> headings;
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].rfind("[trace] Hunter(", 0) != 0)
            continue;
        const size_t at = lines[i].find(", heading ");
        if (at != std::string::npos)
            headings.push_back(std::strtof(lines[i].c_str() + at + 10, nullptr));
    }
    return headings;
}

// How far a run of headings turned, all its steps added up (degrees, signed);
// a trace line comes every 30 degrees, so no step is half a turn.
float TurnedThrough(const std::vector<float>& headings) {
    float turned = 0.0f;
    for (size_t i = 1; i < headings.size(); ++i) {
        float step = std::fmod(headings[i] - headings[i - 1], 360.0f);
        if (step > 180.0f)
            step -= 360.0f;
        else if (step < -180.0f)
            step += 360.0f;
        turned += step;
    }
    return turned;
}

}  // namespace

// In the hunt the window holds the mouse: its pointer hidden, the mouse moved to
// the right again and again, many times the screen's width, turns the hunter on
// and on. Escape opens the exit dialog and lets the pointer go where the
// interface has it; its buttons take clicks, Stay gives the hunter the mouse
// again; another window taking the focus frees it until the game's window has
// the focus back; Leave goes back to the main menu, whose buttons take clicks as
// before.
TEST_F(XServerScenario, TheHuntHoldsTheMouseAndItsDialogsLetItGo) {
    StartGame();
    CGameProcess& game = *p.game;
    size_t at = 0;
    ASSERT_TRUE(Shows(game, {"[ui] shown screen \"IDC_SCREEN_QR_MAIN\""}, &at));
    game.WriteLine("/MatchSingle -Season:Rut\n/InitGame");
    ASSERT_TRUE(Shows(game, {">>> Game started."}, &at));
    // The menu has the pointer until the hunter is in the game.
    for (const std::string& line : game.LogLines()) EXPECT_NE(line, "Window: mouse captured.");
    game.WriteLine("/EnterGame");
    ASSERT_TRUE(Shows(game, {">>> Entered the game.", "Window: mouse captured."}, &at));

    // To the right, a tenth of the screen's width at a time (a few degrees, so
    // even a slow frame takes no half turn at once): the pointer would
    // have stopped at the screen's edge long before the hunter turned round
    // twice (he takes the mouse once his hunt's intro is over).
    const size_t turnFrom = at;
    int moved = 0, movedWhileTurning = 0;
    float turned = 0.0f;
    while (moved < 400 * kScreenW && !game.HasEnded()) {
        ASSERT_TRUE(x.MoveBy(kScreenW / 50, 0, 5));
        moved += kScreenW / 10;
        turned = TurnedThrough(HunterHeadings(game.LogLines(), turnFrom));
        if (turned != 0.0f)
            movedWhileTurning += kScreenW / 10;
        if (std::fabs(turned) >= 720.0f)
            break;
    }
    EXPECT_GE(std::fabs(turned), 720.0f) << moved << " pixels moved\n" << game.Report();
    // A screen's width of motion turns him about 40 degrees: his two turns took
    // many widths, which a pointer stopped at the edge could never have given.
    EXPECT_GT(movedWhileTurning, 4 * kScreenW);

    // Escape: the exit dialog, and the pointer back where the interface has it
    // (the middle of the screen, where the X server started it, mapped to 400,300).
    ASSERT_TRUE(x.Keys({"Escape"}));
    ASSERT_TRUE(Shows(game, {"[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\""}, &at));
    ASSERT_TRUE(scenario::WaitForLogPrefix(game, "Window: mouse released at ")) << game.Report();
    // Stay (its middle at 548,387 in the 800 x 600 picture) closes it, and the
    // hunter has the mouse again.
    const size_t stayFrom = at;
    ClickPicture(548, 387);
    ASSERT_TRUE(Shows(game,
                      {"Window: left button down at 548,387.", "Window: mouse captured.",
                       "[ui] closed dialog \"IDD_QR_INGAME_EXIT_HUNT\""},
                      &at));
    ASSERT_TRUE(x.MoveBy(kScreenW / 10, 0, 10));
    // Another window takes the focus: the pointer is free for it; back in the
    // game's window, the hunter has the mouse again.
    std::unique_ptr<CGameProcess> other = x.Open("xlogo", {"-geometry", "100x100+0+0"});
    ASSERT_TRUE(x.Focus("xlogo"));
    ASSERT_TRUE(Shows(game, {"Window: mouse released: the window lost the focus."}, &at));
    ASSERT_TRUE(x.Focus("Quarrow"));
    ASSERT_TRUE(Shows(game, {"Window: mouse captured."}, &at));
    // Let go again, the pointer shows where it was clicked, however far the
    // mouse went in between.
    ASSERT_TRUE(x.Keys({"Escape"}));
    ASSERT_TRUE(Shows(
        game,
        {"[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\"", "Window: mouse released at 548,387."},
        &at))
        << stayFrom;
    int sx = 0, sy = 0, px = 0, py = 0;
    x.ToScreen(kModeW, kModeH, 548, 387, &sx, &sy);
    ASSERT_TRUE(x.MouseLocation(&px, &py));
    EXPECT_NEAR(px, sx, 1);
    EXPECT_NEAR(py, sy, 1);

    // Leave (at 252,387): the hunt ends, the main menu is back with the pointer,
    // and its Quit button opens the quit box.
    ClickPicture(252, 387);
    ASSERT_TRUE(Shows(game,
                      {"Window: left button down at 252,387.", ">>> Match finished.",
                       "[ui] shown screen \"IDC_SCREEN_QR_MAIN\""},
                      &at));
    ClickPicture(75, 547);
    ASSERT_TRUE(Shows(game, {"[ui] opened quit box \"IDC_SCREEN_QR_MAIN_QUIT\""}, &at));
    const std::vector<std::string> lines = game.LogLines();
    for (size_t i = at; i < lines.size(); ++i) EXPECT_NE(lines[i], "Window: mouse captured.");
    game.WriteLine("/Quit");
    EXPECT_TRUE(game.WaitForExit().ExitedWith(0)) << game.Report();
}
