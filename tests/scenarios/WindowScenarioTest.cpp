// The game with a window and sound, as a person has it: on a real X server,
// keys and clicks sent through the server reach the game and the screen shows
// its picture, the hunt's 3D view drawn in the window's own OpenGL context (or
// the interface alone where there is none); through SDL's file audio driver, a
// sound the game plays is written at the time and the volume it was played with.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "common/GameSettings.h"
#include "engine/core/Disk.h"
#include "engine/gfx/detail/Image.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "support/TempBase.h"
#include "tests/scenarios/HunterColours.h"
#include "tests/scenarios/Scenario.h"
#include "tests/scenarios/ShotView.h"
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

// The capture of the screen, also saved as "screen.png" in the base folder.
ScreenImage CaptureScreen(XServer& x, TempBase& base) {
    ScreenImage image;
    EXPECT_TRUE(x.Capture(&image));
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < image.rgb.size(); i += 3)
        rgba.insert(rgba.end(), {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255});
    const std::vector<uint8_t> png = EncodePng(image.width, image.height, rgba.data());
    base.WriteFile("screen.png", std::string(png.begin(), png.end()));
    // QR_SCREEN_COPY names a file that keeps the capture after the test.
    if (const char* copy = std::getenv("QR_SCREEN_COPY"))
        std::ofstream(copy, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    return image;
}

