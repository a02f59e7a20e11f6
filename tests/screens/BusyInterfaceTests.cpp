// The interface while work holds the main loop, on the real UI manager over a
// headless engine and the sample data: the loading screen the shell's listeners
// drive (a level's terrain loaded frame by frame, a settings application), the
// "please wait" boxes of the commands that block, and the server list's error
// box. What a frame showed is read back from the front-end's presented picture,
// at places only the scripts' layouts explain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "match/MatchParameters.h"
#include "match/RemoteNetworkPeer.h"
#include "screens/MessageBox.h"
#include "shell/Application.h"
#include "shell/ConsoleLine.h"
#include "shell/GameLoadingListener.h"
#include "shell/PlayerProfile.h"
#include "shell/SettingsAndMusic.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"
#include "shell/ShellScreenServices.h"
#include "tests/screens/ScreensFixture.h"
#include "world/LevelLoading.h"

namespace {

using screens_test::ScreensTest;

constexpr const char* kBusyKansas = "Data\\World\\Levels\\Kansas\\Profile.txt";

// What the scripts give a frame at 640 x 480 (their rectangles in pixels).
bool IsLoadingBarOrange(const std::vector<int>& p) {  // the phase bar, 224 150 60
    return p[0] > 190 && p[1] > 120 && p[1] < 180 && p[2] < 90;
}
bool IsTotalBarGreen(const std::vector<int>& p) {  // the phases' bar, 110 170 90
    return p[1] > 140 && p[0] < 140 && p[2] < 120;
}
bool IsBarFrameDark(const std::vector<int>& p) {  // an empty bar's frame, 8 10 8
    return p[0] < 30 && p[1] < 30 && p[2] < 30;
}
bool IsBoxBorderGold(const std::vector<int>& p) {  // a box's border, 176 160 110
    return p[0] > 150 && p[1] > 135 && p[2] > 85 && p[2] < 140;
}
bool IsBoxPanelDark(const std::vector<int>& p) {  // a box's olive panel, 22 26 20
    return p[0] < 40 && p[1] < 45 && p[2] < 40 && p[1] >= p[2];
}

class BusyInterfaceTest : public ScreensTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        StartUi(640, 480);
        StartMatch();
        match->SetNetworkPeerFactory(&peers);
        Shell().eventListener = std::make_unique<CShellEventListener>();
        CPlayerProfile alice;
        alice.playerName = "Alice";
        alice.SetSelected(true);
        GetPlayerProfiles() = {alice};
        SetSelectedProfileIndex(0);
    }
    void TearDown() override {
        Shell().settingsAndMusic.reset();
        Shell().settings.reset();
        // The match, and the match a failed step left running, goes before the
        // listener it calls.
        shell.match = nullptr;
        if (match)
            match->Release();
        match.reset();
        Shell().eventListener.reset();
        GetPlayerProfiles().clear();
        SetSelectedProfileIndex(-1);
        ScreensTest::TearDown();
    }

    // One pixel of the picture the front-end showed last.
    std::vector<int> Shown(int x, int y) const {
        int width = 0;
        grfx->GetVideoMode(&width, nullptr, nullptr);
        const std::vector<uint8_t>& image = grfx->GetPresentedImage();
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
        return {image[at], image[at + 1], image[at + 2]};
    }
    // The pixels of a rectangle of that picture that pass a test.
    int ShownCount(int left, int top, int right, int bottom,
                   bool (*test)(const std::vector<int>&)) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += test(Shown(x, y)) ? 1 : 0;
        return n;
    }
    // Its light (text) pixels.
    int ShownLight(int left, int top, int right, int bottom) const {
        return ShownCount(left, top, right, bottom, [](const std::vector<int>& p) {
            return p[0] > 180 && p[1] > 170 && p[2] > 140;
        });
    }
    // The debug lines of the loading screen's frames so far, as "text at N%".
    std::vector<std::string> LoadingFrames() {
        std::vector<std::string> frames;
        const std::string mark = "[ui] loading screen frame: ";
        for (const std::string& line : log_lines::Tagged(*m_engine->GetServices()->log)) {
            const size_t at = line.find(mark);
            if (at != std::string::npos)
                frames.push_back(line.substr(at + mark.size()));
        }
        return frames;
    }
    // The "please wait" box on top, or null.
    const CMessageBoxScreen* WaitBox() const {
        if (!ui->HasOverlayScreens() || ui->GetOverlays().back()->IsClosed() ||
            ui->GetOverlays().back()->GetId() != IDC_SCREEN_QR_MESSAGE_NO_TITLE)
            return nullptr;
        return dynamic_cast<const CMessageBoxScreen*>(ui->GetOverlays().back().get());
    }
    std::string BoxText(const BaseControl& box) const {
        const auto* text =
            dynamic_cast<const TextControl*>(box.FindControl(IDC_TEXT_QR_MESSAGE_TEXT, 1));
        return text ? text->GetText() : "(no text)";
    }
    void Type(const std::string& line) {
        std::string buffer = line;
        ExecuteConsoleLine(buffer.data());
    }

    CNetworkPeerMaker peers;  // a joining player's peer
};

