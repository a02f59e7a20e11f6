/*
 * Puts a settings value array into effect on the engine and keeps the copy it last applied. Apply
 * runs the sound output first, then the video mode, then the optional level step. Only when all
 * three succeed does it set the mixer volume and the gamma, copy the values into m_values and set
 * m_applied. The sound and video steps compare against that copy and do nothing until a first
 * Apply has succeeded. The single-value handlers change one engine value and record it in the copy
 * without touching m_applied. The listener sees step 1 (sound) and step 2 (video), each going from
 * 0 to 1.
 */
#include "shell/SettingsApplier.h"

#include <algorithm>
#include <initializer_list>

#include "common/MachineSettings.h"
#include "engine/Zelvo.h"
#include "engine/gfx/Grfx.h"
#include "engine/gfx/Sndfx.h"
#include "gui/UiDrawInterface.h"
#include "screens/UIManager.h"

namespace {

// True when any listed index holds different values in the two arrays; an empty list answers
// false.
bool Differs(const int32_t* a, const int32_t* b, std::initializer_list<int> indexes) {
    for (int i : indexes)
        if (a[i] != b[i])
            return true;
    return false;
}

// The mode change goes through the interface's drawing object when there is an
// interface: it forgets the font sizes it chose for the old screen height, so
// the next text is measured for the new one.
bool ChangeVideoMode(CGrfx& grfx, const int32_t* v) {
    const int width = v[SettingVideoHRes], height = v[SettingVideoVRes];
    const float gamma = GammaFromSetting(v[SettingGamma]);
    // The engine takes both the inverse flag and the setting itself: a VSync setting of 0 gives
    // vsyncOff 1, and any other value gives 0.
    const int vsyncOff = v[SettingVSync] == 0 ? 1 : 0;
    UIManager* ui = GetUIManager();
    // Both paths take the same arguments, and a nonzero return counts as success.
    if (UiDrawInterface* draw = ui ? ui->GetDraw() : nullptr)
        return draw->SetVideoMode(width, height, v[SettingVideoBits], gamma, vsyncOff,
                                  v[SettingVSync], v[SettingFSAA]) != 0;
    return grfx.SetVideoMode(width, height, v[SettingVideoBits], gamma, vsyncOff, v[SettingVSync],
                             v[SettingFSAA]) != 0;
}

}  // namespace

float GammaFromSetting(int32_t value) {
    // Worked values: a setting of 0 gives 0.25, 100 gives 0.75 and 200 gives 1.25; nothing clamps
    // the result.
    return static_cast<float>(value) / 200.0f + 0.25f;
}

bool CSettingsApplier::ApplySoundOutput(CServices* services, const int32_t* v,
                                        CGameSettings* listener) {
    if (!m_applied || v[SettingAudioQuality] == m_values[SettingAudioQuality])
        return true;
    if (listener)
        listener->OnApplyProgress(1, 0.0f);
    // The quality is clamped to 0..3, so -5 picks 11025 and 9 picks 44100, and qualities 2 and 3
    // both give 44100; the volume percent is scaled, so 80 opens at 0.8.
    static const int kRates[4] = {11025, 22050, 44100, 44100};
    const int rate = kRates[std::clamp(v[SettingAudioQuality], 0, 3)];
    CSndfx* sndfx = services ? services->sndfx : nullptr;
    // Without a sound service the step still reports success.
    if (sndfx && !sndfx->OpenOutput(rate, 16, 1, static_cast<float>(v[SettingMasterVol]) / 100.0f))
        return false;
    if (listener)
        listener->OnApplyProgress(1, 1.0f);
    return true;
}

bool CSettingsApplier::ApplyVideoMode(CServices* services, const int32_t* v,
                                      CGameSettings* listener) {
    // Only resolution, bits, VSync and FSAA count here; a gamma-only change skips the mode change,
    // and Apply handles it after the steps.
    if (!m_applied || !Differs(v, m_values,
                               {SettingVideoHRes, SettingVideoVRes, SettingVideoBits, SettingVSync,
                                SettingFSAA}))
        return true;
    if (listener)
        listener->OnApplyProgress(2, 0.0f);
    if (CGrfx* grfx = services ? services->grfx : nullptr) {
        if (!ChangeVideoMode(*grfx, v))
            return false;
        // A new mode starts black, not with what the old one showed.
        for (int i = 0; i < 3; ++i) {
            grfx->FillScreen(1, 1, 0, 0, 0);
            grfx->ShowVirtualScreen();
        }
    }
    if (listener)
        listener->OnApplyProgress(2, 1.0f);
    return true;
}

int CSettingsApplier::Apply(CServices* services, CGameSettings& settings,
                            CGameSettings* listener, const LevelStep& level) {
    if (listener)
        listener->OnApplyBegin();
    const int32_t* v = settings.GetValues();
    // The steps short-circuit in order, so a failed sound step skips the video and level steps; on
    // any failure m_values and m_applied stay as they were.
    if (!ApplySoundOutput(services, v, listener) || !ApplyVideoMode(services, v, listener) ||
        (level && !level(v))) {
        if (listener)
            listener->OnApplyEnd(0);
        return 0;
    }
    // The mixer is set on every successful Apply, even when the volume did not change.
    MixerSetVolume(static_cast<float>(v[SettingMasterVol]) / 100.0f);
    if (CGrfx* grfx = services ? services->grfx : nullptr) {
        const float gamma = GammaFromSetting(v[SettingGamma]);
        // Gamma is compared with the engine's current value rather than the applied copy, so a
        // change made by ApplyGamma is not sent again.
        if (gamma != grfx->GetGamma())
            grfx->SetGamma(gamma);
    }
    // The copy is taken last, so the next Apply's change checks compare against exactly these
    // values.
    std::copy(v, v + SettingsCount, m_values);
    m_applied = 1;
    if (listener)
        listener->OnApplyEnd(1);
    return 1;
}

int CSettingsApplier::ApplyGamma(CServices* services, const CGameSettings& settings) {
    const int32_t gammaValue = settings.GetValues()[SettingGamma];
    if (CGrfx* grfx = services ? services->grfx : nullptr)
        grfx->SetGamma(GammaFromSetting(gammaValue));
    // The value is recorded in the applied copy even when there is no graphics service.
    m_values[SettingGamma] = gammaValue;
    return 1;
}

int CSettingsApplier::ApplyVolume(const CGameSettings& settings) {
    const int32_t volume = settings.GetValues()[SettingMasterVol];
    MixerSetVolume(static_cast<float>(volume) / 100.0f);
    m_values[SettingMasterVol] = volume;
    return 1;
}

int CSettingsApplier::ApplyStored(const CGameSettings& settings) {
    // Only records the music volume in the applied copy; nothing here calls the engine.
    m_values[SettingMusicVol] = settings.GetValues()[SettingMusicVol];
    return 1;
}
