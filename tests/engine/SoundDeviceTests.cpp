// The sound a person hears: the mixer (placement, levels, pan, resampling,
// loops, streams, the cut at full scale), the heard place of positioned sounds,
// and the whole road through SDL's file ("disk") audio driver, whose written
// samples show each sound at the frame of the engine time it was played at.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/gfx/detail/AudioDevice.h"
#include "engine/gfx/detail/SoundMixer.h"
#include "engine/gfx/detail/Wave.h"
#include "support/TempBase.h"
#include "tests/engine/WindowFixture.h"

using window_test::WindowEngine;

namespace {

std::shared_ptr<CPcmData> Pcm(std::vector<int16_t> samples, int channels = 1, int rate = 44100) {
    auto pcm = std::make_shared<CPcmData>();
    pcm->samples = std::move(samples);
    pcm->channels = channels;
    pcm->rate = rate;
    return pcm;
}

std::vector<int16_t> Render(CSoundMixer& mixer, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
}

// A stream that gives its frames a few at a time.
class ChunkedSource : public CPcmSource {
public:
    ChunkedSource(std::vector<int16_t> frames, int chunk) : m_frames(std::move(frames)), m_chunk(chunk) {}
    int Channels() const override { return 2; }
    int Rate() const override { return 44100; }
    int Read(int frames, std::vector<int16_t>* out) override {
        const int n = std::min({frames, m_chunk, static_cast<int>(m_frames.size() / 2 - m_at)});
        out->insert(out->end(), m_frames.begin() + m_at * 2, m_frames.begin() + (m_at + n) * 2);
        m_at += n;
        return n;
    }

private:
    std::vector<int16_t> m_frames;
    int m_chunk;
    size_t m_at = 0;
};

}  // namespace

TEST(SoundMixer, LevelsFromDecibelsPanAndMaster) {
    struct Case {
        int attenuation, pan;
        float master, left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f, 1.0f},
        {-600, 0, 1.0f, 0.50119f, 0.50119f},   // -6 dB
        {-2000, 0, 1.0f, 0.1f, 0.1f},          // -20 dB
        {0, 2000, 1.0f, 0.1f, 1.0f},           // to the right: the left 20 dB softer
        {0, -4000, 1.0f, 1.0f, 0.01f},
        {0, 10000, 1.0f, 0.0f, 1.0f},          // all the way
        {-10000, 0, 1.0f, 0.0f, 0.0f},         // silent
        {0, 0, 0.25f, 0.25f, 0.25f},           // the master volume
        {0, 0, NAN, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const tagVoiceLevels l = LevelsOf(c.attenuation, c.pan, c.master);
        EXPECT_NEAR(l.left, c.left, 1e-4) << c.attenuation << " " << c.pan;
        EXPECT_NEAR(l.right, c.right, 1e-4) << c.attenuation << " " << c.pan;
    }
}

TEST(SoundMixer, PositionedSoundsFallOffWithDistanceAndPanToTheirSide) {
    const vec3 ear(100.0f, 10.0f, 100.0f);
    mat3 facingX;  // turned to look along +X: right is -Z
    facingX.u = vec3(0, 0, -1);
    facingX.n = vec3(1, 0, 0);
    struct Case {
        mat3 frame;
        vec3 at;
        int attenuation, pan;
    } cases[] = {
        {mat3{}, ear, 0, 0},                                  // at the ear
        {mat3{}, ear + vec3(0, 0, 20), 0, 0},                 // ahead, near
        {mat3{}, ear + vec3(0, 0, 300), -2000, 0},            // ahead, ten times as far
        {mat3{}, ear + vec3(300, 0, 0), -2000, kSidePan},     // to the right
        {mat3{}, ear + vec3(-60, 0, 0), -602, -kSidePan},     // to the left, twice as far
        {mat3{}, ear + vec3(15, 0, 0), 0, kSidePan / 2},      // right, within the near distance
        {facingX, ear + vec3(0, 0, 300), -2000, -kSidePan},   // +Z is on the left now
        {mat3{}, ear + vec3(3.0e6f, 0, 0), -10000, kSidePan}, // too far to hear
    };
    for (const Case& c : cases) {
        int a = 1, p = 1;
        SpatialSettings(ear, c.frame, c.at, &a, &p);
        EXPECT_EQ(a, c.attenuation) << c.at.x << "," << c.at.z;
        EXPECT_EQ(p, c.pan) << c.at.x << "," << c.at.z;
    }
}