// Both listeners put the loading screen up as the work begins, before any step
// is reported, and take it down as it ends, well or not.
TEST_F(BusyInterfaceTest, TheLoadingScreenIsUpFromTheBeginningToTheEndOfTheWork) {
    CGameLoadingListener loading;
    CShellGameSettings settings;
    const struct {
        const char* name;
        std::function<void()> begin;
        std::function<void(int)> end;
        const char* failure;
    } cases[] = {
        {"loading", [&] { loading.OnLoadBegin(); }, [&](int ok) { loading.OnLoadEnd(ok); },
         "Error while loading!"},
        {"settings", [&] { settings.OnApplyBegin(); }, [&](int ok) { settings.OnApplyEnd(ok); },
         "Error while applying settings!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int ok : {1, 0}) {
            c.begin();
            ASSERT_NE(ui->GetLoadingScreen(), nullptr);
            EXPECT_EQ(ui->GetActiveScreen()->FindControl(IDC_SCREEN_QR_LOADING, 1),
                      ui->GetLoadingScreen());
            c.end(ok);
            EXPECT_EQ(ui->GetLoadingScreen(), nullptr);
            Frame();
            EXPECT_EQ(ui->GetActiveScreen()->FindControl(IDC_SCREEN_QR_LOADING, 1), nullptr);
        }
        EXPECT_EQ(LogCount(c.failure), 1);
    }
}

// The terrain's progress reaches the loading screen as the levels' (kind 3): a
// frame at each step the engine reports, the phase's bar growing to its end, and
// the listener kept no longer than the load.
TEST_F(BusyInterfaceTest, ALevelsTerrainLoadsFrameByFrameBehindTheLoadingScreen) {
    CLevelResource* level = FindLevel(*match->GetDatabase(), kBusyKansas);
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->IsLoaded());
    CGameLoadingListener listener;
    const int presents = grfx->GetPresentCount();
    ASSERT_EQ(level->LoadResources(&listener), 1);

    const std::vector<std::string> frames = LoadingFrames();
    ASSERT_GE(frames.size(), 3u);
    int last = -1;
    for (const std::string& frame : frames) {
        int percent = -1;
        ASSERT_EQ(std::sscanf(frame.c_str(), "\"Loading hunting areas...\" at %d%%", &percent), 1)
            << frame;
        EXPECT_GE(percent, last) << frame;
        last = percent;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(grfx->GetPresentCount() - presents, static_cast<int>(frames.size()));
    EXPECT_EQ(Program().levelLoadListener, nullptr);
    EXPECT_EQ(LogCount("[ui] opened loading screen"), 1);
    EXPECT_EQ(LogCount("[ui] closed loading screen"), 1);
    EXPECT_EQ(ui->GetLoadingScreen(), nullptr);

    // The last frame: the text over the phase's full bar and, the first phase of
    // two, the phases' bar half way.
    EXPECT_GT(ShownLight(128, 343, 512, 370), 40);
    EXPECT_TRUE(IsLoadingBarOrange(Shown(160, 385)));
    EXPECT_TRUE(IsLoadingBarOrange(Shown(480, 385)));
    EXPECT_TRUE(IsTotalBarGreen(Shown(230, 409)));
    EXPECT_TRUE(IsBarFrameDark(Shown(420, 409)));
    Frame();
    EXPECT_EQ(ui->GetActiveScreen()->FindControl(IDC_SCREEN_QR_LOADING, 1), nullptr);
}

// The settings page's application (the screens' seam) is followed by the
// program's settings object: a new video mode shows four frames of its step
// before the change and four after, in the new mode.
TEST_F(BusyInterfaceTest, ASettingsApplicationShowsItsStepsOnTheLoadingScreen) {
    Shell().settings = std::make_unique<CShellGameSettings>();
    Shell().settingsAndMusic =
        std::make_unique<CSettingsAndMusic>(m_engine->GetServices(), nullptr);
    int32_t* values = Shell().settings->GetValues();
    values[SettingVideoHRes] = 640;
    values[SettingVideoVRes] = 480;
    ASSERT_EQ(Shell().settingsAndMusic->ApplySettings(*Shell().settings, nullptr), 1);
    CGameSettings changed;
    std::copy(values, values + SettingsCount, changed.GetValues());
    changed.GetValues()[SettingVideoHRes] = 800;
    changed.GetValues()[SettingVideoVRes] = 600;

    CShellScreenServices services;
    ASSERT_EQ(services.ApplySettings(changed), 1);
    const std::vector<std::string> frames = LoadingFrames();
    ASSERT_EQ(frames.size(), 8u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i],
                  i < 4 ? "\"Changing video mode...\" at 0%" : "\"Changing video mode...\" at 100%")
            << i;
    EXPECT_EQ(LogCount("Apply Settings completed."), 1);
    EXPECT_EQ(ui->GetLoadingScreen(), nullptr);
    // The last frame, at 800 x 600: the step's text over its full bar.
    EXPECT_GT(ShownLight(160, 429, 640, 462), 40);
    EXPECT_TRUE(IsLoadingBarOrange(Shown(200, 481)));
    EXPECT_TRUE(IsLoadingBarOrange(Shown(600, 481)));
}

