#include "engine/gfx/detail/AudioDevice.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// ALSA's error handler, as its library declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Hands ALSA's library (which SDL loads) a handler that prints nothing, when
// the library is there; its errors then reach SDL's answers only.
void SilenceAlsaErrors() {
    using SetHandler = int (*)(AlsaErrorHandler);
    static const bool silenced = [] {
        void* set = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
        if (set)
            reinterpret_cast<SetHandler>(set)(&IgnoreAlsaError);
        return set != nullptr;
    }();
    (void)silenced;
}

constexpr size_t kCapacity = 2 * CAudioDevice::kRate;  // frames the queue holds at most
// The most the queue keeps after a write: twice the target, or a second in lockstep.
constexpr size_t kRealTimeLimit = 2 * CAudioDevice::kTargetFrames;
constexpr size_t kLockstepLimit = CAudioDevice::kRate;

}  // namespace

std::unique_ptr<CAudioDevice> CAudioDevice::Open(bool lockstep, std::string* error) {
    std::unique_ptr<CAudioDevice> device(new CAudioDevice(lockstep));
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    device->m_subsystem = true;
    device->m_queue.assign(kCapacity * kChannels, 0);
    if (!lockstep)
        device->m_count = kTargetFrames;  // silence until the first frames arrive
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = &CAudioDevice::Callback;
    want.userdata = device.get();
    device->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->m_device == 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    SDL_PauseAudioDevice(device->m_device, 0);
    return device;
}

template <typename Done>
bool CAudioDevice::WaitForDevice(std::unique_lock<std::mutex>& lock, Done done) {
    while (!done()) {
        const int64_t taken = m_taken;
        if (!m_took.wait_for(lock, std::chrono::seconds(kStallSeconds),
                             [&] { return done() || m_taken != taken; }))
            return false;
    }
    return true;
}

CAudioDevice::~CAudioDevice() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // In lockstep what was mixed is played (written) before the device goes,
        // for as long as the device keeps taking it: the last frames with silence
        // after them to the end of a device buffer, which the device asks for whole.
        if (m_lockstep && m_device != 0) {
            const size_t buffer = static_cast<size_t>(kDeviceFrames);
            const size_t part = m_count % buffer;
            for (size_t i = 0; part != 0 && i < buffer - part && m_count < kCapacity; ++i) {
                const size_t at = (m_head + m_count) % kCapacity;
                m_queue[at * 2] = 0;
                m_queue[at * 2 + 1] = 0;
                ++m_count;
            }
            m_ready.notify_all();
            WaitForDevice(lock, [&] { return m_count == 0; });
        }
        m_closing = true;
    }
    m_ready.notify_all();
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* CAudioDevice::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void CAudioDevice::Write(const int16_t* frames, int count) {
    if (!frames || count <= 0)
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // In lockstep the engine waits for the device rather than lose frames
        // (the device's thread is woken first: it may be waiting for them).
        if (m_lockstep && m_device != 0 && !m_stalled) {
            const size_t room = kLockstepLimit > static_cast<size_t>(count)
                                    ? kLockstepLimit - static_cast<size_t>(count)
                                    : 0;
            if (m_count > room) {
                m_ready.notify_all();
                // A device that stopped taking frames is not waited for again
                // until it takes some.
                m_stalled = !WaitForDevice(lock, [&] { return m_count <= room; });
            }
        }
        for (int i = 0; i < count; ++i) {
            if (m_count == kCapacity) {  // full: the oldest frame goes
                m_head = (m_head + 1) % kCapacity;
                --m_count;
                ++m_dropped;
            }
            const size_t at = (m_head + m_count) % kCapacity;
            m_queue[at * 2] = frames[i * 2];
            m_queue[at * 2 + 1] = frames[i * 2 + 1];
            ++m_count;
        }
        const size_t limit = m_lockstep ? kLockstepLimit : kRealTimeLimit;
        if (m_count > limit) {
            const size_t keep = m_lockstep ? limit : static_cast<size_t>(kTargetFrames);
            const size_t drop = m_count - keep;
            m_head = (m_head + drop) % kCapacity;
            m_count = keep;
            m_dropped += static_cast<int64_t>(drop);
        }
    }
    m_ready.notify_all();
}

void CAudioDevice::Fill(int16_t* out, int frames) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const size_t want = static_cast<size_t>(frames);
    if (m_lockstep)
        m_ready.wait(lock, [&] { return m_closing || m_count >= want; });
    const size_t take = std::min(want, m_count);
    for (size_t i = 0; i < take; ++i) {
        const size_t at = (m_head + i) % kCapacity;
        out[i * 2] = m_queue[at * 2];
        out[i * 2 + 1] = m_queue[at * 2 + 1];
    }
    m_head = (m_head + take) % kCapacity;
    m_count -= take;
    m_taken += static_cast<int64_t>(take);
    if (take > 0)
        m_stalled = false;
    m_took.notify_all();
    if (take < want)
        std::memset(out + take * 2, 0, (want - take) * 2 * sizeof(int16_t));
}

void SDLCALL CAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<CAudioDevice*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                           bytes / static_cast<int>(kChannels * sizeof(int16_t)));
}

int64_t CAudioDevice::GetDroppedFrames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}