TEST(SoundMixer, PlacesEachVoiceAtItsFrameWithItsLevels) {
    CSoundMixer mixer(44100);
    mixer.Play(1, Pcm({1000, 2000, 3000}), 10, 0.0, false, LevelsOf(-600, 0, 1.0f));
    mixer.Play(2, Pcm({4000, -4000}, 2), 11, 0.0, false, LevelsOf(0, 2000, 1.0f));
    const std::vector<int16_t> out = Render(mixer, 16);
    for (int f = 0; f < 10; ++f) EXPECT_EQ(out[2 * f], 0) << f;
    EXPECT_EQ(out[20], 501);                // 1000 at -6 dB, both sides
    EXPECT_EQ(out[21], 501);
    EXPECT_EQ(out[22], 1002 + 400);         // the stereo voice joins, its left 20 dB down
    EXPECT_EQ(out[23], 1002 - 4000);
    EXPECT_EQ(out[24], 1504);
    EXPECT_EQ(out[26], 0);                  // both over
    EXPECT_EQ(mixer.GetVoiceCount(), 0);
    EXPECT_EQ(mixer.GetRenderedFrames(), 16);
    // A voice placed at a frame already mixed starts with the next one.
    mixer.Play(3, Pcm({700}), 3, 0.0, false, {});
    EXPECT_EQ(Render(mixer, 1)[0], 700);
}

TEST(SoundMixer, ResamplesLoopsStreamsStopsAndCuts) {
    CSoundMixer mixer(44100);
    // Half the output rate: every second frame lies between two of the sound's.
    mixer.Play(1, Pcm({0, 1000, 2000}, 1, 22050), 0, 0.0, false, {});
    // (The last frame lasts its own time, two output frames.)
    EXPECT_EQ(Render(mixer, 7), (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1500, 1500,
                                                        2000, 2000, 2000, 2000, 0, 0}));
    // A loop goes round until it is stopped; a frequency doubles its pace.
    mixer.Play(2, Pcm({100, 200}), mixer.GetRenderedFrames(), 0.0, true, {});
    EXPECT_EQ(Render(mixer, 5), (std::vector<int16_t>{100, 100, 200, 200, 100, 100, 200, 200, 100,
                                                        100}));
    mixer.SetFrequency(2, 88200.0);
    EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>{200, 200, 200, 200}));
    mixer.Stop(2);
    EXPECT_EQ(Render(mixer, 1), (std::vector<int16_t>{0, 0}));
    // A stream read a few frames at a time plays through to its end.
    std::vector<int16_t> frames;
    for (int i = 0; i < 10000; ++i) {
        frames.push_back(static_cast<int16_t>(i));
        frames.push_back(static_cast<int16_t>(-i));
    }
    mixer.PlayStream(3, std::make_unique<ChunkedSource>(frames, 37), mixer.GetRenderedFrames(), {});
    std::vector<int16_t> heard = Render(mixer, 6000);
    const std::vector<int16_t> rest = Render(mixer, 6000);
    heard.insert(heard.end(), rest.begin(), rest.end());
    frames.resize(24000, 0);
    EXPECT_TRUE(heard == frames);
    EXPECT_FALSE(mixer.HasVoice(3));
    // Two loud voices are cut at full scale, not wrapped.
    mixer.Play(4, Pcm({30000, -30000}), mixer.GetRenderedFrames(), 0.0, false, {});
    mixer.Play(5, Pcm({30000, -30000}), mixer.GetRenderedFrames(), 0.0, false, {});
    EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>{32767, 32767, -32768, -32768}));
}

TEST(SoundMixer, AVolumeChangeIsReachedByARamp) {
    CSoundMixer mixer(44100);
    mixer.Play(1, Pcm(std::vector<int16_t>(100, 10000)), 0, 0.0, false, {});
    Render(mixer, 10);
    mixer.SetLevels(1, LevelsOf(-10000, 0, 1.0f));
    const std::vector<int16_t> ramp = Render(mixer, 10);
    EXPECT_EQ(ramp[0], 10000);
    for (int f = 1; f < 10; ++f) EXPECT_LT(ramp[2 * f], ramp[2 * f - 2]) << f;
    EXPECT_EQ(Render(mixer, 1)[0], 0);
    // A voice turned down before it is first heard starts at its new level.
    mixer.Play(2, Pcm(std::vector<int16_t>(100, 10000)), mixer.GetRenderedFrames() + 5, 0.0, false, {});
    mixer.SetLevels(2, LevelsOf(-600, 0, 1.0f));
    const std::vector<int16_t> later = Render(mixer, 10);
    EXPECT_EQ(later[8], 0);
    for (int f = 5; f < 10; ++f) EXPECT_EQ(later[2 * f], 5012) << f;
}

