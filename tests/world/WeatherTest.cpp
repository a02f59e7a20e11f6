// The weather of the sample level through the real engine: what the settings make,
// the clouds' breakpoints, rain and its loop, thunder and its lightning, the
// ambient loops by the day, the weather and the camera's surroundings, the sky's
// values, the sun glare, and a whole day run twice from one seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "common/SoundHelpers.h"
#include "engine/core/PerlinNoise.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Sndfx.h"
#include "engine/world/Level.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"
#include "support/LogLines.h"
#include "tests/world/KansasFixture.h"
#include "tests/world/WorldMatch.h"
#include "world/PlayableLevel.h"
#include "world/WeatherEffects.h"

namespace {

using W = CWeatherEffects;

class WeatherTest : public KansasFixture {
protected:
    void SetUp() override {
        KansasFixture::SetUp();
        if (HasFatalFailure())
            return;
        match = std::make_unique<WorldMatch>(engine, database.get(), globals);
        SetAgentContext(match.get());
        SetEngineServices(services);
        ASSERT_EQ(LoadLevelData(*database, kProfile, nullptr, &Log()), 0);
        world = services->engine;
        sound = services->sndfx;
    }
    void TearDown() override {
        level = nullptr;
        snowy.reset();  // before the engine goes
        SetAgentContext(nullptr);
        SetEngineServices(nullptr);
        match.reset();
        KansasFixture::TearDown();
    }

    // The level made again with the match's settings; the second generator seeded as
    // the match agent seeds it.
    CWeatherEffects& Create(CLevelResource* profile = nullptr, int32_t seed = 1234) {
        GetSecondRandom().SetSeed(seed);
        CLevelResource& made = profile ? *profile : *kansas;
        EXPECT_EQ(CPlayableLevel::CreateLevel(made, match->GetLevelContext()), 1);
        match->OnLevelReady(made);
        level = match->Playable();
        EXPECT_NE(level->GetWeather(), nullptr);
        return *level->GetWeather();
    }
    // A frame of the given weather; the clock moves on by the frame.
    void Frame(float w, float seconds = 0.1f) {
        frame.weatherAmount = w;
        frame.frameTime = seconds;
        frame.matchClock += seconds;
        level->UpdateWeather(frame);
    }
    // The attenuation a loop plays at, or 1 when it does not play.
    int Volume(int handle) {
        tagPlaybackSettings s;
        return handle >= 0 && sound->GetPlaybackSettings(handle, &s) ? s.attenuation : 1;
    }
    std::string SoundName(int handle) {
        const tagSound* s = sound->GetSound(sound->GetPlaybackSound(handle));
        return s ? s->name : "";
    }
    // The thunder sounds started since the recorder was cleared.
    std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const tagSoundEvent& e : sound->GetEvents())
            if (e.kind == tagSoundEvent::kPlay &&
                sound->GetSound(e.sound)->name.find("Thunder") != std::string::npos)
                names.push_back(sound->GetSound(e.sound)->name);
        return names;
    }
    // A copy of Kansas that snows.
    CLevelResource* Snowy() {
        const std::string from = "Game\\Data\\World\\Levels\\Kansas\\";
        const std::string to = "Game\\Data\\World\\Levels\\Snowy\\";
        for (const char* file : {"Level.ter", "Heights.bin", "Blend.bin"})
            base.WriteFile(to + file, base.ReadFile(from + file));
        std::string profile = base.ReadFile(from + "Profile.txt");
        profile.replace(profile.find("Weather = RAIN;"), 15, "Weather = SNOW;");
        base.WriteFile(to + "Profile.txt", profile);
        snowy = std::make_unique<CLevelResource>(77, kansas->GetContext());
        EXPECT_EQ(snowy->Load("Data\\World\\Levels\\Snowy\\Profile.txt"), 1);
        EXPECT_EQ(snowy->LoadResources(nullptr), 1);
        return snowy.get();
    }

    std::unique_ptr<WorldMatch> match;
    std::unique_ptr<CLevelResource> snowy;
    CPlayableLevel* level = nullptr;
    CWorldServices* world = nullptr;
    CSndfx* sound = nullptr;
    CWeatherFrame frame;
};

