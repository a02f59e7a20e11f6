/*
 * Turns machine probes into a starting preset, lists display modes for the settings screen, and
 * maps the engine's master volume through an integer mixer scale. Volume reads and writes both
 * round through MixerValueFromVolume and back, so every value lands on one of the mixer's integer
 * steps. At start-up, TakeOverMixerVolume uses MixerGetVolume to seed the master-volume setting.
 */
#include "common/MachineSettings.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/gfx/Sndfx.h"
#include "platform/MachineProbe.h"
#include "common/ProgramContext.h"
#include "common/GameSettings.h"
#include "common/Rounding.h"

int ProbeSystemMemoryMB() {
    return MachineProbe::SystemMemoryMB();
}
int ProbeCpuMHz() {
    return MachineProbe::CpuMHz();
}
int ProbeVideoMemoryMB() {
    return MachineProbe::VideoMemoryMB();
}
int ProbePixelShaders() {
    return MachineProbe::PixelShaders() ? 1 : 0;
}

int ChooseAutoPreset(int videoMemoryMB, int systemMemoryMB, int pixelShaders, int cpuMHz) {
    // Example: 64 MB of video memory, 512 MB of memory, no pixel shaders and 1800 MHz score 2,
    // which chooses Medium.
    const int score = (videoMemoryMB >= 60 ? 1 : 0) + (systemMemoryMB >= 256 ? 1 : 0) +
                      (pixelShaders ? 1 : 0) + (cpuMHz > 2000 ? 1 : 0);
    if (score <= 1)
        return PresetLow;
    if (score == 2)
        return PresetMedium;
    return PresetHigh;
}

int ProbeVideoModes(CGrfx*, std::vector<DisplayMode>* out, int adapter, int maxRefresh,
                    float minAspect, float maxAspect) {
    if (out == nullptr)
        return 0;
    out->clear();
    // The software renderer is the one adapter; it always transforms and lights.
    if (adapter != 0)
        return 0;
    // The set drops duplicate modes and orders the rest by DisplayMode's own comparison.
    std::set<DisplayMode> modes;
    for (const DisplayMode& m : DisplayModes::Filter(maxRefresh, minAspect, maxAspect))
        if (m.bits == 16 || m.bits == 32)
            modes.insert(m);
    out->assign(modes.begin(), modes.end());
    return out->empty() ? 0 : 1;
}

float MixerVolumeFromValue(int minimum, int maximum, int value) {
    if (maximum <= minimum)
        return 0.0f;
    // Example: min 0, max 65535 and value 32768 give about 0.5.
    return static_cast<float>(value - minimum) / static_cast<float>(maximum - minimum);
}

int MixerValueFromVolume(int minimum, int maximum, float volume) {
    // Clamping first keeps out-of-range volumes on the scale, so 1.5 maps to the maximum.
    const double v = std::clamp(static_cast<double>(volume), 0.0, 1.0);
    return minimum + FloatToInt(static_cast<double>(maximum - minimum) * v);
}

// The mixer is there while the engine's sound is.
int MixerGetVolume(float* volume) {
    if (GetGameSndfx() == nullptr || volume == nullptr)
        return 0;
    const float master = CSndfx::GetMasterVolume();
    if (std::isnan(master))
        return 0;
    // Reading round-trips through the integer value, so the answer is quantized the same way a
    // later set would be.
    const int value = MixerValueFromVolume(kMixerMinimum, kMixerMaximum, master);
    *volume = MixerVolumeFromValue(kMixerMinimum, kMixerMaximum, value);
    return 1;
}

int MixerSetVolume(float volume) {
    if (GetGameSndfx() == nullptr || std::isnan(volume))
        return 0;
    const int value = MixerValueFromVolume(kMixerMinimum, kMixerMaximum, volume);
    CSndfx::SetMasterVolume(MixerVolumeFromValue(kMixerMinimum, kMixerMaximum, value));
    return 1;
}

float TakeOverMixerVolume(CGameSettings& settings, int settingsLoaded) {
    float volume = 0.0f;
    // The negated range check rejects any value outside [0, 1].
    if (!MixerGetVolume(&volume) || !(volume >= 0.0f && volume <= 1.0f))
        return -1.0f;
    if (!settingsLoaded)
        settings.GetValues()[SettingMasterVol] = FloatToInt(volume * 100.0f);
    return volume;
}
