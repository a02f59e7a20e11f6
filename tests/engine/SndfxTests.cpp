// The sound books: ids by file name, header values, playback settings, the time a
// sound plays, loops on object channels, streams, the output and the recorder.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/detail/Wave.h"
#include "tests/engine/PresentFixture.h"

using present_test::Engine;
using present_test::g_now;

namespace {

// Builds a silent wave in memory; the byte count is frames times channels times bytes per sample,
// so Wav(1, 22050, 16, 0.5) gives 11025 frames × 1 × 2 = 22050 bytes.
std::string Wav(int channels, int rate, int bits, double seconds) {
    const size_t bytes = static_cast<size_t>(seconds * rate) * channels * bits / 8;
    const auto w = EncodeWave(channels, rate, bits, std::vector<uint8_t>(bytes, 0));
    return std::string(w.begin(), w.end());
}

}  // namespace

// Writes three valid sounds and one broken file under Game/ before starting; UseFakeClock sets the
// clock to 100, and the tests then move it forward by adding to g_now.
class Sndfx : public Engine {
protected:
    void SetUp() override {
        base.WriteFile("Game/Data/Interface/Sounds/Click.wav", Wav(1, 22050, 16, 0.5));
        base.WriteFile("Game/Data/World/Sounds/Loop.wav", Wav(2, 11025, 8, 2.0));
        base.WriteFile("Game/Media/Main.wav", Wav(1, 11025, 8, 3.0));
        // A RIFF/WAVE header followed by junk, which GetSoundId reports as -2, malformed, rather
        // than -1, missing.
        base.WriteFile("Game/Data/Bad.wav", "RIFF....WAVEjunk");
        Start(16, 16);
        UseFakeClock(100.0);
    }
};

TEST_F(Sndfx, IdsByNameNegativeWhenMissingOrMalformed) {
    const int id = sndfx->GetSoundId("Data\\Interface\\Sounds\\Click.wav");
    ASSERT_GE(id, 0);
    // Lookups accept forward slashes and ignore case, and they resolve to the same id as the
    // backslash spelling.
    EXPECT_EQ(sndfx->GetSoundId("data/interface/sounds/CLICK.WAV"), id);
    const int loop = sndfx->GetSoundId("Data\\World\\Sounds\\Loop.wav");
    EXPECT_NE(loop, id);
    EXPECT_EQ(sndfx->GetSoundId("Data\\Nothing.wav"), -1);
    EXPECT_EQ(sndfx->GetSoundId("Data\\Bad.wav"), -2);
    EXPECT_LT(sndfx->GetSoundId(""), 0);
    EXPECT_LT(sndfx->GetSoundId(nullptr), 0);
    // The count is 2, Click and Loop, so the malformed file is not counted.
    EXPECT_EQ(sndfx->GetSoundCount(), 2);

    const tagSound* s = sndfx->GetSound(loop);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->frequency, 11025);
    EXPECT_EQ(s->channels, 2);
    EXPECT_EQ(s->bitsPerSample, 8);
    // 2 seconds follows from the file's size: 2.0 × 11025 = 22050 frames of 2 channels × 1 byte =
    // 44100 bytes, divided by 11025 × 2 × 1 bytes per second.
    EXPECT_DOUBLE_EQ(s->seconds, 2.0);
    EXPECT_EQ(s->name, "Data\\World\\Sounds\\Loop.wav");
    EXPECT_EQ(sndfx->GetSound(-1), nullptr);
    EXPECT_EQ(sndfx->GetSound(99), nullptr);
}

