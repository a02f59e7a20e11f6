#pragma once
// The engine's sound. The sound service keeps exact books of what is asked —
// which sounds are known, what plays with which settings, on which object or at
// which place, for how long — and tests read them. When the windowed front-end
// has opened a sound device (AttachDevice), what the books say plays is also
// mixed into it and heard: effects, positioned sounds, streams, the volumes.
// Without one (headless, a dedicated server, no device present) nothing is
// heard and the books are all there is.
//
// Positioned sounds (Playback3D, and sounds on an object's channel whose object
// the world can place) are heard from the listener, the camera the engine hands
// over each frame: softer with the distance, panned to the side they are on
// (SpatialSettings in engine/gfx/detail/SoundMixer.h); the books keep the
// settings as asked, GetHeardSettings tells what is heard.
//
// Sounds are RIFF PCM WAV files below the data root (engine/gfx/detail/Wave.h); a sound's id
// comes from its file name (ids never change or get reused; the name matches
// without regard to case or slash direction). A sound plays for its own length
// scaled by its own frequency over the playback frequency; looped sounds and
// streams play until stopped. Whether something still plays is worked out from
// the engine clock (GetTime), so a test with a fake clock sees sounds end.
// Playback and stream handles are never reused.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class CEngineContext;
class CLog;
class CAudioDevice;
class CSoundMixer;
struct CPcmData;
struct tagWaveFormat;

// How a sound is played.
struct tagPlaybackSettings {
    int32_t pan = 0;          // -10000 full left .. 10000 full right, 0 centre
    int32_t attenuation = 0;  // hundredths of a decibel: 0 full volume, -10000 silent
    int32_t frequency = 0;    // samples per second; 0 = the sound's own
    int32_t loop = 0;         // non-zero: plays until stopped
};

// A known sound, from its file's header.
struct tagSound {
    std::string name;  // as first asked for
    int frequency = 0;
    int channels = 0;
    int bitsPerSample = 0;
    uint32_t dataBytes = 0;
    double seconds = 0.0;  // length at its own frequency
};

// One entry of the sound recorder.
struct tagSoundEvent {
    enum Kind {
        kPlay,          // handle, sound, object, settings
        kStop,          // handle
        kChange,        // handle, settings (volume, pan or frequency changed)
        kStreamOpen,    // handle, name, settings.loop
        kStreamVolume,  // handle, settings.attenuation
        kStreamStop,    // handle
        kOutput,        // settings.frequency = rate; name empty
    };
    Kind kind = kPlay;
    int handle = -1;
    int sound = -1;
    int object = -1;
    tagPlaybackSettings settings;
    std::string name;
    double time = 0.0;
    bool positioned = false;  // kPlay of Playback3D: at `position`
    vec3 position;
};

class CSndfx {
public:
    // Made by CZelvo::Init (the sound service of the services block).
    explicit CSndfx(CEngineContext& engine);
    virtual ~CSndfx();
    CSndfx(const CSndfx&) = delete;
    CSndfx& operator=(const CSndfx&) = delete;

    // --- sounds ----------------------------------------------------------------------
    // The id of the sound in this file (0 or more); -1 when the file is missing,
    // -2 when it is not a PCM WAV file this engine reads (logged once per name).
    int GetSoundId(const char* name);
    // The sound of an id; null for an unknown id.
    const tagSound* GetSound(int id) const;
    // Sounds known so far (ids 0 .. count - 1).
    int GetSoundCount() const { return static_cast<int>(m_sounds.size()); }

    // --- playback ----------------------------------------------------------------------
    // Plays a sound with the settings (null: defaults) on an object's channel
    // (object = the owner's id, -1 for none). Pan is kept within -10000..10000,
    // attenuation within -10000..0, a frequency other than 0 within 100..384000.
    // Answers the playback handle (0 or more), or -1 for an unknown sound.
    int Playback(int sound, const tagPlaybackSettings* settings, int object);
    // Stops a playback; 1 when it was still playing.
    int StopPlayback(int handle);
    // Stops every playback on an object's channel; answers how many.
    int StopObjectSounds(int object);
    // Non-zero while the playback runs.
    int IsPlaying(int handle) const;
    // The settings of a running playback; 0 when it is over or unknown.
    int GetPlaybackSettings(int handle, tagPlaybackSettings* out) const;
    // Changes attenuation, pan and frequency of a running playback (the loop flag
    // stays); 0 when it is over or unknown.
    int SetPlaybackSettings(int handle, const tagPlaybackSettings* settings);
    // One setting of a running playback each, kept within the ranges above; 0
    // when it is over or unknown.
    int SetVolume(int handle, int attenuation);
    int SetPan(int handle, int pan);
    int SetFrequency(int handle, int frequency);
    // The sound id and the object of a running playback (-1 when it is over).
    int GetPlaybackSound(int handle) const;
    int GetPlaybackObject(int handle) const;
    // Handles of every running playback, oldest first.
    std::vector<int> GetPlayingHandles() const;

    // --- positioned sounds ---------------------------------------------------------------
    // Plays a sound at a world position (as Playback on no object's channel; the
    // recorded play carries the position). Answers the handle, or -1.
    int Playback3D(int sound, const vec3& position, const tagPlaybackSettings* settings);
    // Where sounds are heard from: the listener's place and frame (rows right,
    // up, forward). The engine sets its camera every frame.
    void SetListener(const vec3& position, const mat3& frame);
    // Where an object is in the world, for sounds on its channel: true with its
    // place, false when the world has no such object (the sound is then not
    // positioned). The engine hands over its world's.
    using ObjectLocator = std::function<bool(int object, vec3* position)>;
    void SetObjectLocator(ObjectLocator locator) { m_locator = std::move(locator); }
    // The attenuation and pan a running playback is heard with now: its
    // settings with its place taken into account. 0 when it is over or unknown.
    int GetHeardSettings(int handle, int* attenuation, int* pan) const;

