#pragma once
// The software mixer behind the sound device: what the sound books say plays,
// mixed into 16-bit stereo frames at the output rate.
//
// Output frames are counted from 0 (the device's first frame); a voice starts
// at the output frame it is given (one already rendered starts it at the next
// frame rendered), so the caller places every sound at the frame of the
// engine time it was asked at, and the output is the same every time the same
// sounds are asked at the same times. Voices are resampled with linear
// interpolation from their own rate times their frequency ratio; a mono voice
// feeds both channels. Each voice has a linear gain per channel; a changed gain
// is reached by a ramp over the next rendered block, so volume and pan changes
// do not click (a voice not yet heard starts at the gain it has when its first
// frame is mixed). The sum is cut to the 16-bit range.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

// The decoded samples of one sound: 16-bit frames of one or two channels.
struct CPcmData {
    std::vector<int16_t> samples;
    int channels = 1;
    int rate = 44100;
    int64_t Frames() const {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
};

// Samples read on demand (a stream): 16-bit frames of Channels() channels.
class CPcmSource {
public:
    virtual ~CPcmSource() = default;
    virtual int Channels() const = 0;
    virtual int Rate() const = 0;
    // Appends up to `frames` frames to *out; answers how many (0: the end).
    virtual int Read(int frames, std::vector<int16_t>* out) = 0;
};

// Linear channel gains of a voice (1 = as recorded).
struct tagVoiceLevels {
    float left = 1.0f;
    float right = 1.0f;
};

// The levels of playback settings: attenuation in hundredths of a decibel
// (-10000 and below silent), pan -10000 (right silent) .. 10000 (left silent)
// in hundredths of a decibel taken off the other side, times a master volume.
tagVoiceLevels LevelsOf(int attenuation, int pan, float master);

// Distances in world units: within kNearDistance a sound is heard at its full
// volume; beyond it the volume falls by 6 dB per doubling of the distance.
constexpr float kNearDistance = 30.0f;
// A sound straight to one side is kSidePan hundredths of a decibel softer on
// the other side.
constexpr int kSidePan = 2000;
// The attenuation (0 or below, hundredths of a decibel) and pan of a sound at
// `at` heard by a listener at `ear` with the frame `frame` (rows right, up,
// forward); a sound within kNearDistance pans less the nearer it is, so one at
// the listener's own place is centred.
void SpatialSettings(const vec3& ear, const mat3& frame, const vec3& at, int* attenuation,
                     int* pan);

class CSoundMixer {
public:
    static constexpr int kChannels = 2;

    explicit CSoundMixer(int rate);
    ~CSoundMixer();
    CSoundMixer(const CSoundMixer&) = delete;
    CSoundMixer& operator=(const CSoundMixer&) = delete;
    int Rate() const { return m_rate; }

    // Starts a voice of decoded samples at an output frame. frequency: the
    // playback rate of its samples (0: their own). A handle in use is replaced.
    void Play(int handle, std::shared_ptr<const CPcmData> pcm, int64_t startFrame, double frequency,
              bool loop, tagVoiceLevels levels);
    // Starts a stream (it ends when its source does).
    void PlayStream(int handle, std::unique_ptr<CPcmSource> source, int64_t startFrame,
                    tagVoiceLevels levels);
    void SetLevels(int handle, tagVoiceLevels levels);
    void SetFrequency(int handle, double frequency);
    void Stop(int handle);
    // True while the voice sounds (or waits for its start frame).
    bool HasVoice(int handle) const { return m_voices.count(handle) != 0; }
    int GetVoiceCount() const { return static_cast<int>(m_voices.size()); }

    // Mixes the next `frames` output frames into out (interleaved left, right).
    void Render(int16_t* out, int frames);
    int64_t GetRenderedFrames() const { return m_rendered; }

private:
    struct Voice;
    // Mixes frames [from, to) of this block into the accumulator.
    void MixVoice(Voice& v, float* acc, int from, int to);
    bool FillWindow(Voice& v, int64_t needed);

    int m_rate;
    int64_t m_rendered = 0;
    std::map<int, std::unique_ptr<Voice>> m_voices;
    std::vector<float> m_acc;
};
