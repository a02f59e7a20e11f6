/*
 * Keeps the game's sounds and the voices that play them, and feeds a sound device when one is
 * attached. A sound is known by its folded name once its WAV header reads, and its id is its index
 * in m_sounds. A voice is a handle in m_voices whose position is reckoned from the clock (played
 * plus elapsed seconds times rate), so playing, stopping and querying work the same with or
 * without a device. Streams are voices whose handles are also in m_streams, and the per-sound
 * lookups skip them. Update mixes up to the present frame and then drops every voice that no
 * longer runs, and while recording is on each change is kept as an event.
 */
#include "engine/gfx/Sndfx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Disk.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/detail/AudioDevice.h"
#include "engine/gfx/detail/SoundMixer.h"
#include "engine/gfx/detail/Wave.h"
#include "engine/gfx/detail/WaveStream.h"

namespace {

// Only this many bytes of a file are read for its header; ParseWaveHeader also gets the whole
// file's size.
constexpr int kHeaderRead = 64 * 1024;  // a WAV header lies within its file's head
// Cap given to ReadWholeFile when a sound's samples are loaded for mixing.
constexpr size_t kMaxSoundFile = 64u << 20;  // larger sounds are streamed, not loaded
// Mix writes to the device in blocks of at most this many frames, so m_block holds kMixBlock times
// CSoundMixer::kChannels samples.
constexpr int kMixBlock = 4096;              // frames mixed at a time

// Shared by every CSndfx rather than kept per instance; SetMasterVolume keeps it within 0..1, and
// mixer levels are scaled by it when a voice starts and at each Mix.
float g_masterVolume = 1.0f;

// Key for m_ids and m_reported: forward slashes become backslashes and ASCII capitals become lower
// case, so "Snd/Boom.WAV" and "snd\boom.wav" name one sound. A null name folds to the empty key.
std::string FoldName(const char* name) {
    std::string s = name ? name : "";
    for (char& c : s) {
        if (c == '/')
            c = '\\';
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Copies the caller's settings (the defaults when null) into the ranges a voice keeps: pan
// -10000..10000, attenuation -10000..0, a non-zero frequency 100..384000 (0 stays 0, meaning the
// sound's own rate), loop 0 or 1. For example, attenuation 500 becomes 0 and frequency 50 becomes
// 100.
tagPlaybackSettings Sanitize(const tagPlaybackSettings* in) {
    tagPlaybackSettings s;
    if (in)
        s = *in;
    s.pan = std::clamp(s.pan, -10000, 10000);
    s.attenuation = std::clamp(s.attenuation, -10000, 0);
    if (s.frequency != 0)
        s.frequency = std::clamp(s.frequency, 100, 384000);
    s.loop = s.loop ? 1 : 0;
    return s;
}

}  // namespace

CSndfx::CSndfx(CEngineContext& engine) : m_engine(engine) {
    // A setup value outside 8000..384000 leaves m_rate at its default.
    const int rate = SetupDataInt(engine.GetSetupData(), 124);
    if (rate >= 8000 && rate <= 384000)
        m_rate = rate;
}

CSndfx::~CSndfx() {
    // Releases the mixer, the cached samples and the device through the same path a detach takes.
    AttachDevice(nullptr);
}

CLog* CSndfx::Log() const {
    return m_engine.GetLog();
}

double CSndfx::Now() {
    return GetTimeDouble();
}

// Seconds of the sound reached: what had played by the last mark plus the time since then, scaled
// by the voice's rate. For example, played 1.0, mark 10.0, now 12.0 and rate 0.5 give 2.0. A now
// before the mark adds nothing.
double CSndfx::Position(const Voice& v, double now) {
    return v.played + std::max(0.0, now - v.mark) * v.rate;
}

// A stopped voice never runs again and a looping one runs until stopped. Any other runs while its
// position is short of the sound's length, so a one-shot ends by the clock even when no device
// plays it.
bool CSndfx::Running(const Voice& v, double now) {
    if (v.stopped)
        return false;
    if (v.settings.loop)
        return true;
    return Position(v, now) < v.length;
}

// Turning recording off discards the events kept so far.
void CSndfx::SetRecording(bool on) {
    m_recording = on;
    if (!on)
        m_events.clear();
}

void CSndfx::Record(tagSoundEvent event) {
    if (!m_recording)
        return;
    // Every event is stamped here with the clock, overwriting any time the caller set.
    event.time = Now();
    // At kMaxEvents the older half is dropped in one go, so the list stays bounded without an
    // erase on every event.
    if (m_events.size() >= kMaxEvents)
        m_events.erase(m_events.begin(), m_events.begin() + kMaxEvents / 2);
    m_events.push_back(std::move(event));
}

// ---------------------------------------------------------------------------------
// Sounds

bool CSndfx::ReadHeader(const char* name, tagWaveFormat* format, bool* missing) {
    *missing = false;
    // A missing disk, name or file sets *missing, which the callers log as not found. A file that
    // opens but cannot be read or parsed counts as bad instead and is logged here.
    CDisk* disk = m_engine.GetDisk();
    if (!disk || !name || !*name) {
        *missing = true;
        return false;
    }
    const int handle = disk->Open(name, CDisk::kRead);
    if (handle < 0) {
        *missing = true;
        return false;
    }
    const int size = disk->GetSize(handle);
    // The buffer holds at most the file's first kHeaderRead bytes; a negative size gives an empty
    // buffer, and a size of 0 fails before any read.
    std::vector<uint8_t> head(static_cast<size_t>(std::clamp(size, 0, kHeaderRead)));
    bool ok = size > 0 && disk->Read(handle, head.data(), static_cast<int>(head.size())) != 0;
    disk->Close(handle);
    std::string why = "file cannot be read";
    if (ok)
        ok = ParseWaveHeader(head.data(), head.size(), static_cast<size_t>(size), format, &why);
    if (!ok) {
        const std::string key = FoldName(name);
        // Each folded name is reported once; GetSoundId erases the key on success, so a later
        // failure of that name is logged again.
        if (m_reported.insert(key).second) {
            if (CLog* log = Log())
                log->Error("Bad sound file \"%s\": %s.", name, why.c_str());
        }
    }
    return ok;
}

// Ids are cached by folded name, so asking again for the same file, in any case or slash style,
// returns the first id without touching the disk. Failures are not cached: -1 for a missing file,
// -2 for a bad one, and the next call tries again.
int CSndfx::GetSoundId(const char* name) {
    const std::string key = FoldName(name);
    auto it = m_ids.find(key);
    if (it != m_ids.end())
        return it->second;
    tagWaveFormat fmt;
    bool missing = false;
    if (!ReadHeader(name, &fmt, &missing)) {
        // A missing file warns once per folded name; a bad one was already logged as an error by
        // ReadHeader.
        if (missing && m_reported.insert(key).second) {
            if (CLog* log = Log())
                log->Warning("Sound file \"%s\" not found.", name ? name : "");
        }
        return missing ? -1 : -2;
    }
    tagSound s;
    s.name = name;
    s.frequency = fmt.frequency;
    s.channels = fmt.channels;
    s.bitsPerSample = fmt.bitsPerSample;
    s.dataBytes = fmt.dataBytes;
    s.seconds = fmt.seconds;
    // m_sounds only grows, so an id stays valid and GetSound's bounds check is enough.
    const int id = static_cast<int>(m_sounds.size());
    m_sounds.push_back(std::move(s));
    m_ids[key] = id;
    m_reported.erase(key);
    return id;
}

const tagSound* CSndfx::GetSound(int id) const {
    if (id < 0 || id >= static_cast<int>(m_sounds.size()))
        return nullptr;
    return &m_sounds[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------------------------
// Playback

const CSndfx::Voice* CSndfx::FindVoice(int handle) const {
    // Stream handles share the voice map but are not sounds; hiding them here keeps the per-voice
    // calls (stop, settings, queries) away from streams.
    if (m_streams.count(handle))
        return nullptr;
    auto it = m_voices.find(handle);
    return it == m_voices.end() ? nullptr : &it->second;
}

CSndfx::Voice* CSndfx::FindVoice(int handle) {
    if (m_streams.count(handle))
        return nullptr;
    auto it = m_voices.find(handle);
    return it == m_voices.end() ? nullptr : &it->second;
}

// Folds the position reached so far into played before the rate changes, so the clock-reckoned
// position stays continuous. The rate is the requested frequency over the sound's own: 22050 on a
// 44100 sound gives 0.5. A zero on either side gives 1.
void CSndfx::Retime(Voice& v, int frequency, int ownFrequency) {
    const double now = Now();
    v.played = Position(v, now);
    v.mark = now;
    v.rate =
        (frequency > 0 && ownFrequency > 0) ? static_cast<double>(frequency) / ownFrequency : 1.0;
}

int CSndfx::Playback(int sound, const tagPlaybackSettings* settings, int object) {
    return StartVoice(sound, settings, object, nullptr);
}

int CSndfx::StartVoice(int sound, const tagPlaybackSettings* settings, int object,
                       const vec3* position) {
    const tagSound* s = GetSound(sound);
    // Handles come from a counter that never goes back; once it reaches INT32_MAX no more voices
    // start.
    if (!s || m_nextHandle == INT32_MAX)
        return -1;
    Voice v;
    v.sound = sound;
    // Any negative object becomes -1, which StopObjectSounds and Heard treat as no object.
    v.object = object < 0 ? -1 : object;
    v.settings = Sanitize(settings);
    v.length = s->seconds;
    // The mark is set just before Retime, so Retime finds next to no elapsed time to add to
    // played.
    v.mark = Now();
    v.positioned = position != nullptr;
    if (position)
        v.position = *position;
    Retime(v, v.settings.frequency, s->frequency);
    const int handle = m_nextHandle++;
    m_voices[handle] = v;
    StartMixing(handle, v);
    tagSoundEvent e;
    e.kind = tagSoundEvent::kPlay;
    e.handle = handle;
    e.sound = sound;
    e.object = v.object;
    e.settings = v.settings;
    e.name = s->name;
    e.positioned = v.positioned;
    e.position = v.position;
    Record(std::move(e));
    return handle;
}

int CSndfx::StopPlayback(int handle) {
    Voice* v = FindVoice(handle);
    if (!v)
        return 0;
    // The answer tells whether the voice was still running; a voice that had already ended is
    // still marked stopped and recorded, answering 0.
    const bool was = Running(*v, Now());
    v->stopped = true;
    if (m_mixer)
        m_mixer->Stop(handle);
    tagSoundEvent e;
    e.kind = tagSoundEvent::kStop;
    e.handle = handle;
    e.sound = v->sound;
    e.object = v->object;
    Record(std::move(e));
    return was ? 1 : 0;
}

int CSndfx::StopObjectSounds(int object) {
    if (object < 0)
        return 0;
    int n = 0;
    // StopPlayback only sets a flag and never changes the map, so the iterator stays valid through
    // the loop.
    for (auto& [handle, v] : m_voices) {
        if (v.object == object && !m_streams.count(handle) && !v.stopped)
            n += StopPlayback(handle);
    }
    return n;
}

int CSndfx::IsPlaying(int handle) const {
    const Voice* v = FindVoice(handle);
    return v && Running(*v, Now()) ? 1 : 0;
}

int CSndfx::GetPlaybackSettings(int handle, tagPlaybackSettings* out) const {
    const Voice* v = FindVoice(handle);
    if (!v || !Running(*v, Now()))
        return 0;
    if (out)
        *out = v->settings;
    return 1;
}

int CSndfx::SetPlaybackSettings(int handle, const tagPlaybackSettings* settings) {
    Voice* v = FindVoice(handle);
    if (!v || !settings || !Running(*v, Now()))
        return 0;
    tagPlaybackSettings s = Sanitize(settings);
    s.loop = v->settings.loop;
    // The loop flag of a playing voice cannot be changed. Only a new frequency re-times the voice,
    // so changing volume or pan leaves its position untouched.
    const bool newRate = s.frequency != v->settings.frequency;
    v->settings = s;
    if (newRate)
        Retime(*v, s.frequency, m_sounds[static_cast<size_t>(v->sound)].frequency);
    tagSoundEvent e;
    e.kind = tagSoundEvent::kChange;
    e.handle = handle;
    e.sound = v->sound;
    e.object = v->object;
    e.settings = s;
    Record(std::move(e));
    return 1;
}

// Goes through the full settings path, so the value is clamped by Sanitize and the change is
// recorded like any other.
int CSndfx::SetVolume(int handle, int attenuation) {
    tagPlaybackSettings s;
    if (!GetPlaybackSettings(handle, &s))
        return 0;
    s.attenuation = attenuation;
    return SetPlaybackSettings(handle, &s);
}

int CSndfx::SetPan(int handle, int pan) {
    tagPlaybackSettings s;
    if (!GetPlaybackSettings(handle, &s))
        return 0;
    s.pan = pan;
    return SetPlaybackSettings(handle, &s);
}

int CSndfx::SetFrequency(int handle, int frequency) {
    tagPlaybackSettings s;
    if (!GetPlaybackSettings(handle, &s))
        return 0;
    s.frequency = frequency;
    return SetPlaybackSettings(handle, &s);
}

int CSndfx::GetPlaybackSound(int handle) const {
    const Voice* v = FindVoice(handle);
    return v && Running(*v, Now()) ? v->sound : -1;
}

int CSndfx::GetPlaybackObject(int handle) const {
    const Voice* v = FindVoice(handle);
    return v && Running(*v, Now()) ? v->object : -1;
}

// Ended voices may stay in m_voices until the next Update; they are filtered out here by the
// clock.
std::vector<int> CSndfx::GetPlayingHandles() const {
    std::vector<int> out;
    const double now = Now();
    for (const auto& [handle, v] : m_voices) {
        if (!m_streams.count(handle) && Running(v, now))
            out.push_back(handle);
    }
    return out;
}

// ---------------------------------------------------------------------------------
// Streams

int CSndfx::OpenStream(const char* name, int loop) {
    tagWaveFormat fmt;
    bool missing = false;
    // Unlike GetSoundId, a bad file is not told apart from a missing one: both answer -1, and only
    // the missing case warns here.
    if (!ReadHeader(name, &fmt, &missing)) {
        const std::string key = FoldName(name);
        if (missing && m_reported.insert(key).second) {
            if (CLog* log = Log())
                log->Warning("Sound stream \"%s\" not found.", name ? name : "");
        }
        return -1;
    }
    if (m_nextHandle == INT32_MAX)
        return -1;
    Voice v;
    v.settings.loop = loop ? 1 : 0;
    v.length = fmt.seconds;
    v.mark = Now();
    const int handle = m_nextHandle++;
    m_voices[handle] = v;
    m_streams.insert(handle);
    m_streamNames[handle] = name;
    // The stream is registered and recorded even without a device, so its playing state and the
    // event list do not depend on sound output. A stream that fails to open just stays silent.
    if (m_mixer && m_device) {
        auto stream = std::make_unique<CWaveStream>(*m_engine.GetDisk(), name, fmt, loop != 0);
        if (stream->Ok())
            m_mixer->PlayStream(handle, std::move(stream), FrameAt(Now()),
                                LevelsOf(0, 0, GetMasterVolume()));
    }
    tagSoundEvent e;
    e.kind = tagSoundEvent::kStreamOpen;
    e.handle = handle;
    e.settings = v.settings;
    e.name = name;
    Record(std::move(e));
    return handle;
}

int CSndfx::SetStreamVolume(int stream, int attenuation) {
    if (!IsStreamPlaying(stream))
        return 0;
    // IsStreamPlaying has shown the handle is in m_voices, so operator[] inserts nothing. The
    // mixer gets the new level at the next Mix, which uses a stream's attenuation with pan 0.
    Voice& v = m_voices[stream];
    v.settings.attenuation = std::clamp(attenuation, -10000, 0);
    tagSoundEvent e;
    e.kind = tagSoundEvent::kStreamVolume;
    e.handle = stream;
    e.settings = v.settings;
    e.name = m_streamNames[stream];
    Record(std::move(e));
    return 1;
}

// An ended stream is still marked and recorded as stopped; the answer is 1 only for one that was
// still running.
int CSndfx::StopStream(int stream) {
    if (!m_streams.count(stream))
        return 0;
    auto it = m_voices.find(stream);
    if (it == m_voices.end())
        return 0;
    const bool was = Running(it->second, Now());
    it->second.stopped = true;
    if (m_mixer)
        m_mixer->Stop(stream);
    tagSoundEvent e;
    e.kind = tagSoundEvent::kStreamStop;
    e.handle = stream;
    e.name = m_streamNames[stream];
    Record(std::move(e));
    return was ? 1 : 0;
}

int CSndfx::IsStreamPlaying(int stream) const {
    if (!m_streams.count(stream))
        return 0;
    auto it = m_voices.find(stream);
    return it != m_voices.end() && Running(it->second, Now()) ? 1 : 0;
}

int CSndfx::GetStreamVolume(int stream) const {
    if (!IsStreamPlaying(stream))
        return 0;
    return m_voices.at(stream).settings.attenuation;
}

// ---------------------------------------------------------------------------------
// Output and books

int CSndfx::OpenOutput(int rate, int bits, int channels, float volume) {
    // Any value out of range rejects the whole request and leaves the previous output as it was; a
    // finite volume is only clamped to 0..1.
    if (rate < 8000 || rate > 384000 || (bits != 8 && bits != 16) || channels < 1 || channels > 8 ||
        !std::isfinite(volume))
        return 0;
    m_rate = rate;
    m_bits = bits;
    m_channels = channels;
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    tagSoundEvent e;
    e.kind = tagSoundEvent::kOutput;
    e.settings.frequency = rate;
    Record(std::move(e));
    return 1;
}

void CSndfx::GetOutput(int* rate, int* bits, int* channels, float* volume) const {
    if (rate)
        *rate = m_rate;
    if (bits)
        *bits = m_bits;
    if (channels)
        *channels = m_channels;
    if (volume)
        *volume = m_volume;
}

// Non-finite values are ignored.
void CSndfx::SetMasterVolume(float volume) {
    if (std::isfinite(volume))
        g_masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float CSndfx::GetMasterVolume() {
    return g_masterVolume;
}

// Mix runs before the sweep, so it renders up to now with the voices as they stood. Then each
// voice that no longer runs by the clock is stopped in the mixer and erased together with its
// stream entries.
void CSndfx::Update() {
    const double now = Now();
    if (m_device)
        Mix(now);
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (Running(it->second, now)) {
            ++it;
            continue;
        }
        if (m_mixer)
            m_mixer->Stop(it->first);
        m_streams.erase(it->first);
        m_streamNames.erase(it->first);
        it = m_voices.erase(it);
    }
}

// ---------------------------------------------------------------------------------
// Positioned sounds

int CSndfx::Playback3D(int sound, const vec3& position, const tagPlaybackSettings* settings) {
    return StartVoice(sound, settings, -1, &position);
}

void CSndfx::SetListener(const vec3& position, const mat3& frame) {
    m_listenerPosition = position;
    m_listenerFrame = frame;
}

// Starts from the voice's own attenuation and pan. A voice with a position, or one whose object
// the locator can place, adds the listener-relative amounts from SpatialSettings, and the sums are
// clamped back to the voice ranges: own -1000 plus -9500 gives -10000.
void CSndfx::Heard(const Voice& v, int* attenuation, int* pan) const {
    *attenuation = v.settings.attenuation;
    *pan = v.settings.pan;
    vec3 at = v.position;
    const bool placed =
        v.positioned || (v.object >= 0 && m_locator && m_locator(v.object, &at));
    if (!placed)
        return;
    int a = 0, p = 0;
    SpatialSettings(m_listenerPosition, m_listenerFrame, at, &a, &p);
    *attenuation = std::clamp(*attenuation + a, -10000, 0);
    *pan = std::clamp(*pan + p, -10000, 10000);
}

int CSndfx::GetHeardSettings(int handle, int* attenuation, int* pan) const {
    const Voice* v = FindVoice(handle);
    if (!v || !Running(*v, Now()))
        return 0;
    int a = 0, p = 0;
    Heard(*v, &a, &p);
    if (attenuation)
        *attenuation = a;
    if (pan)
        *pan = p;
    return 1;
}

// ---------------------------------------------------------------------------------
// The sound device

void CSndfx::AttachDevice(std::unique_ptr<CAudioDevice> device) {
    // The mixer and the cached samples are dropped before the device changes, so a new device
    // always starts with a fresh mixer and reloaded samples.
    m_mixer.reset();
    m_samples.clear();
    m_device = std::move(device);
    if (!m_device)
        return;
    m_mixer = std::make_unique<CSoundMixer>(CAudioDevice::kRate);
    // The clock time of mixer frame 0; FrameAt counts from here.
    m_origin = Now();
    // What plays already is heard from here on, from its start.
    for (const auto& [handle, v] : m_voices)
        if (!m_streams.count(handle) && Running(v, m_origin))
            StartMixing(handle, v);
}

// Loads and decodes a sound's whole file once and caches the result by id, with a failure cached
// as null. A bad file therefore costs one read and one log line until the next AttachDevice clears
// the cache.
std::shared_ptr<const CPcmData> CSndfx::Samples(int sound) {
    auto it = m_samples.find(sound);
    if (it != m_samples.end())
        return it->second;
    std::shared_ptr<const CPcmData> result;
    const tagSound* s = GetSound(sound);
    CDisk* disk = m_engine.GetDisk();
    std::vector<uint8_t> bytes;
    std::string why;
    tagWaveFormat fmt;
    if (s && disk && disk->ReadWholeFile(s->name.c_str(), kMaxSoundFile, &bytes, &why) &&
        ParseWaveHeader(bytes.data(), bytes.size(), bytes.size(), &fmt, &why)) {
        auto pcm = std::make_shared<CPcmData>();
        pcm->channels = DecodedChannels(fmt);
        pcm->rate = fmt.frequency;
        DecodeWaveFrames(bytes.data() + fmt.dataOffset, fmt.dataBytes, fmt, &pcm->samples);
        result = std::move(pcm);
    } else if (s && Log()) {
        Log()->Error("Could not load the samples of sound \"%s\": %s.", s->name.c_str(), why.c_str());
    }
    m_samples[sound] = result;  // a failure is not tried again
    return result;
}

int64_t CSndfx::FrameAt(double time) const {
    const double frames = std::floor((time - m_origin) * CAudioDevice::kRate + 0.5);
    const int64_t rendered = m_mixer ? m_mixer->GetRenderedFrames() : 0;
    return std::isfinite(frames) ? std::max(rendered, static_cast<int64_t>(frames)) : rendered;
}

// Without a mixer or loadable samples the voice still runs by the clock, only silently.
void CSndfx::StartMixing(int handle, const Voice& v) {
    if (!m_mixer)
        return;
    std::shared_ptr<const CPcmData> pcm = Samples(v.sound);
    if (!pcm)
        return;
    // A voice older than the device (a loop) starts from its beginning.
    int a = 0, p = 0;
    Heard(v, &a, &p);
    m_mixer->Play(handle, std::move(pcm), FrameAt(v.mark), v.settings.frequency, v.settings.loop != 0,
                  LevelsOf(a, p, GetMasterVolume()));
}

// Refreshes each mixer voice's levels so setting changes and a moving listener are heard. Sounds
// also get their frequency, or the sound's own rate when the voice asks for 0. It then renders
// blocks until the mixer reaches the frame of now and writes each block to the device.
void CSndfx::Mix(double now) {
    const float master = GetMasterVolume();
    for (const auto& [handle, v] : m_voices) {
        if (!m_mixer->HasVoice(handle))
            continue;
        int a = v.settings.attenuation, p = 0;
        if (!m_streams.count(handle)) {
            Heard(v, &a, &p);
            const tagSound* s = GetSound(v.sound);
            m_mixer->SetFrequency(handle, v.settings.frequency > 0 ? v.settings.frequency
                                                                    : (s ? s->frequency : 0));
        }
        m_mixer->SetLevels(handle, LevelsOf(a, p, master));
    }
    const int64_t target = FrameAt(now);
    m_block.resize(static_cast<size_t>(kMixBlock) * CSoundMixer::kChannels);
    // When the mixer is already at or past the target, nothing is rendered this call.
    while (m_mixer->GetRenderedFrames() < target) {
        // For example, 10000 frames due are written as blocks of 4096, 4096 and 1808.
        const int n = static_cast<int>(std::min<int64_t>(kMixBlock, target - m_mixer->GetRenderedFrames()));
        m_mixer->Render(m_block.data(), n);
        m_device->Write(m_block.data(), n);
    }
}