// While the textures are replaced, the frames of the step past its start draw
// the loading screen's bar alone over what the screen showed.
TEST_F(BusyInterfaceTest, WhileTexturesAreReplacedOnlyTheBarIsDrawn) {
    CShellGameSettings settings;
    settings.OnApplyBegin();
    grfx->FillScreen(0, 1, 0, 0, 200);
    const int presents = grfx->GetPresentCount();
    settings.OnApplyProgress(0, 0.5f);
    EXPECT_EQ(grfx->GetPresentCount() - presents, CShellGameSettings::kFramesPerStep);
    EXPECT_TRUE(IsLoadingBarOrange(Shown(200, 385)));  // the bar's first half
    for (const auto& [x, y] : {std::pair<int, int>{400, 385}, {320, 355}, {320, 409}, {30, 30}}) {
        const std::vector<int> p = Shown(x, y);
        EXPECT_TRUE(p[2] > 150 && p[0] < 40 && p[1] < 40) << x << "," << y;  // still blue
    }
    settings.OnApplyEnd(1);
    EXPECT_EQ(ui->GetLoadingScreen(), nullptr);
}

// The commands that hold the main loop show their box first, drawn and presented
// at once, and it goes at the interface's next update; a game whose level is
// loaded already starts without one.
TEST_F(BusyInterfaceTest, ACommandThatHoldsTheMainLoopShowsItsBoxWhileItWorks) {
    const int port = FreeUdpPort();
    ASSERT_NE(port, 0);
    struct Step {
        std::string line;
        const char* box;  // null: none
    };
    const std::vector<Step> steps = {
        {"/MatchSingle", nullptr},
        {"/InitGame", "Starting game, please wait..."},
        {"/EnterGame", nullptr},
        {"/RecStart busy", nullptr},
        {"/RecStop", "Saving recording, please wait..."},
        {"/FinishGame", nullptr},
        {"/InitGame", nullptr},
        {"/MatchFinish", nullptr},
        {"/Playback busy", "Starting playback, please wait..."},
        {"/MatchFinish", nullptr},
        {"/MatchHost -Publish_in_Listwell:false", "Opening server, please wait..."},
        {"/MatchFinish", nullptr},
        {"/Connect 127.0.0.1:" + std::to_string(port), "Connecting to server, please wait..."},
        {"/MatchFinish", nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        // A box waiting for its time belongs to what went before a connection.
        ui->QueueDelayedBox({"QR_MessageBox.sss", "earlier", "", 0, 4.0f, 0});
        const int presents = grfx->GetPresentCount();
        Type(step.line);
        ASSERT_EQ(LogCount(">>> Could not"), 0);
        const CMessageBoxScreen* box = WaitBox();
        if (step.box == nullptr) {
            EXPECT_EQ(box, nullptr);
            EXPECT_EQ(grfx->GetPresentCount(), presents);
        } else {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(BoxText(*box), step.box);
            EXPECT_TRUE(box->IsImmediate());
            // Presented before the work began: the border, the panel, the text.
            EXPECT_GT(grfx->GetPresentCount(), presents);
            EXPECT_GT(ShownCount(156, 230, 164, 250, IsBoxBorderGold), 10);
            EXPECT_TRUE(IsBoxPanelDark(Shown(175, 210)));
            EXPECT_GT(ShownLight(172, 206, 468, 274), 30);
        }
        EXPECT_EQ(ui->GetDelayedBoxes().empty(), step.line.rfind("/Connect", 0) == 0);
        ui->ClearPending();
        Frame();
        EXPECT_EQ(WaitBox(), nullptr);
    }
}

// The server list's errors: logged, and shown in the list's box, which OK (Enter
// or Escape) closes; without an interface only logged.
TEST_F(BusyInterfaceTest, AServerListErrorOpensItsBox) {
    const struct {
        int code;
        const char* text;
        int key;
    } cases[] = {
        {0,
         "Could not publish this match on the Listwell server list: the network is not "
         "available.",
         screens_test::kVkEnter},
        {1, "The Listwell master server refused this match.", screens_test::kVkEscape},
        {2, "The Listwell master server did not answer.", screens_test::kVkEnter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ShowServerListError(c.code);
        ASSERT_TRUE(ui->HasOverlayScreens());
        const BaseControl& box = *ui->GetOverlays().back();
        EXPECT_EQ(box.GetName(), "IDD_QR_LISTWELL_ERROR");
        EXPECT_EQ(BoxText(box), c.text);
        EXPECT_EQ(LogCount(std::string("@W@") + c.text), 1);
        Frame();
        EXPECT_TRUE(ui->HasOverlayScreens());  // until the player closes it
        Key(c.key);
        Frame();
        EXPECT_FALSE(ui->HasOverlayScreens());
    }
    SetUIManager(nullptr);
    ShowServerListError(1);
    SetUIManager(ui.get());
    EXPECT_EQ(LogCount("@W@The Listwell master server refused this match."), 2);
    EXPECT_FALSE(ui->HasOverlayScreens());
}

}  // namespace
