/*
 * Tests the machine-dependent settings: how ChooseAutoPreset scores video memory, system memory,
 * pixel shaders and CPU speed, what the probes answer on the test platform, how video modes are
 * filtered and ordered, and how mixer volumes convert between the 0 to 1 scale and a control's
 * range. The mixer tests write CSndfx's master volume, shared state that outlives a test, so
 * MixerTest saves it in SetUp and puts it back in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/ShellFixture.h"
#include "engine/gfx/Sndfx.h"
#include "platform/MachineProbe.h"
#include "common/GameSettings.h"
#include "common/MachineSettings.h"

namespace {

// One point for each threshold met: video at least 60, memory at least 256, shaders at least 1,
// CPU above 2000. Zero or one point is Low, two is Medium, three or four is High; e.g. {0, 256, 1,
// 2001} meets memory, shaders and CPU, giving High.
TEST(AutoPreset, ScoreTableNeverUltra) {
    struct Case {
        int video, memory, shaders, cpu;
        int preset;
    } cases[] = {
        {0, 0, 0, 0, PresetLow},
        {60, 0, 0, 0, PresetLow},
        {59, 255, 0, 2000, PresetLow},  // every threshold just missed
        {0, 256, 1, 0, PresetMedium},
        {0, 0, 1, 2001, PresetMedium},
        {60, 256, 0, 2000, PresetMedium},
        {60, 256, 1, 0, PresetHigh},
        {0, 256, 1, 2001, PresetHigh},
        {128, 65536, 1, 5000, PresetHigh},  // the best machine is still High
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAutoPreset(c.video, c.memory, c.shaders, c.cpu), c.preset)
            << c.video << " " << c.memory << " " << c.shaders << " " << c.cpu;
}

TEST(AutoPreset, ProbesAnswerTheGameUnits) {
    // The expected 2050 for two billion cycles shows the conversion is not a plain division by a
    // million.
    EXPECT_EQ(MachineProbe::CpuMHzFromCycles(2000000000ull), 2050);
    // On the test platform the video memory probe answers the platform's constant; system memory
    // and CPU depend on the host, so they are only checked as non-negative.
    EXPECT_EQ(ProbeVideoMemoryMB(), MachineProbe::kVideoMemoryMB);
    EXPECT_EQ(ProbePixelShaders(), 1);
    EXPECT_GE(ProbeSystemMemoryMB(), 0);
    EXPECT_GE(ProbeCpuMHz(), 0);
}

TEST(VideoModes, FilteredOrderedAndUnique) {
    std::vector<DisplayMode> modes;
    // Adapter 0, refresh at most 85 Hz, width over height between 1.2 and 1.4; 1 means at least
    // one mode passed.
    ASSERT_EQ(ProbeVideoModes(nullptr, &modes, 0, 85, 1.2f, 1.4f), 1);
    ASSERT_FALSE(modes.empty());
    for (size_t i = 0; i < modes.size(); ++i) {
        const DisplayMode& m = modes[i];
        EXPECT_GE(m.width, 640);
        EXPECT_GE(m.height, 400);
        EXPECT_LE(m.refreshRate, 85);
        const float aspect = static_cast<float>(m.width) / static_cast<float>(m.height);
        EXPECT_TRUE(aspect >= 1.2f && aspect <= 1.4f) << m.width << "x" << m.height;
        EXPECT_TRUE(m.bits == 16 || m.bits == 32);
        if (i > 0) {
            // A strict less-than between neighbours proves both the sort and the absence of
            // duplicates.
            EXPECT_TRUE(modes[i - 1] < m);  // ordered, each once
        }
    }
    // 4:3 sizes from 640x480 up are offered in both depths.
    EXPECT_EQ(modes.front(), (DisplayMode{640, 480, 60, 16}));

    // A failed probe answers 0 and leaves the list empty rather than keeping the previous modes.
    EXPECT_EQ(ProbeVideoModes(nullptr, &modes, 1, 85, 0.0f, 10.0f), 0);  // one adapter
    EXPECT_TRUE(modes.empty());
    EXPECT_EQ(ProbeVideoModes(nullptr, &modes, 0, 30, 0.0f, 10.0f), 0);  // no 30 Hz mode
    EXPECT_EQ(ProbeVideoModes(nullptr, &modes, 0, 85, 3.0f, 4.0f), 0);
    // Without a list to fill the probe answers 0.
    EXPECT_EQ(ProbeVideoModes(nullptr, nullptr, 0, 85, 0.0f, 10.0f), 0);
}

TEST(MixerScale, RoundsToTheNearestStep) {
    // The value is min plus volume times (max minus min), rounded to the nearest step; 0.335 times
    // 100 is 33.5, which rounds up to 34.
    EXPECT_EQ(MixerValueFromVolume(0, 65535, 0.5f), 32768);  // 32767.5 rounds up
    EXPECT_EQ(MixerValueFromVolume(0, 65535, 1.0f), 65535);
    EXPECT_EQ(MixerValueFromVolume(0, 65535, 0.0f), 0);
    EXPECT_EQ(MixerValueFromVolume(0, 100, 0.333f), 33);
    EXPECT_EQ(MixerValueFromVolume(0, 100, 0.335f), 34);
    // -50 plus 0.25 times 100 gives -25.
    EXPECT_EQ(MixerValueFromVolume(-50, 50, 0.25f), -25);
    EXPECT_EQ(MixerValueFromVolume(0, 100, 1.5f), 100);  // held to the control's range
    EXPECT_EQ(MixerValueFromVolume(0, 100, -1.0f), 0);
    EXPECT_FLOAT_EQ(MixerVolumeFromValue(0, 65535, 65535), 1.0f);
    // The inverse is (value minus min) divided by (max minus min): (0 + 50) / 100 gives 0.5.
    EXPECT_FLOAT_EQ(MixerVolumeFromValue(-50, 50, 0), 0.5f);
    EXPECT_FLOAT_EQ(MixerVolumeFromValue(10, 10, 10), 0.0f);  // no range: no division
}

class MixerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        m_saved = CSndfx::GetMasterVolume();
    }
    void TearDown() override {
        CSndfx::SetMasterVolume(m_saved);
        ShellTest::TearDown();
    }
    float m_saved = 1.0f;
};

TEST_F(MixerTest, ReadAndWriteThroughTheMasterVolume) {
    ASSERT_EQ(MixerSetVolume(0.25f), 1);
    // 0.25 times 65535 is 16383.75, which rounds to 16384, so the master volume holds that step's
    // volume rather than 0.25 itself.
    EXPECT_FLOAT_EQ(CSndfx::GetMasterVolume(), 16384.0f / 65535.0f);  // the nearest step
    float volume = -1.0f;
    ASSERT_EQ(MixerGetVolume(&volume), 1);
    EXPECT_FLOAT_EQ(volume, 16384.0f / 65535.0f);
    // NaN is refused and leaves the master volume at its previous value.
    EXPECT_EQ(MixerSetVolume(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(CSndfx::GetMasterVolume(), 16384.0f / 65535.0f);
    EXPECT_EQ(MixerGetVolume(nullptr), 0);
}

TEST_F(MixerTest, TakeOverCopiesOnlyASuccessfulRead) {
    ASSERT_EQ(MixerSetVolume(0.62f), 1);
    CGameSettings settings;
    settings.GetValues()[SettingMasterVol] = 40;
    // Settings loaded from the file: the volume is kept for the exit, the setting stays.
    EXPECT_NEAR(TakeOverMixerVolume(settings, 1), 0.62f, 1e-4f);
    EXPECT_EQ(settings.GetValues()[SettingMasterVol], 40);
    // No file: the setting follows the mixer.
    EXPECT_NEAR(TakeOverMixerVolume(settings, 0), 0.62f, 1e-4f);
    // With 0, the setting becomes the volume in percent: 0.62 gives 62.
    EXPECT_EQ(settings.GetValues()[SettingMasterVol], 62);

    // Without the engine's sound the mixer cannot be read: -1.0 is answered and
    // the setting is not overwritten with -100.
    SetEngineServices(nullptr);
    settings.GetValues()[SettingMasterVol] = 40;
    float volume = 0.5f;
    EXPECT_EQ(MixerGetVolume(&volume), 0);
    EXPECT_EQ(MixerSetVolume(0.5f), 0);
    EXPECT_FLOAT_EQ(TakeOverMixerVolume(settings, 0), -1.0f);
    EXPECT_EQ(settings.GetValues()[SettingMasterVol], 40);
    SetEngineServices(m_engine->GetServices());
}

}  // namespace