// The device in lockstep behind a game that runs far ahead of it: SDL's file
// driver, made to wait a little at every buffer, is slower than the writes, and
// still every frame is written, in order, none dropped.
TEST(AudioDevice, InLockstepEveryFrameIsPlayedHoweverFarTheGameRunsAhead) {
    TempBase base;
    window_test::ScopedEnvironment env;
    env.Set("SDL_AUDIODRIVER", "disk");
    env.Set("SDL_DISKAUDIOFILE", base.Path() + "/out.raw");
    env.Set("SDL_DISKAUDIODELAY", "2");
    std::string why;
    std::unique_ptr<CAudioDevice> device = CAudioDevice::Open(true, &why);
    ASSERT_NE(device, nullptr) << why;
    constexpr int kFrames = 3 * CAudioDevice::kRate;  // three seconds, written at once
    auto left = [](int f) { return static_cast<int16_t>(1 + f % 30000); };
    std::vector<int16_t> block;
    for (int f = 0; f < kFrames;) {
        block.clear();
        for (int i = 0; i < 4096 && f < kFrames; ++i, ++f) {
            block.push_back(left(f));
            block.push_back(static_cast<int16_t>(-left(f)));
        }
        device->Write(block.data(), static_cast<int>(block.size() / 2));
    }
    EXPECT_EQ(device->GetDroppedFrames(), 0);
    device.reset();  // plays what it holds first
    const std::string bytes = base.ReadFile("out.raw");
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    // Past the silent buffers SDL writes while the device it has just opened is
    // still paused (as many as its thread runs before the device starts).
    size_t lead = 0;
    while (lead < out.size() / 2 && out[2 * lead] == 0) ++lead;
    EXPECT_EQ(lead % CAudioDevice::kDeviceFrames, 0u);
    ASSERT_GE(out.size() / 2, lead + kFrames);
    int wrong = 0;
    for (int f = 0; f < kFrames; ++f)
        if (out[2 * (lead + f)] != left(f) || out[2 * (lead + f) + 1] != -left(f))
            ++wrong;
    EXPECT_EQ(wrong, 0);
}

