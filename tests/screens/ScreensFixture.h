#pragma once
// The real UI manager on a headless engine, over the sample screen scripts and
// interface data copied into a temporary base folder, with a stand-in for the
// shell (CFakeShell: the commands are written down, the profiles and settings
// are its own, there is no match unless a test gives one) and the fake clock.
// Input goes in as window messages, as the shell's pump hands them over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "agents/AgentInitData.h"
#include "common/GameSettings.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "engine/core/Disk.h"
#include "engine/gfx/WindowMessages.h"
#include "gui/BaseControl.h"
#include "gui/ScreenScriptReader.h"
#include "gui/UiDraw2D.h"
#include "gui/UiSoundSink.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "match/MatchParameters.h"
#include "profile/PlayerProfile.h"
#include "screens/ShellServices.h"
#include "screens/UIManager.h"
#include "support/GameProcess.h"
#include "support/LogLines.h"
#include "support/TempBase.h"
#include "tests/engine/PresentFixture.h"

namespace screens_test {

class CFakeShell : public CShellServices {
public:
    CFakeShell() { profiles.emplace_back(); }

    int ExecuteCommand(GameCommand command, const char* argument) override {
        commands.emplace_back(command, argument ? argument : "");
        return commandAnswer;
    }
    CHunterEngine* GetMatch() override { return match; }
    int IsMatchActive() override { return matchActive; }
    const char* GetVersionText() override { return "1.0"; }
    std::vector<CPlayerProfile>& GetProfiles() override { return profiles; }
    int GetSelectedProfileIndex() override { return selected; }
    void SelectProfile(int index) override { selected = index; }
    CGameSettings* GetSettings() override { return &settings; }
    int ApplySettings(CGameSettings&) override { return ++applyCalls, applyAnswer; }
    int ApplyGamma(const CGameSettings&) override { return gammaAnswer; }
    int ApplyVolume(const CGameSettings&) override { return 1; }
    int ApplyMusicVolume(const CGameSettings&) override { return 1; }
    CLoadingListener* GetLoadingListener() override { return nullptr; }
    int SetMusicStreamFile(const char* file) override {
        music = file ? file : "";
        return 1;
    }
    void StopMusicStream() override { music.clear(); }
    int IsGamePaused() override { return paused; }
    int SetGamePaused(int on) override { return paused = on, 1; }
    int GetPlaybackView() override { return playbackView; }
    void SetPlaybackView(int view) override { playbackView = view; }
    int GetPlaybackSpeed() override { return playbackSpeed; }
    void SetPlaybackSpeed(int speed) override { playbackSpeed = speed; }
    int ExportTrophy(const std::string& player, const TrophyRecord&, const char* path) override {
        exports.emplace_back(player, path ? path : "");
        return exportAnswer;
    }
    void RequestHosting() override { ++hostRequests; }
    bool TakeConnectRequest(std::string* address) override {
        if (connect.empty())
            return false;
        *address = connect;
        connect.clear();
        return true;
    }

    void SetGameKeys(int on) override { gameKeys = on; }
    void SetListenerEnabled(int on) override { listenerEnabled = on; }

