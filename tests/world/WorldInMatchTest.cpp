// The level inside the real match controller on the sample level: the controller's
// frame grows the ground cover and runs the weather with the match agent's values,
// changed settings remake them; a listening host sends its trains on their way and
// takes them off the local peer when they are gone, and a dedicated server has no
// ground cover, no weather and no trains.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/GameSettings.h"
#include "data/Database.h"
#include "engine/EngineInterface.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "shell/SettingsAndMusic.h"
#include "support/MatchFixture.h"
#include "world/DynamicObjects.h"
#include "world/PlayableLevel.h"
#include "world/TrainAgent.h"
#include "world/WeatherEffects.h"

namespace {

class WorldInMatch : public MatchFixture {
protected:
    int StartGame(bool dedicated = false) {
        if (!(dedicated ? StartHost(true) : StartSingle()))
            return 0;
        return m_match->CreateLevelAgent();
    }
    CPlayableLevel* Level() {
        CLevelResource* world = m_match->GetWorld();
        return world ? CPlayableLevel::Of(*world) : nullptr;
    }
    int CountKind(int kind) {
        int n = 0;
        for (const auto& [ref, agent] : Peer().GetAgents()) n += agent->GetType(-1) == kind ? 1 : 0;
        return n;
    }
    CWorldServices& World() { return *m_engine->GetServices()->engine; }
    // The controller goes first, the settings next (their music stops on the
    // engine's sound), the engine last.
    void TearDown() override {
        m_match.reset();
        m_settings.reset();
        MatchFixture::TearDown();
    }
    // The shell's settings, handed to the controller as the program's start-up
    // does; they outlive the controller.
    CSettingsAndMusic& Settings() {
        if (!m_settings) {
            m_settings =
                std::make_unique<CSettingsAndMusic>(m_engine->GetServices(), m_match.get());
            m_match->SetAppliedSettings(&m_settings->Applier());
        }
        return *m_settings;
    }

    std::unique_ptr<CSettingsAndMusic> m_settings;
};

TEST_F(WorldInMatch, TheFrameGrowsTheGroundCoverAndRunsTheWeather) {
    ASSERT_EQ(StartGame(), 1) << (Errors().empty() ? "" : Errors().back());
    CPlayableLevel* level = Level();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->GetDynamicObjects(), nullptr);
    ASSERT_NE(level->GetWeather(), nullptr);
    World().SetCameraPosition(vec3(500, 80, 400));
    const int before = level->GetLevel()->GetSky().updates;
    for (int i = 0; i < 5; ++i) m_match->Update(0.1f);
    EXPECT_EQ(level->GetLevel()->GetSky().updates, before + 5);
    CMatchAgent* match = m_match->GetMatchAgent();
    const float w = match->GetWindValueC();
    EXPECT_EQ(level->GetLevel()->GetSky().weather, w);
    EXPECT_FLOAT_EQ(level->GetLevel()->GetSky().dayFraction, match->GetDayFraction());
    EXPECT_FLOAT_EQ(level->GetWeather()->GetCloud(0)->GetOpacity(),
                    CWeatherEffects::CloudOpacity(CWeatherEffects::kLight, w));
    EXPECT_GT(level->GetDynamicObjects()->GetLiveCount(0), 0);
    EXPECT_FALSE(level->GetDynamicObjects()->GetRenderer(0)->GetLastDrawn().empty());
    // The level's ambience plays while the game runs.
    EXPECT_GE(level->GetWeather()->GetLoop(CWeatherEffects::kLoopAmbience), 0);
}

TEST_F(WorldInMatch, ChangedSettingsRemakeTheSkyAndTheGroundCover) {
    CGameSettings settings;
    settings.SetPreset(PresetHigh, 1);
    ASSERT_EQ(Settings().ApplySettings(settings, nullptr), 1);
    ASSERT_EQ(StartGame(), 1);
    CPlayableLevel* level = Level();
    auto clouds = [&] {
        int n = 0;
        for (int i = 0; i < CWeatherEffects::kCloudLayers; ++i)
            n += level->GetWeather()->GetCloud(i) != nullptr;
        return n;
    };
    EXPECT_EQ(clouds(), 6);
    settings.GetValues()[SettingSkyQuality] = 1;
    settings.GetValues()[SettingGroundObjects] = 1;
    ASSERT_EQ(Settings().ApplySettings(settings, nullptr), 1);
    EXPECT_EQ(clouds(), 3);
    EXPECT_EQ(level->GetDynamicObjects()->GetDensityFactor(), 0.5f);
}