// The engine's sound through SDL's file audio driver: the engine clock moves by
// steps, so the device follows it and the file holds every frame mixed.
class DiskSound : public WindowEngine {
protected:
    void SetUp() override {
        std::vector<uint8_t> samples;
        for (int i = 0; i < 4410; ++i) {  // a tenth of a second at 10000
            samples.push_back(0x10);
            samples.push_back(0x27);
        }
        const std::vector<uint8_t> wav = EncodeWave(1, 44100, 16, samples);
        base.WriteFile("Game/Data/Beep.wav", std::string(wav.begin(), wav.end()));
        env.Set("SDL_DISKAUDIOFILE", base.Path() + "/out.raw");
        // SDL's audio thread runs at a raised priority and, while the device it
        // has just opened is still paused and again as it closes, writes
        // silence without waiting for anything but this delay: with none it
        // would take the core from the test (and megabytes of silence to the
        // disk) on a busy machine.
        env.Set("SDL_DISKAUDIODELAY", "1");
        audioDriver = "disk";
        SetClockStep(0.01);
    }
    void TearDown() override {
        WindowEngine::TearDown();
        SetClockStep(0.0);
    }
    // One frame of the stepped clock: the clock moves on, the sound is mixed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            SleepMilliseconds(1);
            engine->UpdateSound();
        }
    }
    // The written frames (left, right), once the device has closed.
    std::vector<int16_t> Written() {
        DestroyZelvo(m_engine);
        m_engine = nullptr;
        present_test::g_engine = nullptr;
        std::ifstream in(base.Path() + "/out.raw", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> out(bytes.size() / 2);
        std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
};

TEST_F(DiskSound, EachSoundIsWrittenAtItsTimeWithItsLevelAndSide) {
    StartWindow(64, 48);
    ASSERT_NE(sndfx->GetDevice(), nullptr) << base.ReadFile("Game/game.log");
    ASSERT_TRUE(sndfx->GetDevice()->IsLockstep());
    engine->SetCameraPosition(vec3(0, 0, 0));
    engine->SetCameraOrientation(mat3{});  // right +X, looking along +Z
    const int beep = sndfx->GetSoundId("Data\\Beep.wav");
    ASSERT_GE(beep, 0);
    Frames(10);
    tagPlaybackSettings quieter;
    quieter.attenuation = -600;
    ASSERT_GE(sndfx->Playback(beep, &quieter, -1), 0);            // 0.1 s: centre, -6 dB
    Frames(20);
    ASSERT_GE(sndfx->Playback3D(beep, vec3(300, 0, 0), nullptr), 0);   // 0.3 s: right
    Frames(20);
    ASSERT_GE(sndfx->Playback3D(beep, vec3(-300, 0, 0), nullptr), 0);  // 0.5 s: left
    Frames(30);
    const std::string log = base.ReadFile("Game/game.log");
    const std::vector<int16_t> out = Written();
    // SDL writes silence while the device it has just opened is still paused,
    // whole device buffers of it, as many as its thread runs before the device
    // starts: the engine's frames follow that lead-in.
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    const int lead = static_cast<int>(first / 2) - 4410;
    ASSERT_GE(lead, 0) << log;
    EXPECT_EQ(lead % CAudioDevice::kDeviceFrames, 0);
    ASSERT_GE(out.size(), 2u * (26461 + lead)) << log;
    auto frame = [&](int f) { return std::make_pair(int(out[2 * (f + lead)]), int(out[2 * (f + lead) + 1])); };
    EXPECT_EQ(frame(0), std::make_pair(0, 0));
    EXPECT_EQ(frame(4409), std::make_pair(0, 0));
    EXPECT_EQ(frame(4410), std::make_pair(5012, 5012));   // 10000 at -6 dB
    EXPECT_EQ(frame(8819), std::make_pair(5012, 5012));
    EXPECT_EQ(frame(8820), std::make_pair(0, 0));
    // Ten times the near distance away: 20 dB down, and 20 dB more on the far side.
    EXPECT_EQ(frame(13229), std::make_pair(0, 0));
    EXPECT_EQ(frame(13230), std::make_pair(100, 1000));
    EXPECT_EQ(frame(17639), std::make_pair(100, 1000));
    EXPECT_EQ(frame(22050), std::make_pair(1000, 100));
    EXPECT_EQ(frame(26459), std::make_pair(1000, 100));
    EXPECT_EQ(frame(26460), std::make_pair(0, 0));
}

// Music: a stream is written from the frame it was opened at, at the volume set
// for it in the same frame; the master volume scales every sound after it.
TEST_F(DiskSound, MusicIsWrittenAtItsVolumeAndTheMasterVolumeScalesEverything) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 4410; ++i) {  // a tenth of a second, left 10000, right -4000
        for (int16_t v : {int16_t(10000), int16_t(-4000)}) {
            samples.push_back(static_cast<uint8_t>(v & 0xFF));
            samples.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    }
    const std::vector<uint8_t> wav = EncodeWave(2, 44100, 16, samples);
    base.WriteFile("Game/Data/Tune.wav", std::string(wav.begin(), wav.end()));
    StartWindow(64, 48);
    ASSERT_NE(sndfx->GetDevice(), nullptr) << base.ReadFile("Game/game.log");
    const int beep = sndfx->GetSoundId("Data\\Beep.wav");
    ASSERT_GE(beep, 0);
    Frames(10);
    const int tune = sndfx->OpenStream("Data\\Tune.wav", 0);  // 0.1 s, -6 dB
    ASSERT_GE(tune, 0);
    ASSERT_EQ(sndfx->SetStreamVolume(tune, -600), 1);
    Frames(20);
    const float master = CSndfx::GetMasterVolume();
    CSndfx::SetMasterVolume(0.5f);
    const int played = sndfx->Playback(beep, nullptr, -1);  // 0.3 s, at half the volume
    Frames(20);
    CSndfx::SetMasterVolume(master);
    ASSERT_GE(played, 0);
    const std::string log = base.ReadFile("Game/game.log");
    const std::vector<int16_t> out = Written();
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    const int lead = static_cast<int>(first / 2) - 4410;
    ASSERT_GE(lead, 0) << log;
    EXPECT_EQ(lead % CAudioDevice::kDeviceFrames, 0);
    ASSERT_GE(out.size(), 2u * (17641 + lead)) << log;
    auto frame = [&](int f) { return std::make_pair(int(out[2 * (f + lead)]), int(out[2 * (f + lead) + 1])); };
    EXPECT_EQ(frame(4410), std::make_pair(5012, -2005));
    EXPECT_EQ(frame(8819), std::make_pair(5012, -2005));
    EXPECT_EQ(frame(8820), std::make_pair(0, 0));
    EXPECT_EQ(frame(13229), std::make_pair(0, 0));
    EXPECT_EQ(frame(13230), std::make_pair(5000, 5000));
    EXPECT_EQ(frame(17639), std::make_pair(5000, 5000));
    EXPECT_EQ(frame(17640), std::make_pair(0, 0));
}