    std::vector<std::pair<int, std::string>> commands;
    int commandAnswer = 1;
    int gameKeys = 1;
    int listenerEnabled = 1;
    int playbackView = 0;
    int playbackSpeed = 0;
    CHunterEngine* match = nullptr;
    std::vector<CPlayerProfile> profiles;
    int selected = 0;
    CGameSettings settings;
    std::string music;
    int paused = 0;
    int hostRequests = 0;
    std::string connect;
    int matchActive = 0;
    int applyAnswer = 1;  // what ApplySettings answers
    int applyCalls = 0;
    int gammaAnswer = 1;
    std::vector<std::pair<std::string, std::string>> exports;  // player name, path
    int exportAnswer = 1;
};

inline constexpr int kVkShift = 16, kVkEnter = 13, kVkEscape = 27;

class ScreensTest : public present_test::Engine {
protected:
    // The engine, the sample screens and interface data, and the UI manager on
    // the blank screen, in the language named (its texts and its scripts).
    void StartUi(int width = 640, int height = 480, const char* language = "English") {
        SetLanguageName(language);
        Start(width, height);
        UseFakeClock(100.0);
        SetEngineServices(m_engine->GetServices());
        m_engine->GetServices()->log->SetOutputMode(31);  // the debug lines too
        for (const char* part :
             {"Data/Interface", "Data/Languages", "Data/World/RenderFX", "Media/Main.wav"})
            base.CopySampleTree(part);
        LoadLanguage(GetLanguageName());
        auto draw = std::make_unique<UiDraw2D>(grfx, engine);
        auto sounds = std::make_unique<UiSoundSink>(sndfx, engine);
        auto reader = std::make_unique<ScreenScriptReader>(m_engine->GetServices()->disk);
        ui = std::make_unique<UIManager>(
            std::move(draw), std::move(sounds), std::move(reader),
            ("Data\\Interface\\Screens\\" + std::string(language)).c_str(), &shell);
        SetUIManager(ui.get());
        ui->RequestScreen(kScreenBlank);
        ASSERT_EQ(ui->Update(0), 1);
    }

    // A match controller on this engine over the "QRWONE" level catalog, the
    // shell's match until the test ends.
    void StartMatch() {
        match = std::make_unique<CHunterEngine>();
        match->SetItemFactory(&items);
        NetworkSettings network;
        InitNetworkSettings(&network);
        network.port = FreeUdpPort();
        ASSERT_EQ(match->Setup(m_engine, "Quarrow", "1.0", network), 1);
        ASSERT_EQ(match->Init("QRWONE", nullptr), 1);
        shell.match = match.get();
    }
    // Ann hosts the match on the sample Kansas, kept off the server list.
    void HostAsAnn(CMatchEventListener* listener, ProfileParameterBlock parameters = {}) {
        CPlayerInitData ann;
        ann.Name = "Ann";
        parameters.SetText(kParamLocation, "Data\\World\\Levels\\Kansas\\Profile.txt");
        parameters.SetValue(kParamPublishInListwell, 0);
        ASSERT_EQ(match->StartHosted(&ann, parameters, listener, nullptr), 1);
    }

    void TearDown() override {
        SetUIManager(nullptr);
        ui.reset();
        shell.match = nullptr;
        if (match)
            match->Release();
        match.reset();
        ReleaseLanguage();
        SetLanguageName("English");
        SetEngineServices(nullptr);
        present_test::Engine::TearDown();
    }

    // One frame of the interface as the main loop runs it, `seconds` after the
    // last: Render(0), then Update(1). Answers Update's answer.
    int Frame(double seconds = 0.02) {
        present_test::g_now += seconds;
        ui->Render(0);
        return ui->Update(1);
    }
    // Frames until the condition holds (at most n frames); true when it did.
    template <class Condition>
    bool FramesUntil(Condition condition, int n = 500) {
        for (int i = 0; i < n; ++i) {
            if (condition())
                return true;
            Frame();
        }
        return condition();
    }

    void Post(uint32_t message, uint64_t wParam, int64_t lParam = 0) {
        tagWindowMessage msg;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        ui->QueueInput(msg);
    }
    void KeyDown(int vk) { Post(kWmKeyDown, static_cast<uint64_t>(vk)); }
    void KeyUp(int vk) { Post(kWmKeyUp, static_cast<uint64_t>(vk)); }
    void Key(int vk) {
        KeyDown(vk);
        KeyUp(vk);
    }
    // A left click at the centre of a control of the active screen or an overlay.
    void Click(const BaseControl& control) {
        const UiRect r = control.GetPixelRect();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        Post(kWmMouseMove, 0, MakeMouseLParam(x, y));
        Post(kWmLButtonDown, 0, MakeMouseLParam(x, y));
        Post(kWmLButtonUp, 0, MakeMouseLParam(x, y));
    }

    // The log lines written so far that contain the text.
    int LogCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : log_lines::Tagged(*m_engine->GetServices()->log))
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }

    CFakeShell shell;
    std::unique_ptr<UIManager> ui;
    CItemMaker items;
    std::unique_ptr<CHunterEngine> match;  // when a test starts one
};

}  // namespace screens_test