// Weather that cannot be made again fails the settings' application before it
// ends: the listener hears of the failure, never of success, and the values stay
// unapplied (the gamma changed with them too), so the next application tries
// them again.
TEST_F(WorldInMatch, WeatherThatCannotBeRemadeFailsTheSettingsAndLeavesThemUnapplied) {
    CGameSettings settings;
    settings.SetPreset(PresetHigh, 1);
    int32_t* v = settings.GetValues();
    v[SettingWeatherFX] = 0;
    v[SettingGamma] = 50;
    ASSERT_EQ(Settings().ApplySettings(settings, &settings), 1);
    ASSERT_EQ(StartGame(), 1);
    // Rain and snow were never made: the globals let their files go, and the files
    // go from the disk before the change asks for them.
    m_match->GetDatabase()->GetFirstOfKind(kProfileGlobals)->Release();
    for (const char* fx : {"Rain.par", "Snow.par"})
        ASSERT_TRUE(std::filesystem::remove(m_base.Path() + "/Game/Data/Fx/" + fx)) << fx;
    log_lines::Clear(Log());
    v[SettingWeatherFX] = 2;
    v[SettingGamma] = 80;
    EXPECT_EQ(Settings().ApplySettings(settings, &settings), 0);
    EXPECT_EQ(settings.IsApplying(), 0);
    EXPECT_EQ(Settings().GetAppliedSettings()[SettingWeatherFX], 0);
    EXPECT_EQ(Settings().GetAppliedSettings()[SettingGamma], 50);
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Error while applying settings!");
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         "*** Could not init weather from level \"" + std::string(kKansas) +
                             "\"!!!"),
              1);
    for (const std::string& line : LinesAt('D')) EXPECT_NE(line, "Apply Settings completed.");
}

// A listening host's trains leave at their departures and leave the local peer at
// the end of their run. A dedicated server makes no ground cover and no weather,
// and its level sends no train and no car over the same game hours (longer than
// the longest wait for a car), so there is nothing to hear either.
TEST_F(WorldInMatch, ADedicatedServerRunsNoTrainsCarsNorWeather) {
    timeMultiplier = 60;
    timeLimit = 0;
    CSndfx& sound = *m_engine->GetServices()->sndfx;
    const auto trainSounds = [&] {
        int n = 0;
        for (const tagSoundEvent& e : sound.GetEvents())
            n += sound.GetSound(e.sound) &&
                 sound.GetSound(e.sound)->name.find("Train") != std::string::npos;
        return n;
    };
    for (bool dedicated : {false, true}) {
        SCOPED_TRACE(dedicated ? "dedicated server" : "listening host");
        ASSERT_EQ(StartGame(dedicated), 1) << (Errors().empty() ? "" : Errors().back());
        ASSERT_NE(Level(), nullptr);
        EXPECT_EQ(Level()->GetWeather() == nullptr, dedicated);
        EXPECT_EQ(Level()->GetDynamicObjects() == nullptr, dedicated);
        sound.ClearEvents();
        int frames = 0, trains = 0, cars = 0;
        while (frames++ < 400 && (dedicated || trains == 0)) {
            m_match->Update(1.0f);
            trains += CountKind(kAgentTrain);
            cars += CountKind(kAgentCar);
        }
        if (dedicated) {
            EXPECT_EQ(trains, 0);
            EXPECT_EQ(cars, 0);
            EXPECT_EQ(trainSounds(), 0);
            continue;
        }
        ASSERT_EQ(CountKind(kAgentTrain), 1) << "no departure after " << frames << " frames";
        EXPECT_GT(trainSounds(), 0);
        frames = 0;
        while (CountKind(kAgentTrain) == 1 && frames++ < 100) m_match->Update(0.5f);
        EXPECT_EQ(CountKind(kAgentTrain), 0) << "gone at the end of its run";
        m_match->StopSession(ExitReason::kFinishedByUser);
    }
}

}  // namespace