// How many of the program's log lines are this line.
int CountLogLines(CGameProcess& game, const std::string& line) {
    int n = 0;
    for (const std::string& l : game.LogLines()) n += l == line ? 1 : 0;
    return n;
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
    // A sanitized build runs the window's program slowly (on SDL's dummy video
    // driver it has no OpenGL: the interface alone, through the software
    // framebuffer).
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

// The README's repeatable run in a window: the aimed hunt of seed 115 (its
// script, fixed seed and frame step; SinglePlayerScenarioTest.cpp plays it to the
// trophy) has the hunter's view where the same run headless has it when the shot
// is fired (F10 just before it writes the camera to the log), with the X pointer
// resting over the window, where the hunt takes the mouse (and the window the
// focus) once the hunter is in the game. Neither the real pointer's place nor the
// hold taken of it turns the hunter: the script's moves count from the script's
// own positions, and taking the mouse moves no view. The window has no OpenGL
// 3.3 (Mesa told to offer 3.0): the hunt is the same without its 3D view, and its
// frames cost little.
TEST(WindowScenario, TheScriptedAimedHuntAimsInAWindowAsHeadless) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    XServer x{640, 480};
    ASSERT_TRUE(x.Ready()) << x.Report();
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.insert(lines.end(), {{13.41, "press F10"}, {13.51, "press Left_Ctrl"}});
    // The view at the shot, of a run with a window (DISPLAY given) or without.
    const auto viewAtTheShot = [&](bool window) {
        scenario::Program p;
        CPlayerProfile ranger;
        ranger.playerName = "Ranger";
        ranger.SetSelected(true);
        std::vector<CPlayerProfile> profiles = {ranger};
        CDisk disk("Game");
        EXPECT_EQ(SavePlayerProfiles(disk, "Profiles", profiles), 1);
        p.base.WriteFile("hunt.txt", scenario::TimedScript(lines));
        CGameProcess::Options options;
        if (window)
            options.environment = {{"DISPLAY", x.Display()},
                                   {"SDL_AUDIODRIVER", "dummy"},
                                   {"MESA_GL_VERSION_OVERRIDE", "3.0"}};
        options.waitLimit = std::chrono::minutes(4);
        CGameProcess& g = p.Start(
            {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-Windowed", "-InputScript:hunt.txt"},
            options);
        std::string view;
        if (window) {
            EXPECT_TRUE(
                Shows(g, {"*** Window: 640x480, \"x11\" video driver, \"software\" renderer.",
                          ">>> Entered the game.", "Window: mouse captured."}));
        }
        if (const auto line = scenario::WaitForLogPrefix(g, "Screenshot view: "))
            view = g.LogLines()[*line];
        EXPECT_TRUE(scenario::QuitsNormally(g));
        return view;
    };
    const std::string headless = viewAtTheShot(false);
    ASSERT_FALSE(headless.empty());
    // The pointer rests left of the window's middle, low (the window fills the screen).
    ASSERT_TRUE(x.Run("xdotool", {"mousemove", "90", "400"}));
    EXPECT_EQ(viewAtTheShot(true), headless);
}

// A person at a real display: the program opens its window filling the screen,
// keys typed through the X server open the console and run a line, a click
// lands on the picture's pixel under it and presses the main menu's Quit
// button, and the screen shows the picture, scaled with its aspect kept
// between black bars. The window has no OpenGL 3.3 (Mesa told to offer 3.0):
// these stories are about the keys, the mouse and the interface, which are the
// same without the 3D view (the window hunt stories draw it), and a hunt's
// frames then cost little instead of taking every core the software driver finds.
class XServerScenario : public ::testing::Test {
protected:
    static constexpr int kScreenW = 1280, kScreenH = 720;  // wider than the picture
    static constexpr int kModeW = 800, kModeH = 600;       // the sample settings' mode

    void StartGame() {
        ASSERT_TRUE(x.Ready()) << x.Report();
        CGameProcess::Options options;
        options.environment = {{"DISPLAY", x.Display()},
                               {"SDL_AUDIODRIVER", "dummy"},
                               {"MESA_GL_VERSION_OVERRIDE", "3.0"}};
        CGameProcess& game = p.Start({"-Cfg:Medium", "-LogDebugs"}, options);
        ASSERT_TRUE(scenario::WaitForLogPrefix(
            game, "*** Window: 800x600 full screen, \"x11\" video driver, \""))
            << game.Report();
        ASSERT_TRUE(scenario::WaitForLogPrefix(game, "*** 3D view: none (")) << game.Report();
        // The loading screen's frames read the keys for themselves (F10) and
        // hand none on: a key typed while the hunters or the items load never
        // reaches the interface, as with a person at the window. Keys are typed
        // once both loads are done.
        ASSERT_TRUE(Shows(game, {"Loading completed.", "Loading completed."}));
        // Keys go to the window once it shows and has the keyboard.
        ASSERT_TRUE(x.Focus("Quarrow"));
    }
    // Opens or closes the console and waits until it is so: what is typed in the
    // frame that opens it goes where the keys went before, and the interface
    // takes no click while it is open.
    void ToggleConsole(const char* line) {
        const int before = CountLogLines(*p.game, line);
        ASSERT_TRUE(x.Keys({"grave"}));
        ASSERT_TRUE(p.game->WaitUntil([&] { return CountLogLines(*p.game, line) == before + 1; }))
            << p.game->Report();
    }
    void OpenConsole() { ToggleConsole("[ui] opened console"); }
    void CloseConsole() { ToggleConsole("[ui] closed console"); }
    // Types a console line: the console opens, the line is typed and entered.
    void ConsoleLine(const std::string& line) {
        OpenConsole();
        ASSERT_TRUE(x.Type(line));
        ASSERT_TRUE(x.Keys({"Return"}));
    }
    // Clicks the picture's pixel (px, py).
    void ClickPicture(int px, int py) {
        int sx = 0, sy = 0;
        x.ToScreen(kModeW, kModeH, px, py, &sx, &sy);
        ASSERT_TRUE(x.Click(sx, sy));
    }
    ScreenImage Capture() { return CaptureScreen(x, p.base); }

    XServer x{kScreenW, kScreenH};
    scenario::Program p;
};

TEST_F(XServerScenario, KeysAndClicksReachTheGameAndTheScreenShowsIt) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    StartGame();
    CGameProcess& game = *p.game;
    size_t at = 0;
    ConsoleLine("/Help");
    ASSERT_TRUE(Shows(game, {"/Help", "   /Quit"}, &at));
    ClickPicture(400, 450);
    ASSERT_TRUE(Shows(game, {"Window: left button down at 400,450."}, &at));
    // The main menu has faded in after the splash (it takes clicks from then on).
    ASSERT_TRUE(Shows(game, {"[ui] shown screen \"IDC_SCREEN_QR_MAIN\""}));

    // The console fills the picture's top half, the main menu shows below it: the
    // screen is captured until a frame presented since shows both (the log's
    // line comes before its frame is presented, and the console slides open). A
    // black bar on each side of the picture, which the screen's height scales by
    // 1.2 (960 x 720 from x 160).
    const std::vector<int> black = {0, 0, 0};
    ScreenImage screen;
    const bool shown = game.WaitUntil([&] {
        screen = Capture();
        return screen.width == kScreenW && screen.height == kScreenH &&
               screen.At(175, 100) != black && screen.At(1105, 300) != black &&
               screen.At(640, 600) != black;
    });
    EXPECT_TRUE(shown) << "the console at the picture's left edge and at its right edge, the "
                          "main menu below it";
    ASSERT_EQ(screen.width, kScreenW);
    ASSERT_EQ(screen.height, kScreenH);
    EXPECT_EQ(screen.At(100, 100), black) << "the bar left of the picture";
    EXPECT_EQ(screen.At(1200, 100), black) << "the bar right of the picture";

    // With the console closed, a click on the menu's Quit button opens the quit box.
    CloseConsole();
    ClickPicture(75, 547);
    ASSERT_TRUE(Shows(game, {"[ui] opened quit box \"IDC_SCREEN_QR_MAIN_QUIT\""}, &at)) << game.Report();
    ConsoleLine("/Quit");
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
    QR_STORY_IN_RELEASE_ONLY("a picture story");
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

namespace {

// The probes of the hunt's 3D view, on a capture of the screen or an F10
// picture (RGB or RGBA rows of a 1024 x 768 picture).
struct HuntPicture {
    int width = 0, height = 0, channels = 3;
    const uint8_t* data = nullptr;
    const uint8_t* At(int x, int y) const {
        return data + (static_cast<size_t>(y) * width + x) * channels;
    }
    // The distinct colours of the upper two thirds.
    size_t ColoursAbove() const {
        std::vector<bool> seen(1u << 24);
        size_t count = 0;
        for (int y = 0; y < height * 2 / 3; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = At(x, y);
                const size_t key = (size_t(p[0]) << 16) | (size_t(p[1]) << 8) | p[2];
                count += seen[key] ? 0 : 1;
                seen[key] = true;
            }
        return count;
    }
    // The share of a box's pixels that pass a test.
    template <class Test>
    double Share(int left, int top, int right, int bottom, Test test) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += test(At(x, y)) ? 1 : 0;
        return double(n) / double((right - left) * (bottom - top));
    }
};

bool IsDawnSky(const uint8_t* p) {  // the grey-violet sky before sunrise
    return p[0] > 100 && p[2] > 110 && std::abs(p[0] - p[1]) < 30;
}
bool IsMeadow(const uint8_t* p) {  // grass and bushes in the morning light
    return p[1] > p[0] + 8 && p[1] > p[2] + 8 && p[1] < 200;
}
bool IsTree(const uint8_t* p) {  // a pine's needles, an oak's leaves, their bark
    const bool crown = p[1] > p[0] + 8 && p[1] > p[2] + 4 && p[1] < 160;
    const bool bark = p[0] > p[2] + 10 && p[0] >= p[1] && p[0] < 140;
    return crown || bark;
}
bool IsCompassRed(const uint8_t* p) {  // the HUD compass's letters and mark
    return p[0] > 150 && p[0] > p[1] + 80 && p[0] > p[2] + 80;
}

// The HUD's wind view (886 .. 1004, 19 .. 138 at 1024 x 768) draws its arrow
// over the world: inside its top left corner the view shows what lies just
// left of it (along one of a few rows at least: a tree may cross one), as a
// headless picture does (HudOverWorldScenarioTest.cpp).
bool WindViewLetsTheWorldThrough(const HuntPicture& p) {
    for (int y = 28; y <= 40; y += 4) {
        const uint8_t* in = p.At(900, y);
        const uint8_t* beside = p.At(872, y);
        if (std::abs(in[0] - beside[0]) < 20 && std::abs(in[1] - beside[1]) < 20 &&
            std::abs(in[2] - beside[2]) < 20 && in[0] + in[1] + in[2] > 90)
            return true;
    }
    return false;
}

// The picture column (of `width`, the field of view across it) where the
// nearest of the level's trees ahead stands, from the level's manifest ("tree
// TEMPLATE X Z TURN SCALE"), how far it is (world units, ten a metre) and the
// focal length in pixels; false when none stands in view between 10 and 100 m.
// The camera looks about level, so a column follows from the ground's plane
// alone: right of the eye is up x forward.
bool NearestTreeColumn(const std::string& level, const scenario::ShotView& c, int width,
                       int* column, float* distance, float* focalPixels) {
    const float across = std::hypot(c.fx, c.fz);
    const float fx = c.fx / across, fz = c.fz / across;
    const float focal = float(width) / 2.0f / std::tan(c.fov * 0.5f * 3.14159265f / 180.0f);
    *focalPixels = focal;
    *distance = 1e9f;
    for (const std::string& line : SplitLines(level)) {
        int kind = 0;
        float x = 0, z = 0;
        if (std::sscanf(line.c_str(), "tree %d %f %f", &kind, &x, &z) != 3)
            continue;
        const float dx = x - c.x, dz = z - c.z;
        const float ahead = dx * fx + dz * fz, right = dx * fz - dz * fx;
        const int at = int(std::lround(width / 2.0f + right / ahead * focal));
        const float d = std::hypot(dx, dz);
        if (ahead > 0 && d > 100.0f && d < 1000.0f && at > 40 && at < width - 40 && d < *distance) {
            *distance = d;
            *column = at;
        }
    }
    return *distance < 1e9f;
}

// The hunter's view in a 1024 x 768 picture: many colours in its upper two
// thirds, the dawn sky above (trees before it may hide most of it) and none
// below, where the meadow is, and in the column of the level's nearest
// tree ahead, above the horizon (the middle row: the camera looks level), the
// tree where the camera puts it: its crown and trunk reach about 7 m above the
// eye, and at least half of the rows they cover below row 150 (the HUD is
// above) must show them.
::testing::AssertionResult ShowsTheHunt(const HuntPicture& p, const std::string& level,
                                        const scenario::ShotView& camera) {
    if (p.width != 1024 || p.height != 768)
        return ::testing::AssertionFailure() << p.width << " x " << p.height;
    int column = 0;
    float distance = 0.0f, focal = 0.0f;
    if (!NearestTreeColumn(level, camera, p.width, &column, &distance, &focal))
        return ::testing::AssertionFailure() << "no tree in view of the camera";
    const size_t colours = p.ColoursAbove();
    const double sky = p.Share(0, 100, 870, 140, IsDawnSky);
    const double meadow = p.Share(100, 620, 500, 700, IsMeadow);
    const double skyBelow = p.Share(100, 620, 500, 700, IsDawnSky);
    const int top = 150, bottom = p.height / 2 - 10;
    const double treeRows = std::min(double(bottom - top), 70.0 / distance * focal - 10.0);
    const double tree = p.Share(column - 2, top, column + 3, bottom, IsTree) * (bottom - top);
    if (colours > 2000 && sky > 0.05 && skyBelow == 0.0 && meadow > 0.8 && tree > 0.5 * treeRows)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << colours << " colours above, sky " << sky << " above and " << skyBelow
           << " below, meadow " << meadow << ", tree " << tree << " rows of " << treeRows
           << " at column " << column << " (a tree " << distance / 10.0f << " m away)";
}

}  // namespace