TEST_F(Sndfx, PlaybackKeepsClampedSettingsAndEndsByElapsedTime) {
    const int id = sndfx->GetSoundId("Data\\Interface\\Sounds\\Click.wav");
    tagPlaybackSettings s;
    // Both values are out of range: pan is clamped to -10000 and a positive attenuation to 0.
    s.pan = -20000;
    s.attenuation = 500;
    const int h = sndfx->Playback(id, &s, -1);
    ASSERT_GE(h, 0);
    tagPlaybackSettings got;
    ASSERT_EQ(sndfx->GetPlaybackSettings(h, &got), 1);
    EXPECT_EQ(got.pan, -10000);
    EXPECT_EQ(got.attenuation, 0);
    EXPECT_EQ(got.frequency, 0);
    // The click lasts 0.5 s: at 0.49 s it is still playing, at 0.51 s it has ended, and from then
    // on the handle refuses both reads and changes.
    g_now += 0.49;
    EXPECT_EQ(sndfx->IsPlaying(h), 1);
    g_now += 0.02;
    EXPECT_EQ(sndfx->IsPlaying(h), 0);
    EXPECT_EQ(sndfx->GetPlaybackSettings(h, &got), 0);
    EXPECT_EQ(sndfx->SetVolume(h, -100), 0);

    // Twice the frequency halves the time; a change midway counts from there.
    const int fast = sndfx->Playback(id, nullptr, -1);
    EXPECT_NE(fast, h);
    // Trace: 0.1 s at 22050 Hz leaves 0.4 s of sound; at 44100 Hz that takes 0.2 s, so it is still
    // playing after 0.19 s and has ended after 0.21 s.
    g_now += 0.1;  // 0.1 s of 0.5 played
    EXPECT_EQ(sndfx->SetFrequency(fast, 44100), 1);
    g_now += 0.19;  // 0.38 more of the sound
    EXPECT_EQ(sndfx->IsPlaying(fast), 1);
    g_now += 0.02;
    EXPECT_EQ(sndfx->IsPlaying(fast), 0);

    // Ids outside the loaded sounds give -1 and no handle.
    EXPECT_EQ(sndfx->Playback(999, nullptr, -1), -1);
    EXPECT_EQ(sndfx->Playback(-1, nullptr, -1), -1);
}

TEST_F(Sndfx, LoopsOnObjectChannelsPlayUntilStopped) {
    const int loop = sndfx->GetSoundId("Data\\World\\Sounds\\Loop.wav");
    tagPlaybackSettings s;
    s.loop = 1;
    s.attenuation = -10000;
    // Two loops on object 42 and one on object 7; with loop set they are still playing after 1000
    // s of fake time.
    const int a = sndfx->Playback(loop, &s, 42);
    const int b = sndfx->Playback(loop, &s, 42);
    const int c = sndfx->Playback(loop, &s, 7);
    g_now += 1000.0;
    EXPECT_EQ(sndfx->IsPlaying(a), 1);
    EXPECT_EQ(sndfx->GetPlaybackObject(a), 42);
    EXPECT_EQ(sndfx->GetPlaybackSound(c), loop);
    EXPECT_EQ(sndfx->SetVolume(a, -2500), 1);
    tagPlaybackSettings got;
    sndfx->GetPlaybackSettings(a, &got);
    EXPECT_EQ(got.attenuation, -2500);
    EXPECT_EQ(got.loop, 1);
    // StopObjectSounds stops only object 42's two loops and returns how many it stopped, so c
    // keeps playing.
    EXPECT_EQ(sndfx->StopObjectSounds(42), 2);
    EXPECT_EQ(sndfx->IsPlaying(a), 0);
    EXPECT_EQ(sndfx->IsPlaying(b), 0);
    EXPECT_EQ(sndfx->GetPlayingHandles(), std::vector<int>{c});
    EXPECT_EQ(sndfx->StopPlayback(c), 1);
    // A second stop of the same handle returns 0; the list of playing handles is checked empty
    // only after Update.
    EXPECT_EQ(sndfx->StopPlayback(c), 0);
    sndfx->Update();
    EXPECT_TRUE(sndfx->GetPlayingHandles().empty());
}

TEST_F(Sndfx, StreamsAndTheOutput) {
    const int m = sndfx->OpenStream("Media\\Main.wav", 1);
    ASSERT_GE(m, 0);
    EXPECT_EQ(sndfx->OpenStream("Media\\Nothing.wav", 1), -1);
    EXPECT_EQ(sndfx->SetStreamVolume(m, -3000), 1);
    EXPECT_EQ(sndfx->GetStreamVolume(m), -3000);
    g_now += 60.0;
    EXPECT_EQ(sndfx->IsStreamPlaying(m), 1);
    // Stream handles and playback handles are separate, so a live stream is not reported by
    // IsPlaying.
    EXPECT_EQ(sndfx->IsPlaying(m), 0);  // a stream is not a playback
    EXPECT_EQ(sndfx->StopStream(m), 1);
    EXPECT_EQ(sndfx->IsStreamPlaying(m), 0);

    const int once = sndfx->OpenStream("Media\\Main.wav", 0);
    // A stream opened without looping ends once its 3 s have passed; 3.5 s is past that.
    g_now += 3.5;
    EXPECT_EQ(sndfx->IsStreamPlaying(once), 0);

    EXPECT_EQ(sndfx->OpenOutput(22050, 16, 1, 0.5f), 1);
    // A rate of 5 is rejected and returns 0; GetOutput then takes nullptr for the values it should
    // not fill in.
    EXPECT_EQ(sndfx->OpenOutput(5, 16, 1, 0.5f), 0);
    int rate = 0;
    float volume = 0;
    sndfx->GetOutput(&rate, nullptr, nullptr, &volume);
    EXPECT_EQ(rate, 22050);
    EXPECT_FLOAT_EQ(volume, 0.5f);

    // The master volume is static, so it is saved and put back to keep it from leaking into other
    // tests; values above 1 are clamped to 1.0.
    const float saved = CSndfx::GetMasterVolume();
    CSndfx::SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(CSndfx::GetMasterVolume(), 0.25f);
    CSndfx::SetMasterVolume(7.0f);
    EXPECT_FLOAT_EQ(CSndfx::GetMasterVolume(), 1.0f);
    CSndfx::SetMasterVolume(saved);
}

