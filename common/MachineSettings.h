#pragma once
// The machine side of the settings: the probes that choose a preset on the first
// start, the display-mode list of the settings screen, and the system mixer volume
// (the engine's master volume stands in for the system mixer).
#include <vector>

#include "platform/DisplayModes.h"

class CGrfx;
class CGameSettings;

// Probes: each answers 0 when it cannot tell, which counts as the weaker machine.
int ProbeSystemMemoryMB();
int ProbeCpuMHz();
int ProbeVideoMemoryMB();
int ProbePixelShaders();

// The preset the probe results choose: one point each for video memory of 60 MB or
// more, memory of 256 MB or more, pixel shaders, and a processor above 2000 MHz;
// 0 or 1 point Low, 2 Medium, 3 or 4 High. Ultra is never chosen.
int ChooseAutoPreset(int videoMemoryMB, int systemMemoryMB, int pixelShaders, int cpuMHz);

// The display modes of `adapter` (the renderer has one, adapter 0) accepted by the
// limits: width at least 640, height at least 400, refresh rate not above
// maxRefresh, width / height within [minAspect, maxAspect]; 16- and 32-bit modes,
// each {width, height, bits} once, in the mode order. `graphics` may be null.
// Answers 1 when at least one mode was found; out is replaced either way.
int ProbeVideoModes(CGrfx* graphics, std::vector<DisplayMode>* out, int adapter, int maxRefresh,
                    float minAspect, float maxAspect);

// The mixer's volume control works in integer steps between its minimum and
// maximum: read = (value - min) / (max - min), write = min + (max - min) x volume
// rounded to the nearest integer.
constexpr int kMixerMinimum = 0;
constexpr int kMixerMaximum = 65535;
float MixerVolumeFromValue(int minimum, int maximum, int value);
int MixerValueFromVolume(int minimum, int maximum, float volume);

// The system master volume, 0..1. Both answer 1 on success, 0 when there is no
// mixer (no sound service) or the value is not a number.
int MixerGetVolume(float* volume);
int MixerSetVolume(float volume);

// Start-up's take-over of the mixer: reads the mixer volume and answers it (the
// volume to restore at exit), or -1.0 when it cannot be read. When the settings
// file was not loaded and the read succeeded, "Master Vol" becomes the volume x 100
// rounded; a failed read leaves the setting alone.
float TakeOverMixerVolume(CGameSettings& settings, int settingsLoaded);
