/*
 * Loads interface sounds as engine resources and plays them through the sound service. A sound's
 * number is its resource handle. Play looks the resource up again by that handle, asks the sound
 * service for the id that goes with the resource's name, and plays it once at an attenuation
 * worked out from the volume.
 */
#include "gui/UiSoundSink.h"

#include <cmath>

#include "common/Rounding.h"
#include "engine/EngineInterface.h"
#include "engine/gfx/Sndfx.h"

UiSoundSink::UiSoundSink(CSndfx* sound, CEngineInterface* resources)
    : m_sound(sound), m_resources(resources) {}

int UiSoundSink::LoadSound(const char* name) {
    // A failed load answers a negative value: 0 is a valid handle.
    if (!m_resources || !name || !*name)
        return -1;
    // Only the name is passed. Any handle the resource service answers below 0 becomes -1, so
    // callers only ever see -1 as the failure value.
    const int handle = m_resources->LoadResource(name, nullptr, 0);
    return handle >= 0 ? handle : -1;
}

void UiSoundSink::ReleaseSound(int handle) {
    if (m_resources && handle >= 0)
        m_resources->ReleaseResource(handle);
}

int UiSoundSink::AttenuationOf(float volume) {
    const double v = std::sqrt(std::sqrt(static_cast<double>(volume)));
    // Example: volume 0.0625 has a fourth root of 0.5, which gives (1 - 0.5) x -10000 = -5000.
    // Volume 1 gives 0 and volume 0 gives -10000.
    return FloatToInt((1.0 - v) * -10000.0);
}

int UiSoundSink::Play(int handle, float volume) {
    // A volume of 0, a negative volume or NaN plays nothing and still answers 1, so a muted
    // interface does not count as a failure.
    if (!(volume > 0.0f))
        return 1;
    if (!m_resources || !m_sound)
        return 0;
    const CResource* res = handle >= 0 ? m_resources->GetResource(handle) : nullptr;
    // A handle that names a resource of another kind is refused here, before any sound id is
    // looked up.
    if (!res || res->GetKind() != kResourceSound)
        return 0;
    const int sound = m_sound->GetSoundId(res->GetName());
    if (sound < 0)
        return 0;
    tagPlaybackSettings settings;  // centred, own frequency, not looped
    settings.attenuation = AttenuationOf(volume > 1.0f ? 1.0f : volume);
    return m_sound->Playback(sound, &settings, -1) >= 0 ? 1 : 0;
}