TEST_F(Sndfx, RecorderListsWhatWasAskedInOrder) {
    const int id = sndfx->GetSoundId("Data\\Interface\\Sounds\\Click.wav");
    tagPlaybackSettings s;
    s.attenuation = -5000;
    const int h = sndfx->Playback(id, &s, 3);
    sndfx->SetPan(h, 2500);
    sndfx->StopPlayback(h);
    const int m = sndfx->OpenStream("Media\\Main.wav", 1);
    sndfx->StopStream(m);
    const auto& e = sndfx->GetEvents();
    // The events come in the order they were asked for: play, change (SetPan), stop, stream open
    // and stream stop.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].kind, tagSoundEvent::kPlay);
    EXPECT_EQ(e[0].settings.attenuation, -5000);
    EXPECT_EQ(e[0].object, 3);
    EXPECT_EQ(e[0].name, "Data\\Interface\\Sounds\\Click.wav");
    EXPECT_EQ(e[1].kind, tagSoundEvent::kChange);
    EXPECT_EQ(e[1].settings.pan, 2500);
    EXPECT_EQ(e[2].kind, tagSoundEvent::kStop);
    EXPECT_EQ(e[3].kind, tagSoundEvent::kStreamOpen);
    EXPECT_EQ(e[3].name, "Media\\Main.wav");
    EXPECT_EQ(e[4].kind, tagSoundEvent::kStreamStop);
}

TEST_F(Sndfx, ShippedSampleSoundsAreReadable) {
    for (const char* name :
         {"Data/Interface/Sounds/Screenshot.wav", "Data/Interface/Sounds/ChatMsg.wav",
          "Data/Interface/Sounds/Void.wav", "Data/Interface/Sounds/ButtonPress.wav",
          "Media/Main.wav", "Media/Trophy Room.wav"}) {
        // The sample files are copied from the sample tree one at a time; their names use forward
        // slashes, and one contains a space.
        base.CopySampleTree(name);
        ASSERT_FALSE(base.ReadFile(std::string("Game/") + name).empty()) << name;
        EXPECT_GE(sndfx->GetSoundId(name), 0) << name;
    }
}

// A game keeps no books of what it played (a long session would hold thousands
// of events nobody reads): the recorder is on only while a test turns it on, and
// turning it off forgets what it held.
TEST_F(Sndfx, TheRecorderKeepsEventsOnlyWhileItIsOn) {
    const int id = sndfx->GetSoundId("Data\\Interface\\Sounds\\Click.wav");
    ASSERT_GE(sndfx->Playback(id, nullptr, -1), 0);
    ASSERT_EQ(sndfx->GetEvents().size(), 1u);  // the fixture turned it on
    // Turning the recorder off discards the single event it held, and a playback made while it is
    // off records nothing.
    sndfx->SetRecording(false);
    EXPECT_TRUE(sndfx->GetEvents().empty());
    ASSERT_GE(sndfx->Playback(id, nullptr, -1), 0);
    EXPECT_TRUE(sndfx->GetEvents().empty());

    // An engine built without the fixture's setup, where nothing turns the recorder on, records
    // nothing of its own playback.
    CZelvo* fresh = CreateZelvo("Quarrow", "Game", nullptr, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(fresh, nullptr);
    CSndfx* game = fresh->GetServices()->sndfx;
    ASSERT_NE(game, nullptr);
    ASSERT_GE(game->Playback(game->GetSoundId("Data\\Interface\\Sounds\\Click.wav"), nullptr, -1),
              0);
    EXPECT_TRUE(game->GetEvents().empty());
    DestroyZelvo(fresh);
}