namespace {

// The index of the only standard-output line starting with prefix, which must
// follow the banner; -1 (with the failure) otherwise.
int OnlyLineAfterBanner(CGameProcess& game, const std::string& prefix) {
    const std::vector<std::string> out = game.OutLines();
    int banner = -1, found = -1, count = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].rfind("  Quarrow, version ", 0) == 0)
            banner = int(i);
        if (out[i].rfind(prefix, 0) == 0) {
            found = int(i);
            ++count;
        }
    }
    EXPECT_EQ(count, 1) << prefix << "\n" << game.Report();
    EXPECT_LT(banner, found) << prefix << "\n" << game.Report();
    return count == 1 && banner >= 0 && banner < found ? found : -1;
}

}  // namespace

// A person at an X server without a window manager (Mesa's GLX on its software
// driver), on the real program at 1024 x 768, full screen.
class WindowHunt : public ::testing::Test {
protected:
    void StartGame() {
        ASSERT_TRUE(x.Ready()) << x.Report();
        CGameProcess::Options options;
        options.environment = {{"DISPLAY", x.Display()}, {"LP_NUM_THREADS", "2"}};
        options.waitLimit = std::chrono::minutes(4);
        game = &p.Start({"-Cfg:High", "-Seed:115"}, options);
        ASSERT_TRUE(Shows(*game,
                          {"*** Window: 1024x768 full screen, \"x11\" video driver, \"opengl\" "
                           "renderer.",
                           "[ui] shown screen \"IDC_SCREEN_QR_MAIN\""},
                          &at));
    }
    // Whether the hunter page's preview shows more than black (the pointer,
    // which the interface draws, taken away from it first).
    bool PreviewShowsTheHunter() {
        if (!x.Run("xdotool", {"mousemove", "1000", "740"}))
            return false;
        return game->WaitUntil([&] {
            const ScreenImage menu = CaptureScreen(x, p.base);
            const auto lit = [](const uint8_t* q) { return q[0] + q[1] + q[2] > 90; };
            return HuntPicture{menu.width, menu.height, 3, menu.rgb.data()}.Share(440, 295, 668,
                                                                                  512, lit) > 0.05;
        });
    }
    // HUNT, F10 four seconds later (the level loads and the start point's 3D
    // view is drawn about then), the start point low on the map and Enter; the
    // hunt's intro rides the hunter in on his horse, seen from behind, until he
    // is on foot.
    void EnterTheHunt() {
        ASSERT_TRUE(x.Click(215, 207));
        std::this_thread::sleep_for(std::chrono::seconds(4));
        ASSERT_TRUE(x.Keys({"F10"}));
        ASSERT_TRUE(Shows(*game, {"Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}));
        ASSERT_TRUE(
            Shows(*game, {"[ui] opened start point \"IDC_SCREEN_QR_INGAME_START_POINT\""}, &at));
        ASSERT_TRUE(x.Click(512, 590));
        ASSERT_TRUE(x.Keys({"Return"}));
        ASSERT_TRUE(Shows(*game, {">>> Entered the game.", "Window: mouse captured."}, &at));
        ASSERT_TRUE(game->WaitUntil([&] {
            const std::vector<std::string> lines = game->LogLines();
            for (size_t i = at; i < lines.size(); ++i)
                if (lines[i].rfind("[trace] Hunter(", 0) == 0 &&
                    lines[i].find(", on foot") != std::string::npos)
                    return true;
            return false;
        })) << game->Report();
    }
    // F10 (with the mouse held) until the hunter's view shows: the picture it
    // saved (decoded into *saved), its camera, and the X screen captured after.
    ScreenImage ShootTheView(CImage* saved, scenario::ShotView* camera) {
        ScreenImage screen;
        std::string shot;
        game->WaitUntil([&] {
            char name[32];
            std::snprintf(name, sizeof name, "QRWONE-%03d.jpg", ++shots);
            shot = name;
            if (!x.Keys({"F10"}) ||
                !Shows(*game, {"Screenshot \"Screenshots\\" + shot + "\" saved."}))
                return true;
            screen = CaptureScreen(x, p.base);
            const std::vector<std::string> log = game->LogLines();
            return scenario::LastScreenshotView(log, log.size(), camera) &&
                   bool(ShowsTheHunt(HuntPicture{screen.width, screen.height, 3, screen.rgb.data()},
                                     Level(), *camera));
        });
        const std::string jpeg = p.base.ReadFile("Screenshots/" + shot);
        EXPECT_TRUE(DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), saved));
        return screen;
    }
    std::string Level() { return p.base.ReadFile("Game/Data/World/Levels/Kansas/Level.ter"); }
    // The capture as "window-hunt.jpg" in the folder QR_PICTURES names, if any.
    static void KeepScreen(const ScreenImage& screen) {
        if (scenario::PictureFolder().empty())
            return;
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < screen.rgb.size(); i += 3)
            rgba.insert(rgba.end(), {screen.rgb[i], screen.rgb[i + 1], screen.rgb[i + 2], 255});
        const std::vector<uint8_t> jpeg = EncodeJpeg(screen.width, screen.height, rgba.data(), 80);
        std::ofstream(scenario::PictureFolder() + "/window-hunt.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    }

    XServer x{1024, 768};
    scenario::Program p;
    CGameProcess* game = nullptr;
    size_t at = 0;
    int shots = 1;
};

// The main menu's hunter page shows the hunter in its preview; after HUNT, the
// start point and the intro the hunt is drawn in the window (the capture of the
// X screen itself, not the game's picture): the window's own OpenGL context
// draws the 3D view, the HUD over it. With the mouse held, F10 saves the view as
// shown, F9 hides the HUD and Escape opens the exit dialog: the window took the
// keyboard when it was clicked. The terminal names the 3D view after the
// banner, says once whether there is a sound device, and shows nothing of the
// sound library's own error lines.
TEST_F(WindowHunt, TheHuntIsDrawnInTheWindowAndItsKeysReachTheGame) {
    QR_STORY_IN_RELEASE_ONLY("a picture story");
    StartGame();
    const int view = OnlyLineAfterBanner(*game, "*** 3D view: ");
    ASSERT_GE(view, 0);
    EXPECT_NE(game->OutLines()[size_t(view)].find(", OpenGL "), std::string::npos);
    EXPECT_TRUE(PreviewShowsTheHunter()) << "the preview stays black";
    EnterTheHunt();
    CImage saved;
    scenario::ShotView camera;
    const ScreenImage screen = ShootTheView(&saved, &camera);
    const HuntPicture shown{screen.width, screen.height, 3, screen.rgb.data()};
    ASSERT_TRUE(ShowsTheHunt(shown, Level(), camera)) << game->Report();
    EXPECT_GT(shown.Share(440, 45, 590, 80, IsCompassRed), 0.01) << "the HUD's compass";
    const HuntPicture savedView{saved.width, saved.height, 4, saved.rgba.data()};
    EXPECT_TRUE(ShowsTheHunt(savedView, Level(), camera));
    EXPECT_TRUE(WindViewLetsTheWorldThrough(shown)) << "on the screen";
    EXPECT_TRUE(WindViewLetsTheWorldThrough(savedView)) << "in the saved picture";
    KeepScreen(screen);
    ASSERT_TRUE(x.Keys({"F9"}));
    EXPECT_TRUE(game->WaitUntil([&] {
        const ScreenImage s = CaptureScreen(x, p.base);
        return HuntPicture{s.width, s.height, 3, s.rgb.data()}.Share(440, 45, 590, 80,
                                                                     IsCompassRed) == 0.0;
    })) << "the HUD stays";
    ASSERT_TRUE(x.Keys({"Escape"}));
    ASSERT_TRUE(Shows(*game, {"[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\""}, &at));
    ASSERT_TRUE(scenario::WaitForLogPrefix(*game, "Window: mouse released at ")) << game->Report();
    EXPECT_TRUE(scenario::QuitsNormally(*game));
    int soundLines = 0;
    for (const std::string& line : game->LogLines())
        soundLines +=
            line.rfind("*** Sound: ", 0) == 0 || line.rfind("*** No sound device (", 0) == 0;
    EXPECT_EQ(soundLines, 1) << game->Report();
    for (const std::string& line : game->ErrLines())
        EXPECT_EQ(line.find("ALSA lib "), std::string::npos) << line;
}

// Two players' copies in windows side by side on one display without a window
// manager, the right one on a driver that offers no OpenGL 3.3 core context
// (Mesa told to offer 3.0): that one shows its interface through the software
// framebuffer and says on the terminal, after the banner, why it has no 3D
// view. A line typed on the keyboard goes to the window clicked last, each in
// turn, whichever window showed last (and took the keyboard then).
TEST(WindowScenario,
     TypedTextGoesToTheWindowClickedLastAndAWindowWithoutOpenGL33ShowsItsInterface) {
    XServer x{1280, 480};
    ASSERT_TRUE(x.Ready()) << x.Report();
    scenario::Program left, right;
    CGameProcess::Options options;
    options.environment = {
        {"DISPLAY", x.Display()}, {"SDL_AUDIODRIVER", "dummy"}, {"LP_NUM_THREADS", "2"}};
    options.waitLimit = std::chrono::minutes(4);
    CGameProcess& a = left.Start({"-Cfg:Low", "-Windowed"}, options);
    options.environment.push_back({"MESA_GL_VERSION_OVERRIDE", "3.0"});
    CGameProcess& b = right.Start({"-Cfg:Low", "-Windowed"}, options);
    for (CGameProcess* game : {&a, &b})
        ASSERT_TRUE(Shows(*game, {"[ui] shown screen \"IDC_SCREEN_QR_MAIN\""}));
    EXPECT_TRUE(
        CountLogLines(a, "*** Window: 640x480, \"x11\" video driver, \"opengl\" renderer.") == 1)
        << a.Report();
    EXPECT_GE(OnlyLineAfterBanner(a, "*** 3D view: "), 0);
    EXPECT_TRUE(
        CountLogLines(b, "*** Window: 640x480, \"x11\" video driver, \"software\" renderer.") == 1)
        << b.Report();
    const int why = OnlyLineAfterBanner(b, "*** 3D view: none (no OpenGL 3.3 core context: ");
    ASSERT_GE(why, 0);
    const std::string line = b.OutLines()[size_t(why)];
    EXPECT_NE(line.find("): the window shows the interface only."), std::string::npos) << line;
    EXPECT_EQ(CountLogLines(b, line), 1) << "the log has it too";

    // The windows side by side (both opened in the middle of the screen).
    ASSERT_TRUE(
        x.Run("xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(a.Pid()),
                          "--all", "--name", "Quarrow", "windowmove", "0", "0"}));
    ASSERT_TRUE(
        x.Run("xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(b.Pid()),
                          "--all", "--name", "Quarrow", "windowmove", "640", "0"}));
    // The right window's interface: the hunt button's green plate and the quit
    // button's red, where the 640 x 480 menu has them.
    ScreenImage screen;
    EXPECT_TRUE(WaitUntil([&] {
        screen = CaptureScreen(x, right.base);
        const std::vector<int> hunt = screen.At(640 + 60, 145), quit = screen.At(640 + 134, 437);
        return hunt[1] > hunt[0] + 25 && hunt[1] > hunt[2] + 25 && quit[0] > quit[1] + 20 &&
               quit[0] > quit[2] + 20;
    })) << "the right window does not show its menu";

