// The shell's game settings and music beside a set-up match controller: the
// settings applied against the copy applied last, the level's effects, and the
// streamed music with its silence rule.
#include <gtest/gtest.h>

#include <memory>

#include "common/GameSettings.h"
#include "common/ProgramContext.h"
#include "engine/Zelvo.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Sndfx.h"
#include "items/ItemFactory.h"
#include "match/AppliedSettings.h"
#include "match/HunterEngine.h"
#include "shell/SettingsAndMusic.h"
#include "support/GameProcess.h"
#include "support/TempBase.h"

namespace {

double g_settingsMusicNow = 20.0;
double SettingsMusicNow() {
    return g_settingsMusicNow;
}

class SettingsAndMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base.CopySampleTree();
        m_engine = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
        ASSERT_NE(m_engine, nullptr);
        m_match = std::make_unique<CHunterEngine>();
        m_match->SetItemFactory(&m_items);
        m_media = std::make_unique<CSettingsAndMusic>(m_engine->GetServices(), m_match.get());
        m_match->SetAppliedSettings(&m_media->Applier());
    }
    void TearDown() override {
        m_match.reset();
        m_media.reset();
        SetEngineServices(nullptr);
        SetEngineHandle(nullptr);
        DestroyZelvo(m_engine);
        SetTimeSource(nullptr);
    }
    void SetUpMatch() {
        NetworkSettings network;
        InitNetworkSettings(&network);
        // A port of its own: the controller's tests in another program set up
        // on theirs at the same time.
        network.port = FreeUdpPort();
        ASSERT_EQ(m_match->Setup(m_engine, "Quarrow", "1.0", network), 1);
    }

    TempBase m_base;
    CZelvo* m_engine = nullptr;
    std::unique_ptr<CSettingsAndMusic> m_media;
    CItemMaker m_items;
    std::unique_ptr<CHunterEngine> m_match;
};

TEST_F(SettingsAndMusicTest, ApplySettingsComparesWithTheAppliedCopy) {
    SetUpMatch();
    CGrfx& grfx = *m_engine->GetServices()->grfx;
    CGameSettings settings;
    settings.SetPreset(PresetMedium, 1);
    int32_t* v = settings.GetValues();
    v[SettingGamma] = 100;
    v[SettingMasterVol] = 40;
    v[SettingVideoHRes] = 1024;
    v[SettingVideoVRes] = 768;
    EXPECT_EQ(m_media->IsSettingsApplied(), 0);
    ASSERT_EQ(m_media->ApplySettings(settings, nullptr), 1);
    EXPECT_EQ(m_media->IsSettingsApplied(), 1);
    EXPECT_FLOAT_EQ(grfx.GetGamma(), 0.75f);
    EXPECT_NEAR(CSndfx::GetMasterVolume(), 0.40f, 1e-6);
    // The first application never changes the video mode: the engine was made with it.
    int w = 0, h = 0;
    grfx.GetVideoMode(&w, &h, nullptr);
    EXPECT_EQ(w, 800);
    // Only the gamma changed: the video mode stays.
    v[SettingGamma] = 0;
    ASSERT_EQ(m_media->ApplySettings(settings, &settings), 1);
    EXPECT_FLOAT_EQ(grfx.GetGamma(), 0.25f);
    grfx.GetVideoMode(&w, &h, nullptr);
    EXPECT_EQ(w, 800);
    // A changed resolution does change it.
    v[SettingVideoHRes] = 640;
    v[SettingVideoVRes] = 480;
    ASSERT_EQ(m_media->ApplySettings(settings, &settings), 1);
    grfx.GetVideoMode(&w, &h, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(m_media->GetAppliedSettings()[SettingVideoHRes], 640);
    EXPECT_EQ(settings.IsApplying(), 0);
}

TEST_F(SettingsAndMusicTest, MusicStopsAfterFiveSilentSecondsAndComesBack) {
    g_settingsMusicNow = 20.0;
    SetTimeSource(&SettingsMusicNow);
    SetUpMatch();
    CGameSettings settings;
    settings.GetValues()[SettingMusicVol] = 50;
    m_media->ApplySettings(settings, nullptr);
    EXPECT_EQ(m_media->SetMusicStreamFile("Media\\NoSuchMusic.wav"), 0);
    ASSERT_EQ(m_media->SetMusicStreamFile("Media\\Main.wav"), 1);
    m_media->PlayMusicStream(0.1f);  // nothing plays yet: the next file becomes current
    EXPECT_EQ(m_media->GetMusicFile(), "Media\\Main.wav");
    m_media->PlayMusicStream(0.1f);
    EXPECT_EQ(m_media->IsMusicPlaying(), 1);

    settings.GetValues()[SettingMusicVol] = 0;
    m_media->ApplyStoredSetting(settings);
    for (int i = 0; i < 49; ++i) m_media->PlayMusicStream(0.1f);
    EXPECT_EQ(m_media->IsMusicPlaying(), 1);
    m_media->PlayMusicStream(0.2f);
    EXPECT_EQ(m_media->IsMusicPlaying(), 0);
    settings.GetValues()[SettingMusicVol] = 80;
    m_media->ApplyStoredSetting(settings);
    m_media->PlayMusicStream(0.1f);
    EXPECT_EQ(m_media->IsMusicPlaying(), 1);
    m_media->StopMusicStream(0);
    EXPECT_EQ(m_media->IsMusicPlaying(), 0);
    EXPECT_EQ(m_media->GetMusicFile(), "");
}

}  // namespace
