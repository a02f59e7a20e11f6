/*
 * Converts game-level volume, pan and pitch into the integer playback settings of CSndfx and plays
 * sounds through it. Both play paths resolve the sound name with Prepare, which reads the sound's
 * own frequency only when the pitch is not exactly 1.0. The overloads without a CSndfx use
 * GetGameSndfx and answer -1 when it is null.
 */
#include "common/SoundHelpers.h"

#include "engine/gfx/Sndfx.h"
#include "common/ProgramContext.h"
#include "common/Rounding.h"

int SoundPanValue(float pan) {
    // Maps pan linearly onto -10000..10000: -1 gives -10000, 0 gives 0 and 1 gives 10000.
    return FloatToInt((pan * 0.5f + 0.5f) * 20000.0f - 10000.0f);
}

int SoundAttenuationValue(float volume) {
    // A volume of 1 gives 0, 0.5 gives -5000 and 0 gives -10000.
    return FloatToInt((1.0f - volume) * -10000.0f);
}

int SoundFrequencyValue(int ownFrequency, float pitch) {
    if (pitch == 1.0f)
        return 0;
    return FloatToInt(static_cast<float>(ownFrequency) * pitch);
}

namespace {

// The sound's id and, when the pitch asks for it, its playback frequency; false
// when the sound is unknown.
bool Prepare(CSndfx& sndfx, const char* name, float pitch, int* id, int* frequency) {
    *id = sndfx.GetSoundId(name);
    if (*id < 0)
        return false;
    *frequency = 0;
    if (pitch != 1.0f) {
        const tagSound* sound = sndfx.GetSound(*id);
        if (!sound)
            return false;
        *frequency = SoundFrequencyValue(sound->frequency, pitch);
    }
    return true;
}

}  // namespace

int PlaySound3D(CSndfx& sndfx, const char* name, const vec3& position, float volume, float pitch) {
    int id = -1, frequency = 0;
    // No volume check on this path, and no pan is set.
    if (!Prepare(sndfx, name, pitch, &id, &frequency))
        return -1;
    tagPlaybackSettings settings;
    settings.attenuation = SoundAttenuationValue(volume);
    settings.frequency = frequency;
    return sndfx.Playback3D(id, position, &settings);
}

int PlaySound3D(const char* name, const vec3& position, float volume, float pitch) {
    CSndfx* sndfx = GetGameSndfx();
    return sndfx ? PlaySound3D(*sndfx, name, position, volume, pitch) : -1;
}

int PlayNamedSound(CSndfx& sndfx, const char* name, float volume, float pan, float pitch) {
    // The negated test also rejects a NaN volume.
    if (!(volume > 0.0f))
        return -1;
    int id = -1, frequency = 0;
    if (!Prepare(sndfx, name, pitch, &id, &frequency))
        return -1;
    tagPlaybackSettings settings;
    settings.pan = SoundPanValue(pan);
    settings.attenuation = SoundAttenuationValue(volume);
    settings.frequency = frequency;
    return sndfx.Playback(id, &settings, -1);
}

int PlayNamedSound(const char* name, float volume, float pan, float pitch) {
    CSndfx* sndfx = GetGameSndfx();
    return sndfx ? PlayNamedSound(*sndfx, name, volume, pan, pitch) : -1;
}