    // A click on each window's sky (above its title), then a console line once
    // that window took the click (the window clicked before may have taken a
    // click there already: the count of them tells this one).
    const auto typeLine = [&](int clickX, CGameProcess& game, int count) {
        const std::string click = "Window: left button down at 620,20.";
        const int clicksBefore = CountLogLines(game, click);
        ASSERT_TRUE(x.Click(clickX, 20));
        ASSERT_TRUE(game.WaitUntil([&] { return CountLogLines(game, click) == clicksBefore + 1; }))
            << game.Report();
        const int opened = CountLogLines(game, "[ui] opened console");
        ASSERT_TRUE(x.Keys({"grave"}));
        ASSERT_TRUE(game.WaitUntil(
            [&] { return CountLogLines(game, "[ui] opened console") == opened + 1; }))
            << game.Report();
        ASSERT_TRUE(x.Type("/Help"));
        ASSERT_TRUE(x.Keys({"Return", "grave"}));
        ASSERT_TRUE(game.WaitUntil([&] { return CountLogLines(game, "/Help") == count; }))
            << game.Report();
    };
    typeLine(620, a, 1);
    typeLine(640 + 620, b, 1);
    typeLine(620, a, 2);
    // Each line reached the window clicked before it, and no other.
    EXPECT_EQ(CountLogLines(a, "/Help"), 2);
    EXPECT_EQ(CountLogLines(b, "/Help"), 1);
    EXPECT_TRUE(scenario::QuitsNormally(a));
    EXPECT_TRUE(scenario::QuitsNormally(b));
}

