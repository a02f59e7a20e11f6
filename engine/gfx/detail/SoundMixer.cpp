/*
 * Mixes voices into interleaved 16-bit stereo. Play and PlayStream store a Voice under a handle in
 * m_voices, replacing any voice already there; SetLevels, SetFrequency and Stop do nothing for an
 * unknown handle. Render clears a float accumulator, lets MixVoice add each voice, removes ended
 * voices, and rounds and clamps the sum. m_rendered is the output-frame clock that start frames
 * are measured against. Streams are pulled in through FillWindow, which keeps a sliding window of
 * decoded frames beginning at the voice's position.
 */
#include "engine/gfx/detail/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A stream's length until its source returns nothing; FillWindow then replaces it with the real
// end frame.
constexpr int64_t kUnknownLength = std::numeric_limits<int64_t>::max();
constexpr int kStreamChunk = 4096;  // frames a stream reads at least at a time

// Converts hundredths of a decibel to a linear gain with 10^(h/2000). For example, -600 gives
// about 0.501; -10000 and below give exactly 0.
float DecibelGain(int hundredths) {
    return hundredths <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

double StepOf(double frequency, int ownRate, int outRate) {
    // A frequency of 0 or less means the sound's own rate. For example, 22050 played into 44100
    // steps 0.5 sound frames per output frame; an unusable rate steps 1.
    const double rate = frequency > 0.0 ? frequency : static_cast<double>(ownRate);
    return rate > 0.0 ? rate / outRate : 1.0;
}

}  // namespace

tagVoiceLevels LevelsOf(int attenuation, int pan, float master) {
    tagVoiceLevels l;
    // A non-finite master volume silences the voice; otherwise the master is clamped to 0..1.
    const float gain = DecibelGain(attenuation) * (std::isfinite(master) ? std::clamp(master, 0.0f, 1.0f) : 0.0f);
    // A positive pan lowers only the left side and a negative one only the right: pan 600 leaves
    // the left at about 0.501 and the right at full.
    l.left = gain * (pan > 0 ? DecibelGain(-pan) : 1.0f);
    l.right = gain * (pan < 0 ? DecibelGain(pan) : 1.0f);
    return l;
}

void SpatialSettings(const vec3& ear, const mat3& frame, const vec3& at, int* attenuation,
                     int* pan) {
    const vec3 d = at - ear;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    int att = 0, p = 0;
    // A NaN or infinite distance is silent. A distance of 1e-4 or less keeps 0 attenuation and
    // centre pan.
    if (!std::isfinite(distance)) {
        att = -10000;
    } else if (distance > 1e-4f) {
        if (distance > kNearDistance)
            att = static_cast<int>(
                std::lround(std::max(-10000.0f, -2000.0f * std::log10(distance / kNearDistance))));
        const vec3& u = frame.u;
        // The cosine between the direction to the sound and the frame's u row, clamped against
        // rounding. At 15 units straight along u it is 1; near is 0.5, so the pan is 1000.
        const float side = std::clamp((d.x * u.x + d.y * u.y + d.z * u.z) / distance, -1.0f, 1.0f);
        const float near = std::min(1.0f, distance / kNearDistance);
        p = static_cast<int>(std::lround(side * near * kSidePan));
    }
    if (attenuation)
        *attenuation = att;
    if (pan)
        *pan = p;
}

// Exactly one of pcm and source is set. level is the gain in use; target is the gain the next
// mixed block ramps to.
struct CSoundMixer::Voice {
    std::shared_ptr<const CPcmData> pcm;  // a sound in memory
    std::unique_ptr<CPcmSource> source;   // or a stream
    std::vector<int16_t> window;          // a stream's frames from windowStart on
    int64_t windowStart = 0;
    int64_t length = kUnknownLength;  // frames of the sound, when known
    int channels = 1;
    int ownRate = 44100;
    double pos = 0.0;   // frames into the sound
    double step = 1.0;  // sound frames per output frame
    bool loop = false;
    int64_t start = 0;  // the output frame it starts at
    tagVoiceLevels level, target;
    bool sounded = false;  // a frame of it was mixed
    bool ended = false;
};

// A non-positive rate falls back to 44100.
CSoundMixer::CSoundMixer(int rate) : m_rate(rate > 0 ? rate : 44100) {}

CSoundMixer::~CSoundMixer() = default;

void CSoundMixer::Play(int handle, std::shared_ptr<const CPcmData> pcm, int64_t startFrame,
                       double frequency, bool loop, tagVoiceLevels levels) {
    // A null or empty sound is ignored and leaves any voice already under that handle playing.
    if (!pcm || pcm->Frames() <= 0)
        return;
    auto v = std::make_unique<Voice>();
    v->channels = pcm->channels == 1 ? 1 : 2;
    v->ownRate = pcm->rate;
    v->length = pcm->Frames();
    v->pcm = std::move(pcm);
    v->step = StepOf(frequency, v->ownRate, m_rate);
    v->loop = loop;
    v->start = startFrame;
    // Both gains start equal, so a new voice is not ramped in.
    v->level = v->target = levels;
    m_voices[handle] = std::move(v);
}

void CSoundMixer::PlayStream(int handle, std::unique_ptr<CPcmSource> source, int64_t startFrame,
                             tagVoiceLevels levels) {
    if (!source)
        return;
    auto v = std::make_unique<Voice>();
    v->channels = source->Channels() == 1 ? 1 : 2;
    v->ownRate = source->Rate();
    v->source = std::move(source);
    // A stream starts at its own rate; SetFrequency can change this later.
    v->step = StepOf(0.0, v->ownRate, m_rate);
    v->start = startFrame;
    v->level = v->target = levels;
    m_voices[handle] = std::move(v);
}