    // --- streams (music) ----------------------------------------------------------------
    // Starts streaming a WAV file, looped when loop is non-zero. Answers the stream
    // handle, or -1 when the file is missing or not a WAV file.
    int OpenStream(const char* name, int loop);
    // Attenuation of a playing stream (kept within -10000..0); 0 when it is not
    // playing.
    int SetStreamVolume(int stream, int attenuation);
    // Stops a stream; 1 when it was playing.
    int StopStream(int stream);
    // Non-zero while the stream plays.
    int IsStreamPlaying(int stream) const;
    int GetStreamVolume(int stream) const;  // attenuation, 0 when unknown

    // --- output ---------------------------------------------------------------------------
    // (Re)opens the sound output with a sample rate, bits, channel count and the
    // output volume (0..1). Playing sounds go on. Answers 1, 0 for values out of
    // range (nothing changes).
    int OpenOutput(int rate, int bits, int channels, float volume);
    // The output in force (each pointer may be null).
    void GetOutput(int* rate, int* bits, int* channels, float* volume) const;
    // The master volume (0..1), kept in place of a system mixer: one value for
    // the whole process, like the mixer it replaces. Not a number is ignored.
    static void SetMasterVolume(float volume);
    static float GetMasterVolume();

    // --- the sound device (engine-internal: the windowed front-end's) -------------------
    // From now on Update mixes what plays into the device, frame for frame by the
    // engine clock from this moment; null detaches it (nothing heard again).
    void AttachDevice(std::unique_ptr<CAudioDevice> device);
    CAudioDevice* GetDevice() const { return m_device.get(); }

    // --- books ----------------------------------------------------------------------------
    // Per frame: with a device, what plays is mixed up to the engine's time;
    // playbacks and streams that are over leave the books.
    void Update();
    // Playbacks and streams the books hold, running or over (until Update).
    int GetVoiceCount() const { return static_cast<int>(m_voices.size()); }
    // The recorder: while on, every play, stop and change, oldest first (at most
    // kMaxEvents; the oldest half is dropped when full). Off by default: a game
    // keeps no books of what it played; a test that reads them turns it on.
    static constexpr size_t kMaxEvents = 65536;
    // Turning the recorder off also forgets what it recorded.
    void SetRecording(bool on);
    const std::vector<tagSoundEvent>& GetEvents() const { return m_events; }
    void ClearEvents() { m_events.clear(); }  // forgets what was recorded

private:
    struct Voice {
        int sound = -1;
        int object = -1;
        tagPlaybackSettings settings;
        double mark = 0.0;    // engine time of the last rate change
        double played = 0.0;  // seconds of the sound played at `mark`
        double rate = 1.0;    // playback frequency / own frequency
        double length = 0.0;  // seconds of the sound
        bool stopped = false;
        bool positioned = false;  // Playback3D: heard from `position`
        vec3 position;
    };

    static double Now();
    static double Position(const Voice& v, double now);
    static bool Running(const Voice& v, double now);
    const Voice* FindVoice(int handle) const;
    Voice* FindVoice(int handle);
    void Retime(Voice& v, int frequency, int ownFrequency);
    void Record(tagSoundEvent event);
    bool ReadHeader(const char* name, tagWaveFormat* format, bool* missing);
    CLog* Log() const;
    // A new playback in the books (and the mixer): on an object's channel, or at
    // a place when position is given.
    int StartVoice(int sound, const tagPlaybackSettings* settings, int object, const vec3* position);
    // With a device: the decoded samples of a sound (loaded once), null when they
    // cannot be read.
    std::shared_ptr<const CPcmData> Samples(int sound);
    // The attenuation and pan a voice is heard with now.
    void Heard(const Voice& v, int* attenuation, int* pan) const;
    // The output frame of an engine time (never one already mixed).
    int64_t FrameAt(double time) const;
    // Hands a new voice to the mixer.
    void StartMixing(int handle, const Voice& v);
    // Levels and frequencies of the mixer's voices from the books, then the
    // frames up to the engine's time mixed into the device.
    void Mix(double now);

    CEngineContext& m_engine;
    std::vector<tagSound> m_sounds;
    std::map<std::string, int> m_ids;  // folded name -> id
    std::set<std::string> m_reported;  // folded names whose failure was logged
    std::map<int, Voice> m_voices;     // playbacks and streams by handle
    std::set<int> m_streams;           // handles in m_voices that are streams
    std::map<int, std::string> m_streamNames;
    int m_nextHandle = 0;
    int m_rate = 44100, m_bits = 16, m_channels = 2;
    float m_volume = 1.0f;
    bool m_recording = false;
    std::vector<tagSoundEvent> m_events;

    vec3 m_listenerPosition;
    mat3 m_listenerFrame;
    ObjectLocator m_locator;
    std::unique_ptr<CAudioDevice> m_device;
    std::unique_ptr<CSoundMixer> m_mixer;
    std::map<int, std::shared_ptr<const CPcmData>> m_samples;  // by sound id, with a device
    double m_origin = 0.0;  // engine time of output frame 0
    std::vector<int16_t> m_block;
};