namespace {

// The ride-in at 640 x 480, the intro's camera behind the rider: his orange cap
// and Mildred's red blanket in the middle of the picture, the dawn sky between the
// trees along the top, the meadow right of him (and no sky there).
::testing::AssertionResult ShowsTheRideIn(const HuntPicture& p) {
    if (p.width != 640 || p.height != 480)
        return ::testing::AssertionFailure() << p.width << " x " << p.height;
    const double cap = p.Share(290, 195, 350, 245, scenario::IsHuntersCap) * 60 * 50;
    const double blanket = p.Share(260, 300, 380, 360, scenario::IsMildredsBlanket) * 120 * 60;
    const double sky = p.Share(180, 0, 550, 60, IsDawnSky);
    const double meadow = p.Share(400, 110, 560, 200, IsMeadow);
    const double skyBelow = p.Share(400, 110, 560, 200, IsDawnSky);
    if (cap > 40 && blanket > 300 && sky > 0.2 && meadow > 0.8 && skyBelow == 0.0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << cap << " pixels of his cap, " << blanket
                                         << " of her blanket, sky " << sky << " above, meadow "
                                         << meadow << " and sky " << skyBelow << " beside him";
}

}  // namespace

// A short hunt in a window on a real X server, short enough for the sanitized
// build (which runs no other hunt in a window): the hunter enters and Mildred
// carries him in, the intro's camera behind him; the hunt's 3D view is drawn in the
// window's own OpenGL context and shown with the interface over it, and two seconds
// on F10 saves the picture composed from the window. The saved picture and the
// screen captured after it both show the ride-in (ShowsTheRideIn).
TEST(WindowScenario, AShortHuntIsShownInTheWindowAndShotFromIt) {
    XServer x{640, 480};
    ASSERT_TRUE(x.Ready()) << x.Report();
    std::vector<std::pair<double, std::string>> lines = scenario::AimedHuntToTheShot();
    lines.resize(3);  // the match, the game, the hunter entered
    lines.push_back({lines.back().first + 2.0, "press F10"});
    scenario::Program p;
    p.base.WriteFile("hunt.txt", scenario::TimedScript(lines));
    CGameProcess::Options options;
    options.environment = {
        {"DISPLAY", x.Display()}, {"SDL_AUDIODRIVER", "dummy"}, {"LP_NUM_THREADS", "2"}};
    options.waitLimit = std::chrono::minutes(4);
    CGameProcess& g = p.Start(
        {"-Seed:115", "-FrameStep:0.02", "-Cfg:Low", "-Windowed", "-InputScript:hunt.txt"},
        options);
    ASSERT_TRUE(Shows(g, {"*** Window: 640x480, \"x11\" video driver, \"opengl\" renderer.",
                          ">>> Entered the game.",
                          "Screenshot \"Screenshots\\QRWONE-001.jpg\" saved."}));
    const ScreenImage screen = CaptureScreen(x, p.base);
    EXPECT_TRUE(scenario::QuitsNormally(g));
    CImage saved;
    const std::string jpeg = p.base.ReadFile("Screenshots/QRWONE-001.jpg");
    ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), &saved));
    EXPECT_TRUE(ShowsTheRideIn(HuntPicture{saved.width, saved.height, 4, saved.rgba.data()}))
        << "the saved picture";
    EXPECT_TRUE(ShowsTheRideIn(HuntPicture{screen.width, screen.height, 3, screen.rgb.data()}))
        << "the screen";
}