void CSoundMixer::SetLevels(int handle, tagVoiceLevels levels) {
    auto it = m_voices.find(handle);
    if (it != m_voices.end())
        it->second->target = levels;
}

void CSoundMixer::SetFrequency(int handle, double frequency) {
    auto it = m_voices.find(handle);
    if (it != m_voices.end())
        it->second->step = StepOf(frequency, it->second->ownRate, m_rate);
}

void CSoundMixer::Stop(int handle) {
    m_voices.erase(handle);
}

// Keeps a stream's frames from its position on and reads until the window
// reaches `needed` (an absolute frame) or the stream ends.
bool CSoundMixer::FillWindow(Voice& v, int64_t needed) {
    // Drops the frames before the current position. Example: ch 2, windowStart 100, 50 frames
    // held, pos 120.7: keepFrom is 120, 40 samples are erased and windowStart becomes 120. The
    // clamp keeps the erase inside the window.
    const int ch = v.channels;
    const int64_t have = static_cast<int64_t>(v.window.size()) / ch;
    const int64_t keepFrom = std::clamp<int64_t>(static_cast<int64_t>(v.pos), v.windowStart,
                                                 v.windowStart + have);
    v.window.erase(v.window.begin(), v.window.begin() + (keepFrom - v.windowStart) * ch);
    v.windowStart = keepFrom;
    while (v.length == kUnknownLength &&
           v.windowStart + static_cast<int64_t>(v.window.size()) / ch < needed) {
        const int64_t missing = needed - v.windowStart - static_cast<int64_t>(v.window.size()) / ch;
        // Reads at least kStreamChunk frames and at most 1<<20 at a time. A read of 0 or less
        // fixes length at the frames held, which ends the loop.
        const int want = static_cast<int>(std::clamp<int64_t>(missing, kStreamChunk, 1 << 20));
        if (v.source->Read(want, &v.window) <= 0)
            v.length = v.windowStart + static_cast<int64_t>(v.window.size()) / ch;
    }
    return !v.window.empty();
}

void CSoundMixer::MixVoice(Voice& v, float* acc, int from, int to) {
    const int64_t blockStart = m_rendered;
    // Example: m_rendered 1000 and start 1300 in a 512-frame block: mixing begins at frame 300. A
    // start already rendered leaves from at 0.
    if (v.start > blockStart + from)
        from = static_cast<int>(std::min<int64_t>(to, v.start - blockStart));
    if (from >= to)
        return;
    // Levels changed before the voice was first heard are its levels from the
    // start (music opened and then turned down in the same frame): only a change
    // to a sounding voice is ramped.
    if (!v.sounded)
        v.level = v.target;
    v.sounded = true;
    const int n = to - from;
    // The window must reach the last frame this block reads plus the next frame it interpolates
    // towards. An empty window ends the stream.
    if (v.source && !FillWindow(v, static_cast<int64_t>(v.pos + n * v.step) + 2)) {
        v.ended = true;
        return;
    }
    const int16_t* d = v.pcm ? v.pcm->samples.data() : v.window.data();
    const int64_t base = v.pcm ? 0 : v.windowStart;
    const int64_t avail = v.pcm ? v.length : static_cast<int64_t>(v.window.size()) / v.channels;
    const int ch = v.channels;
    float gl = v.level.left, gr = v.level.right;
    // The gain moves by equal steps so it reaches the target at the block's end: from 1 to 0 over
    // 4 frames gives 1, 0.75, 0.5, 0.25.
    const float dl = (v.target.left - gl) / n, dr = (v.target.right - gr) / n;
    for (int k = from; k < to; ++k) {
        int64_t i = static_cast<int64_t>(v.pos);
        if (i >= v.length) {
            // Only a looping sound in memory wraps, using fmod; a stream or a non-looping sound
            // ends.
            if (!v.loop || !v.pcm) {
                v.ended = true;
                break;
            }
            v.pos = std::fmod(v.pos, static_cast<double>(v.length));
            i = static_cast<int64_t>(v.pos);
        }
        if (i - base >= avail) {
            v.ended = true;
            break;
        }
        const float f = static_cast<float>(v.pos - static_cast<double>(i));
        const int16_t* s0 = d + (i - base) * ch;
        const int64_t next = i + 1;
        // The interpolation partner is the next frame. At the end of a looping sound it is the
        // first frame, so the seam blends towards the start; otherwise the last frame is repeated.
        const int16_t* s1 = next < v.length && next - base < avail ? s0 + ch
                            : v.loop && v.pcm                      ? d
                                                                   : s0;
        // Linear interpolation: s0 100, s1 200 and f 0.25 give 125. A mono voice feeds the same
        // value to both channels.
        const float a = s0[0] + (s1[0] - s0[0]) * f;
        const float b = ch == 2 ? s0[1] + (s1[1] - s0[1]) * f : a;
        acc[2 * k] += a * gl;
        acc[2 * k + 1] += b * gr;
        gl += dl;
        gr += dr;
        v.pos += v.step;
    }
    // After the block the gain snaps to the target, even when the voice ended part-way through.
    v.level = v.target;
}

void CSoundMixer::Render(int16_t* out, int frames) {
    // A null buffer or a non-positive frame count leaves m_rendered unchanged.
    if (!out || frames <= 0)
        return;
    m_acc.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        MixVoice(*it->second, m_acc.data(), 0, frames);
        it = it->second->ended ? m_voices.erase(it) : std::next(it);
    }
    for (size_t i = 0; i < m_acc.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lrint(m_acc[i]), -32768L, 32767L));
    m_rendered += frames;
}
