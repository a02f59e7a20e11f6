#pragma once
// Simple sound playback for the game: a sound at a place in the world and a named
// sound with volume, pan and pitch. Pan, attenuation and frequency are rounded
// with FloatToInt (common/Rounding.h).
#include "engine/core/Math.h"

class CSndfx;

// Plays a sound at a world position with a volume (0..1, as an attenuation of
// (1 - volume) x -10000 hundredths of a decibel) and a pitch (1.0 = the sound's own
// frequency; otherwise the frequency is the sound's own x pitch). Answers the
// playback handle, or -1 when the sound is unknown. The engine plays it as a
// positioned sound: heard from the camera, softer with the distance and panned to
// its side.
int PlaySound3D(CSndfx& sndfx, const char* name, const vec3& position, float volume, float pitch);
// The same through the published engine services; -1 without them.
int PlaySound3D(const char* name, const vec3& position, float volume, float pitch);

// Plays a named sound: volume 0..1 (0 or less answers -1 at once), pan -1 (left)
// .. 1 (right), pitch as above. Answers the channel (playback handle) or -1.
int PlayNamedSound(CSndfx& sndfx, const char* name, float volume, float pan, float pitch);
int PlayNamedSound(const char* name, float volume, float pan, float pitch);

// The playback values of PlayNamedSound, rounded: pan (pan x 0.5 + 0.5) x 20000 -
// 10000, attenuation (1 - volume) x -10000, frequency own x pitch (0 when the
// pitch is 1.0, which plays the sound at its own frequency).
int SoundPanValue(float pan);
int SoundAttenuationValue(float volume);
int SoundFrequencyValue(int ownFrequency, float pitch);
