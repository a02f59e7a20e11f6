#pragma once
// The sound device: SDL's audio output at 44.1 kHz, 16-bit stereo, fed with
// the frames the mixer renders on the main loop.
//
// The frames wait in a queue the device's thread takes from. The mixer renders
// by the engine clock, so the queue stays near its target (kTargetFrames, which
// the device starts with in silence) while the game keeps time; what goes past
// twice the target (after a stall, or a clock faster than the wall's) is
// dropped from the oldest end, so the delay never grows. A device that finds
// the queue short plays silence for the rest (an underrun, counted).
//
// In lockstep (the engine's clock moves by fixed steps, not with the wall) the
// device follows the engine instead: it starts with nothing and waits for the
// frames it needs rather than playing silence, and a write that would take the
// queue past a second waits for the device to take frames rather than dropping
// any, so every frame rendered reaches the device in order however far the game
// runs ahead of it or the device falls behind on a busy machine: SDL's file
// ("disk") driver then writes exactly the sound the game made, at the frames of
// the engine times it was asked at. Only a device that takes nothing for
// kStallSeconds is given up on (the oldest frames dropped, counted, and no
// write waits for it again until it takes frames again). Closed, it
// first plays all it holds (the last buffer made whole with silence), as long as
// it keeps taking frames.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CAudioDevice {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kDeviceFrames = 1024;  // frames the device asks for at a time
    static constexpr int kTargetFrames = 2048 + kDeviceFrames;
    // How long a device may take nothing before a lockstep write or the close
    // stops waiting for it.
    static constexpr int kStallSeconds = 5;

    // Opens the default output device (SDL's audio subsystem is started here and
    // stopped with it); null with the reason in *error when there is none. The
    // sound library's own error lines (ALSA's, printed on the terminal as it
    // looks for a card a machine may not have) are silenced first: the reason
    // is SDL's, and the caller says it once.
    static std::unique_ptr<CAudioDevice> Open(bool lockstep, std::string* error);
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    // The SDL driver's name ("pulseaudio", "alsa", "disk", ...).
    const char* DriverName() const;
    bool IsLockstep() const { return m_lockstep; }
    // Queues interleaved stereo frames for the device.
    void Write(const int16_t* frames, int count);
    // Frames dropped for want of room.
    int64_t GetDroppedFrames() const;

private:
    explicit CAudioDevice(bool lockstep) : m_lockstep(lockstep) {}
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes);
    void Fill(int16_t* out, int frames);
    // Waits while done() is false and the device goes on taking frames; false
    // when it took none for kStallSeconds.
    template <typename Done>
    bool WaitForDevice(std::unique_lock<std::mutex>& lock, Done done);

    bool m_lockstep = false;
    SDL_AudioDeviceID m_device = 0;
    bool m_subsystem = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;  // frames came (or the device closes)
    std::condition_variable m_took;  // the device took frames
    std::vector<int16_t> m_queue;  // a ring of interleaved frames
    size_t m_head = 0;             // first frame waiting
    size_t m_count = 0;            // frames waiting
    bool m_closing = false;
    int64_t m_dropped = 0;
    int64_t m_taken = 0;  // frames the device took in all
    bool m_stalled = false;  // it took nothing for kStallSeconds (lockstep)
};