TEST(WeatherValues, CloudsRainAndLoopsAtTheirBreakpoints) {
    const struct {
        float w;
        float light, medium, hard;
    } clouds[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.1665f, 0.5f, 0.0f, 0.0f},
        {0.333f, 1.0f, 0.0f, 0.0f},
        {0.5f, 0.0f, 0.501502f, 0.0f},
        {0.75f, 0.0f, 0.493976f, 0.252252f},
        {0.833f, 0.0f, 0.0f, 0.501502f},
        {1.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : clouds) {
        EXPECT_NEAR(W::CloudOpacity(W::kLight, c.w), c.light, 1e-5f) << c.w;
        EXPECT_NEAR(W::CloudOpacity(W::kMedium, c.w), c.medium, 1e-5f) << c.w;
        EXPECT_NEAR(W::CloudOpacity(W::kHard, c.w), c.hard, 1e-5f) << c.w;
    }
    const float emission[5] = {0.0f, 0.25f, 0.375f, 0.5f, 0.0f};  // w 0.75, "Weather FX" 0..4
    for (int fx = 0; fx < 5; ++fx) EXPECT_FLOAT_EQ(W::Emission(0.75f, fx), emission[fx]) << fx;
    EXPECT_EQ(W::Emission(0.5f, 3), 0.0f);
    EXPECT_EQ(W::LoopValue(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(W::LoopValue(1.0f / 256.0f), 0.5f);
    EXPECT_EQ(W::LoopValue(-1.0f), 0.0f);
}

// "Sky Quality" gives the cloud layers of each kind, "Weather FX" the rain and the
// rainbow; a dedicated server makes no weather at all.
TEST_F(WeatherTest, SettingsDecideWhatTheSkyHolds) {
    const struct {
        int sky, fx;
        int clouds;
        bool rain;
    } cases[] = {{0, 0, 0, false}, {1, 2, 3, true}, {2, 1, 6, true}, {3, 3, 6, true}};
    for (const auto& c : cases) {
        match->settings[SettingSkyQuality] = c.sky;
        match->settings[SettingWeatherFX] = c.fx;
        CWeatherEffects& weather = Create();
        int clouds = 0;
        for (int i = 0; i < W::kCloudLayers; ++i) {
            clouds += weather.GetCloud(i) != nullptr;
            if (c.sky == 1) {
                EXPECT_EQ(weather.GetCloud(i) != nullptr, i % 2 == 0) << i;
            }
        }
        EXPECT_EQ(clouds, c.clouds) << c.sky;
        EXPECT_EQ(weather.GetPrecipitation() != nullptr, c.rain) << c.fx;
        EXPECT_EQ(weather.GetRainbow() != nullptr, c.rain) << c.fx;
        if (c.rain) {
            EXPECT_EQ(weather.GetRainbow()->GetOpacity(), 0.0f);
            EXPECT_STREQ(weather.GetPrecipitation()->GetName(), "Data\\Fx\\Rain.par");
        }
        Frame(0.9f);
        EXPECT_EQ(weather.GetRainLoop() >= 0, c.rain) << c.fx;
    }
    // The first start writes the level's tree density cache; nothing else is wrong.
    EXPECT_EQ(log_lines::AtLevel(Log(), 'E'),
              std::vector<std::string>{"*** Could not read tree density file!"});

    match->runMode = 2;
    ASSERT_EQ(CPlayableLevel::CreateLevel(*kansas, match->GetLevelContext()), 1);
    EXPECT_EQ(CPlayableLevel::Of(*kansas)->GetWeather(), nullptr);
    EXPECT_EQ(CPlayableLevel::Of(*kansas)->GetDynamicObjects(), nullptr);
}

TEST_F(WeatherTest, CloudsAndRainFollowTheWeather) {
    CWeatherEffects& weather = Create();
    Frame(0.75f);
    EXPECT_NEAR(weather.GetCloud(2)->GetOpacity(), 0.493976f, 1e-5f);         // medium 1
    EXPECT_NEAR(weather.GetCloud(3)->GetOpacity(), 0.5f * 0.493976f, 1e-5f);  // medium 2
    EXPECT_NEAR(weather.GetCloud(4)->GetOpacity(), 0.252252f, 1e-5f);
    EXPECT_EQ(weather.GetCloud(0)->GetOpacity(), 0.0f);
    // "Weather FX" 2 (the High preset) emits three quarters of the rain.
    EXPECT_FLOAT_EQ(weather.GetPrecipitation()->GetEmission(), 0.75f * 0.5f);
    EXPECT_EQ(weather.GetPrecipitation()->GetOrientation(), mat3());
    // The rain loop: (1 - sqrt(2 (w - 0.5)) x gain) x -10000.
    EXPECT_EQ(Volume(weather.GetRainLoop()), -2929);
    EXPECT_EQ(SoundName(weather.GetRainLoop()), "Data\\Sounds\\Weather\\Rain.wav");
}

// The rain loop starts above half weather and stops when the rain ends; exactly half
// is no rain.
TEST_F(WeatherTest, RainLoopStopsWhenTheRainEnds) {
    CWeatherEffects& weather = Create();
    Frame(0.5f);
    EXPECT_EQ(weather.GetRainLoop(), -1);
    Frame(0.6f);
    const int loop = weather.GetRainLoop();
    ASSERT_GE(loop, 0);
    EXPECT_TRUE(sound->IsPlaying(loop));
    sound->ClearEvents();
    Frame(0.5f);
    EXPECT_EQ(weather.GetRainLoop(), -1);
    EXPECT_FALSE(sound->IsPlaying(loop));
    bool stopped = false;
    for (const tagSoundEvent& e : sound->GetEvents())
        stopped = stopped || (e.kind == tagSoundEvent::kStop && e.handle == loop);
    EXPECT_TRUE(stopped);
    // Destroying the level stops every loop it played.
    Frame(0.9f);
    const std::vector<int> playing = sound->GetPlayingHandles();
    ASSERT_FALSE(playing.empty());
    kansas->DestroyLevel();
    for (int handle : playing) EXPECT_FALSE(sound->IsPlaying(handle)) << handle;
}

// A clap sounds at once, at sqrt(strength) of the gain, whether it is weak or
// strong; a strong one lights a flash too, which fades as sqrt(1 - elapsed /
// duration) and goes.
TEST_F(WeatherTest, ThunderSoundsAtOnceAndAStrongClapLightsAFlash) {
    CWeatherEffects& weather = Create();
    Frame(0.9f, 1.0f);
    const struct {
        float strength;
        bool flash;
    } claps[] = {{0.3f, false}, {0.9f, true}};
    for (const auto& c : claps) {
        SCOPED_TRACE(c.strength);
        sound->ClearEvents();
        weather.PlayThunder(c.strength);
        ASSERT_EQ(Played().size(), 1u) << "heard in the same frame";
        EXPECT_EQ(Played()[0].find("Data\\Sounds\\Weather\\Thunder"), 0u);
        for (const tagSoundEvent& e : sound->GetEvents()) {
            if (e.kind == tagSoundEvent::kPlay) {
                EXPECT_EQ(e.settings.attenuation, SoundAttenuationValue(std::sqrt(c.strength)));
            }
        }
        EXPECT_EQ(weather.GetFlashes().size(), c.flash ? 1u : 0u);
    }
    const CLightningFlash flash = weather.GetFlashes()[0];
    const C3DObject* object = world->GetObject(flash.objectId);
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(flash.duration, 0.15f + (0.6f - 0.15f) * 0.9f);
    EXPECT_FLOAT_EQ(flash.peak, 0.4f + 0.6f * 0.9f);
    Frame(0.9f, flash.duration * 0.75f);
    EXPECT_NEAR(object->GetOpacity(), 0.5f * flash.peak, 1e-5f);
    Frame(0.9f, flash.duration);
    EXPECT_TRUE(weather.GetFlashes().empty());
    EXPECT_EQ(world->GetObject(flash.objectId), nullptr);
}

// When the lightning cannot be made the clap still sounds, and nothing else happens.
TEST_F(WeatherTest, ThunderWithoutItsFlashObjectStillSounds) {
    CWeatherEffects& weather = Create();
    globals->Release();  // the lightning models are no longer held, nor found
    for (std::string file : globals->GetLightningFiles()) {
        std::replace(file.begin(), file.end(), '\\', '/');
        ASSERT_EQ(std::remove((base.Path() + "/Game/" + file).c_str()), 0) << file;
    }
    Frame(0.95f);
    sound->ClearEvents();
    const int objects = world->GetObjectCount();
    weather.PlayThunder(0.9f);
    Frame(0.95f);
    EXPECT_TRUE(weather.GetFlashes().empty());
    EXPECT_EQ(world->GetObjectCount(), objects);
    EXPECT_EQ(Played().size(), 1u);
}

// A snowy level: snow instead of rain, the SNOW wind, and no thunder, lightning,
// crickets, frogs or rain loop.
TEST_F(WeatherTest, SnowHasNoThunderCricketsFrogsOrRain) {
    CWeatherEffects& weather = Create(Snowy());
    EXPECT_STREQ(weather.GetPrecipitation()->GetName(), "Data\\Fx\\Snow.par");
    world->SetCameraPosition(vec3(-400, 60, 380));  // by the pond
    frame.dayFraction = 0.02f;                      // dawn: cricket time on a rainy level
    frame.windStrength = 1.0f;
    for (int i = 0; i < 60; ++i) Frame(0.5f);
    sound->ClearEvents();
    weather.PlayThunder(1.0f);
    Frame(0.9f, 2.0f);
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(weather.GetFlashes().empty());
    EXPECT_EQ(weather.GetRainLoop(), -1);
    EXPECT_EQ(weather.GetLoop(W::kLoopCrickets), -1);
    EXPECT_EQ(weather.GetLoop(W::kLoopFrogs), -1);
    EXPECT_EQ(SoundName(weather.GetLoop(W::kLoopWind)), "Data\\Sounds\\Weather\\WindSnow.wav");
}

// Loop volumes are (1 - target^(1/8)) x -10000: crickets at dawn, the level's
// ambience under the weather, frogs near water while the weather is middling, the
// wind loudest when the camera faces it.
TEST_F(WeatherTest, AmbientLoopsFollowTheDayTheWeatherAndTheCamera) {
    CWeatherEffects& weather = Create();
    world->SetCameraPosition(vec3(300, 80, 300));
    frame.dayFraction = 0.05f;  // crickets: 1 - 0.05 / 0.15
    Frame(0.0f);
    EXPECT_EQ(Volume(weather.GetLoop(W::kLoopCrickets)),
              FloatToInt((1.0f - W::LoopValue(1.0f - 0.05f / 0.15f)) * -10000.0f));
    EXPECT_EQ(Volume(weather.GetLoop(W::kLoopAmbience)), 0);  // full, no weather
    EXPECT_EQ(weather.GetLoop(W::kLoopFrogs), -1);            // far from water
    frame.dayFraction = 0.5f;
    Frame(0.6f);
    EXPECT_EQ(weather.GetLoop(W::kLoopCrickets), -1);
    EXPECT_EQ(Volume(weather.GetLoop(W::kLoopAmbience)),
              FloatToInt((1.0f - W::LoopValue(1.0f - 0.75f * 0.6f)) * -10000.0f));

    // By the pond the frogs fade in at 0.2 a second while the weather stays middling.
    world->SetCameraPosition(vec3(-400, 60, 380));
    for (int i = 0; i < 10; ++i) Frame(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(weather.GetFrogsFade(), 1.0f);
    EXPECT_LT(Volume(weather.GetLoop(W::kLoopFrogs)), 0);
    Frame(0.9f, 1.0f);
    EXPECT_FLOAT_EQ(weather.GetFrogsFade(), 0.8f);

    // Facing the wind: strength S; turning away halves it. The pitch rises with S.
    frame.windDirection = vec3(0, 0, 1);
    frame.windStrength = 0.5f;
    mat3 facing;
    AnglesDegToUVN(0, 180, 0, &facing);  // looking along -z, into the wind
    world->SetCameraOrientation(facing);
    Frame(0.0f);
    const int wind = weather.GetLoop(W::kLoopWind);
    EXPECT_EQ(Volume(wind), FloatToInt((1.0f - W::LoopValue(0.5f)) * -10000.0f));
    tagPlaybackSettings s;
    sound->GetPlaybackSettings(wind, &s);
    EXPECT_EQ(s.frequency, FloatToInt(11025.0f * 0.5f + 11025.0f));
    world->SetCameraOrientation(mat3());  // along +z, the wind at its back
    Frame(0.0f);
    EXPECT_EQ(Volume(wind), FloatToInt((1.0f - W::LoopValue(0.25f)) * -10000.0f));

    // Without the level shown, or with the wind volume at 0, nothing plays.
    frame.soundGain = 0.0f;
    Frame(0.0f);
    for (int loop = 0; loop < W::kLoopCount; ++loop) EXPECT_EQ(weather.GetLoop(loop), -1) << loop;
    frame.soundGain = 1.0f;
    match->settings[SettingWindVol] = 0;
    Frame(0.0f);
    EXPECT_EQ(weather.GetLoop(W::kLoopWind), -1);
}

TEST_F(WeatherTest, TheSkyTakesItsValuesEachFrame) {
    match->settings[SettingDayNightFX] = 1;  // a 15-second sky period
    CWeatherEffects& weather = Create();
    EXPECT_EQ(weather.GetSkyPeriod(), 15.0f);
    frame.dayFraction = 0.25f;
    Frame(0.8f, 3.0f);
    const CSkyState& sky = level->GetLevel()->GetSky();
    EXPECT_EQ(sky.phase, 1.0f);  // the first frame after a reset
    EXPECT_EQ(sky.dayFraction, 0.25f);
    EXPECT_FLOAT_EQ(sky.cloudLight, 0.7f);  // 1 - (w - 0.5)
    EXPECT_FLOAT_EQ(sky.haze, 0.85f);
    EXPECT_EQ(sky.weather, 0.8f);
    Frame(0.2f, 3.0f);
    EXPECT_FLOAT_EQ(sky.phase, 6.0f / 15.0f);
    EXPECT_EQ(sky.cloudShade, 1.0f);
    Frame(0.2f, 10.0f);  // 16 s: one period lost
    EXPECT_FLOAT_EQ(weather.GetSkyPhase(), 1.0f);
}

// Looking into the sun at midday in clear weather the screen washes white; rain
// takes the glare away, and so does dawn.
TEST_F(WeatherTest, SunGlareByTheWeatherAndTheDay) {
    CWeatherEffects& weather = Create();
    CLevelLight& sun = *level->GetLevel()->GetLight(0);
    mat3 view;
    CreateUVNFromVector(&view, -sun.direction);
    world->SetCameraOrientation(view);
    CGrfx& grfx = *services->grfx;
    grfx.SetRecording(true);
    const struct {
        float w, day;
        float opacity;
        int alpha;  // the sun's glare, 0 for none
    } cases[] = {{0.0f, 0.5f, 1.0f, 243},
                 {0.6f, 0.5f, 0.8f, 124},
                 {1.0f, 0.5f, 0.0f, 0},
                 {0.0f, 0.0f, 1.0f, 0}};
    for (const auto& c : cases) {
        frame.weatherAmount = c.w;
        frame.dayFraction = c.day;
        grfx.ClearDrawCalls();
        weather.DrawWeatherOverlay(grfx, frame);
        EXPECT_FLOAT_EQ(sun.opacity, c.opacity) << c.w;
        std::vector<int> alphas;
        for (const tagDrawCall& call : grfx.GetDrawCalls()) alphas.push_back(call.a);
        if (c.alpha) {
            ASSERT_FALSE(alphas.empty()) << c.w;
            EXPECT_EQ(alphas[0], c.alpha) << c.w << " " << c.day;
        } else {
            EXPECT_TRUE(alphas.empty()) << c.w << " " << c.day;
        }
    }
}

// One game day in hours of frames, the weather from seeded noise as the match makes
// it: the clouds, rain, loops, lightning and thunder come out the same from the same
// seed, and only the weather's own generator is drawn from.
TEST_F(WeatherTest, ADayOfWeatherRepeatsFromItsSeed) {
    auto runDay = [&](int32_t seed) {
        CWeatherEffects& weather = Create(nullptr, seed);
        const CPerlinGradientNoise2 amount(uint32_t(seed) + 75), thunder(uint32_t(seed) + 88);
        frame = CWeatherFrame();
        world->SetCameraPosition(vec3(-300, 80, 300));
        std::ostringstream day;
        float previous = 0.0f;
        const float scale = 60.0f;  // a game minute a frame
        for (int minute = 0; minute < 12 * 60; ++minute) {
            const float t = float(minute) * scale;
            const float w = std::clamp(amount(t * 0.0002f + 0.37f) * 2.5f + 0.5f, 0.0f, 1.0f);
            const float v = thunder(t * 0.0173f + 0.5f);
            if (w > 0.7f && v * previous < 0.0f) {
                weather.PlayThunder((w - 0.7f) / 0.3f);
                day << "clap at " << minute;
                for (const CLightningFlash& f : weather.GetFlashes())
                    day << " flash " << world->GetObject(f.objectId)->GetPosition().x;
                day << " heard " << Played().size();
                day << "\n";
            }
            previous = v;
            frame.dayFraction = float(minute) / 720.0f;
            Frame(w, 0.5f);
            if (minute % 60 != 59)
                continue;
            day << "w " << w;
            for (int i = 0; i < W::kCloudLayers; ++i)
                day << " c" << weather.GetCloud(i)->GetOpacity() << "@"
                    << weather.GetCloud(i)->GetPosition().x;
            day << " rain " << (weather.GetRainLoop() >= 0) << " e "
                << weather.GetPrecipitation()->GetEmission();
            for (int loop = 0; loop < W::kLoopCount; ++loop)
                day << " l" << Volume(weather.GetLoop(loop));
            day << " heard " << Played().size() << "\n";
        }
        return day.str();
    };
    const int32_t shared = GetGlobalRandom().GetState();
    sound->ClearEvents();
    const std::string first = runDay(20240917);
    sound->ClearEvents();
    const std::string second = runDay(20240917);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("rain 1"), std::string::npos) << first;
    EXPECT_NE(first.find("rain 0"), std::string::npos) << first;
    EXPECT_NE(first.find("flash"), std::string::npos) << first;
    EXPECT_EQ(GetGlobalRandom().GetState(), shared);
    sound->ClearEvents();
    EXPECT_NE(runDay(7), first);
}

}  // namespace
