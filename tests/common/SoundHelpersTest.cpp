// Named and positioned sounds: the pan, attenuation and frequency they hand to
// the engine's sound books, rounded ties-to-even, read back from the recorder.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "common/SoundHelpers.h"
#include "engine/core/Time.h"
#include "engine/gfx/Sndfx.h"
#include "engine/gfx/detail/Wave.h"
#include "support/ShellFixture.h"

namespace {

// Encodes 64 samples, all 128, at the given frequency and writes them under path in the temporary
// base, where the named-sound calls find them.
void WriteWave(TempBase& base, const std::string& path, int frequency) {
    const auto bytes = EncodeWave(1, frequency, 8, std::vector<uint8_t>(64, 128));
    base.WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

class SoundHelpers : public ShellTest {
protected:
    // Both waves are written into m_base before the shell is set up, and the recorder is cleared
    // afterwards so each test counts only its own events.
    void SetUp() override {
        WriteWave(m_base, "Game\\Data\\Sounds\\Low.wav", 11025);
        WriteWave(m_base, "Game\\Data\\Sounds\\High.wav", 22050);
        ShellTest::SetUp();
        sndfx = m_engine->GetServices()->sndfx;
        sndfx->ClearEvents();
    }
    // The settings of the one playback recorded since the last call.
    tagPlaybackSettings Played(int handle) {
        const auto& events = sndfx->GetEvents();
        EXPECT_EQ(events.size(), 1u);
        tagPlaybackSettings s;
        if (!events.empty()) {
            EXPECT_EQ(events.back().kind, tagSoundEvent::kPlay);
            EXPECT_EQ(events.back().handle, handle);
            EXPECT_EQ(events.back().object, -1);
            s = events.back().settings;
        }
        sndfx->ClearEvents();
        return s;
    }
    CSndfx* sndfx = nullptr;
};

// Pan is scaled by 10000 and attenuation is (volume - 1) x 10000, so 0.25 gives -7500. Frequency
// is the file's rate times pitch, 0 at pitch 1, with halves going to the even neighbour: 11025 x
// 2.5 = 27562.5 gives 27562.
TEST_F(SoundHelpers, NamedSoundValuesAreRoundedTiesToEven) {
    const struct {
        const char* name;
        float volume, pan, pitch;
        int pan100, attenuation, frequency;
    } cases[] = {
        {"Data\\Sounds\\Low.wav", 1.0f, 0.0f, 1.0f, 0, 0, 0},               // own frequency
        {"Data\\Sounds\\Low.wav", 0.5f, -1.0f, 0.5f, -10000, -5000, 5512},  // 5512.5
        {"Data\\Sounds\\Low.wav", 0.25f, 1.0f, 1.5f, 10000, -7500, 16538},  // 16537.5
        {"Data\\Sounds\\Low.wav", 0.75f, 0.5f, 2.5f, 5000, -2500, 27562},   // 27562.5
        {"Data\\Sounds\\High.wav", 1.0f, -0.25f, 0.25f, -2500, 0, 5512},    // 5512.5
        {"Data\\Sounds\\High.wav", 0.1f, 0.3f, 2.0f, 3000, -9000, 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.pitch));
        const int handle = PlayNamedSound(*sndfx, c.name, c.volume, c.pan, c.pitch);
        ASSERT_GE(handle, 0);
        const tagPlaybackSettings s = Played(handle);
        EXPECT_EQ(s.pan, c.pan100);
        EXPECT_EQ(s.attenuation, c.attenuation);
        EXPECT_EQ(s.frequency, c.frequency);
    }
    EXPECT_EQ(SoundPanValue(0.3f), 3000);
    EXPECT_EQ(SoundAttenuationValue(0.1f), -9000);
    EXPECT_EQ(SoundFrequencyValue(11025, 0.5f), 5512);
    EXPECT_EQ(SoundFrequencyValue(11025, 1.0f), 0);
}

// A volume of zero or below, or a path with no file, returns -1 and records nothing.
TEST_F(SoundHelpers, SilentOrUnknownSoundsPlayNothing) {
    EXPECT_EQ(PlayNamedSound(*sndfx, "Data\\Sounds\\Low.wav", 0.0f, 0.0f, 1.0f), -1);
    EXPECT_EQ(PlayNamedSound(*sndfx, "Data\\Sounds\\Low.wav", -0.5f, 0.0f, 1.0f), -1);
    EXPECT_EQ(PlayNamedSound(*sndfx, "Data\\Sounds\\None.wav", 1.0f, 0.0f, 1.0f), -1);
    EXPECT_EQ(PlaySound3D(*sndfx, "Data\\Sounds\\None.wav", vec3(), 1.0f, 1.0f), -1);
    EXPECT_TRUE(sndfx->GetEvents().empty());
    // Through the published services.
    EXPECT_GE(PlayNamedSound("Data\\Sounds\\Low.wav", 1.0f, 0.0f, 1.0f), 0);
    // With the services cleared, the forms taking no sndfx find no engine and return -1.
    SetEngineServices(nullptr);
    EXPECT_EQ(PlayNamedSound("Data\\Sounds\\Low.wav", 1.0f, 0.0f, 1.0f), -1);
    EXPECT_EQ(PlaySound3D("Data\\Sounds\\Low.wav", vec3(), 1.0f, 1.0f), -1);
}

TEST_F(SoundHelpers, PositionedSoundsAnswerTheirHandle) {
    // The test's sounds last 3 ms: on a clock that stands still the first is still
    // playing when asked, however long a busy machine takes between the calls.
    struct StillClock {
        StillClock() { SetTimeSource([] { return 100.0; }); }
        ~StillClock() { SetTimeSource(nullptr); }
    } still;
    const int a = PlaySound3D(*sndfx, "Data\\Sounds\\High.wav", vec3(10, 0, 5), 0.5f, 1.0f);
    ASSERT_GE(a, 0);
    // The engine keeps the place, and hears it from the camera: to the right.
    const std::vector<tagSoundEvent>& events = sndfx->GetEvents();
    // Searches every event of the call for the play of this handle, since a positioned sound may
    // record more than the one play.
    const auto played = std::find_if(events.begin(), events.end(), [&](const tagSoundEvent& e) {
        return e.kind == tagSoundEvent::kPlay && e.handle == a;
    });
    ASSERT_NE(played, events.end());
    EXPECT_TRUE(played->positioned);
    EXPECT_EQ(played->position, vec3(10, 0, 5));
    int heardPan = 0;
    // The heard pan comes through GetHeardSettings, the unwanted value passed as nullptr; the
    // play's own settings below keep pan 0 and frequency 0.
    ASSERT_EQ(sndfx->GetHeardSettings(a, nullptr, &heardPan), 1);
    EXPECT_GT(heardPan, 0);
    tagPlaybackSettings s = Played(a);
    EXPECT_EQ(s.attenuation, -5000);
    EXPECT_EQ(s.frequency, 0);
    EXPECT_EQ(s.pan, 0);
    EXPECT_TRUE(sndfx->IsPlaying(a));

    // The services form at pitch 0.5 halves Low.wav's 11025 to 5512.5, stored as 5512, and hands
    // out a handle unlike a's.
    const int b = PlaySound3D("Data\\Sounds\\Low.wav", vec3(), 1.0f, 0.5f);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    s = Played(b);
    EXPECT_EQ(s.attenuation, 0);
    EXPECT_EQ(s.frequency, 5512);
}
