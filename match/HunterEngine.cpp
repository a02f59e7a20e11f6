#include "match/HunterEngine.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "data/Database.h"
#include "data/LoadingListener.h"
#include "data/ResourceLoader.h"
#include "engine/core/Disk.h"
#include "engine/core/EngineInterface.h"
#include "engine/gfx/Grfx.h"
#include "engine/core/Log.h"
#include "engine/gfx/Sndfx.h"
#include "engine/core/Time.h"
#include "engine/core/Zelvo.h"
#include "match/MatchEventListener.h"
#include "common/AppGlobals.h"
#include "common/MachineSettings.h"
#include "common/Rounding.h"

namespace {

CHunterEngine* g_hunterEngine = nullptr;

constexpr const char* kKeepAliveSound = "Data\\Interface\\Sounds\\Void.wav";

// A volume 0..1 as the sound service's attenuation (hundredths of a decibel).
int AttenuationFromVolume(float volume) {
    if (!(volume > 0.0f))
        return -10000;
    if (volume >= 1.0f)
        return 0;
    const double db100 = 2000.0 * std::log10(static_cast<double>(volume));
    return FloatToInt(std::max(-10000.0, db100));
}

bool Differs(const int32_t* a, const int32_t* b, std::initializer_list<int> indexes) {
    for (int i : indexes)
        if (a[i] != b[i])
            return true;
    return false;
}

}  // namespace

CHunterEngine* GetHunterEngine() {
    return g_hunterEngine;
}
void SetHunterEngine(CHunterEngine* engine) {
    g_hunterEngine = engine;
}

void InitNetworkSettings(NetworkSettings* settings) {
    if (settings == nullptr)
        return;
    settings->port = 23456;
    settings->gravity = 10.0f;
}

int16_t ReadControlValue(const ControlBinding* bindings, CMatchEventListener* listener,
                         int control) {
    if (bindings == nullptr || listener == nullptr || control < 0 || control >= kGameControlCount)
        return 0;
    const ControlBinding& binding = bindings[control];
    if (control >= kFirstFixedControl)
        return static_cast<int16_t>(static_cast<uint32_t>(binding.primary) & 0xFFFFu);
    int sum = 0;
    for (int32_t input : {binding.primary, binding.secondary})
        if (input >= 0)
            sum += listener->IsKeyDown(input);
    return static_cast<int16_t>(std::clamp(sum, -32768, 32767));
}

CHunterEngine::CHunterEngine() {
    Reset();
}

CHunterEngine::~CHunterEngine() {
    Release();
}

CServices* CHunterEngine::Services() const {
    if (m_engine != nullptr)
        return m_engine->GetServices();
    return GetEngineServices();
}

void CHunterEngine::Reset() {
    m_localPeer = nullptr;
    m_database.reset();
    m_resourceLoader.reset();
    m_eventListener = nullptr;
    m_loadingListener = nullptr;
    m_controlBindings = nullptr;
    m_runMode = RunModeNone;
    m_gameStarted = 0;
    m_frameTime = 0.0f;
    m_matchClock = 0.0f;
    m_previousMatchClock = 0.0f;
    m_engineTime = 0.0f;
    m_recording = 0;
    m_playingBack = 0;
    m_exitReason = kExitReasonNone;
    m_musicFile.clear();
    m_nextMusicFile.clear();
    m_musicFade = 1.0f;
    m_musicStopRequested = 0;
    m_musicSilence = 0.0f;
    m_keepAliveSound = -1;
    m_keepAliveTimer = 0.0f;
}

int CHunterEngine::Setup(CZelvo* engine, const char* title, const char* version,
                         const NetworkSettings& settings) {
    Release();
    if (engine == nullptr)
        return 0;
    m_networkPort = settings.port;
    m_gravity = settings.gravity;
    m_engine = engine;
    m_gameTitle = title ? title : "";
    m_version = version ? version : "";
    SetEngineHandle(engine);
    SetEngineServices(engine->GetServices());
    SetHunterEngine(this);
    return 1;
}

void CHunterEngine::Release() {
    // No match can be running without the starters; a running one would be
    // stopped here first (StopSession(0)).
    if (m_keepAliveSound >= 0)
        m_keepAliveSound = -1;  // a sound id needs no release in the engine's books
    m_database.reset();
    m_resourceLoader.reset();
    Reset();
    StopMusicNow();
    if (g_hunterEngine == this)
        g_hunterEngine = nullptr;
}

int CHunterEngine::Init(const char* productTag, CLoadingListener* progress) {
    m_productTag = productTag ? productTag : "";
    m_database.reset();
    m_resourceLoader.reset();
    CServices* services = Services();
    ProfileContext context;
    if (services != nullptr) {
        if (services->engine != nullptr)
            m_resourceLoader.reset(new (std::nothrow) CEngineResourceLoader(*services->engine));
        context = ProfileContext::FromServices(*services, m_resourceLoader.get());
    }
    m_loadingListener = progress;
    m_database.reset(new (std::nothrow) CDatabase(context));
    if (!m_database) {
        if (progress) {
            progress->OnLoadBegin();
            progress->OnLoadEnd(0);
        }
        m_loadingListener = nullptr;
        return 0;
    }
    const int result = m_database->LoadAll(m_productTag.c_str(), progress);
    m_loadingListener = nullptr;
    return result;
}

void CHunterEngine::Update(float dt) {
    if (m_runMode == RunModeNone)
        return;
    // A match runs only once a starter has made its local peer; the starters and
    // the peer's per-frame network pass join this function with them. What every
    // running match does first is its clock.
    if (!(dt > 0.0f))
        dt = 0.0f;
    m_previousMatchClock = m_matchClock;
    m_matchClock += dt;
    m_frameTime = dt;
    m_engineTime = GetTime();
}

void CHunterEngine::Draw() {
    if (m_runMode == RunModeNone)
        return;
    // With a match, the engine's scene draw and every agent's draw (the agents
    // live in the local peer).
    if (CEngineInterface* engine = Services() ? Services()->engine : nullptr)
        engine->DrawScene();
}

int16_t CHunterEngine::GetControlValue(int control) const {
    return ReadControlValue(m_controlBindings, m_eventListener, control);
}

int16_t CHunterEngine::GetInputValue(int input) const {
    if (m_eventListener == nullptr || input < 0)
        return 0;
    return m_eventListener->IsKeyDown(input);
}

int CHunterEngine::SendChat(const char* text) {
    // A chat line leaves through an agent of the local peer: the local player agent,
    // or the match agent on a dedicated server. Agents exist only inside a running
    // match, so with no match no line can be carried.
    (void)text;
    return 0;
}

// ---- settings

int CHunterEngine::ApplySettings(CGameSettings& settings, CGameSettings* listener) {
    if (listener)
        listener->OnApplyBegin();
    const int32_t* v = settings.GetValues();
    const int32_t* old = m_appliedSettings;
    const bool once = m_settingsApplied != 0;
    CServices* services = Services();
    CGrfx* grfx = services ? services->grfx : nullptr;
    CSndfx* sndfx = services ? services->sndfx : nullptr;
    auto fail = [&]() {
        if (listener)
            listener->OnApplyEnd(0);
        return 0;
    };

    // 1. Sound output.
    if (once && v[SettingAudioQuality] != old[SettingAudioQuality]) {
        if (listener)
            listener->OnApplyProgress(1, 0.0f);
        static const int kRates[4] = {11025, 22050, 44100, 44100};
        const int rate = kRates[std::clamp(v[SettingAudioQuality], 0, 3)];
        if (sndfx &&
            !sndfx->OpenOutput(rate, 16, 1, static_cast<float>(v[SettingMasterVol]) / 100.0f))
            return fail();
        if (listener)
            listener->OnApplyProgress(1, 1.0f);
    }
    // 3. Video mode.
    if (once && Differs(v, old,
                        {SettingVideoHRes, SettingVideoVRes, SettingVideoBits, SettingVSync,
                         SettingFSAA})) {
        if (listener)
            listener->OnApplyProgress(2, 0.0f);
        if (grfx) {
            const float gamma = static_cast<float>(v[SettingGamma]) / 200.0f + 0.25f;
            if (!grfx->SetVideoMode(v[SettingVideoHRes], v[SettingVideoVRes], v[SettingVideoBits],
                                    gamma, v[SettingVSync] == 0 ? 1 : 0, v[SettingVSync],
                                    v[SettingFSAA]))
                return fail();
            for (int i = 0; i < 3; ++i) {
                grfx->FillScreen(1, 1, 0, 0, 0);
                grfx->ShowVirtualScreen();
            }
        }
        if (listener)
            listener->OnApplyProgress(2, 1.0f);
    }
    // 11. The system mixer.
    MixerSetVolume(static_cast<float>(v[SettingMasterVol]) / 100.0f);
    // 12. Gamma.
    if (grfx) {
        const float gamma = static_cast<float>(v[SettingGamma]) / 200.0f + 0.25f;
        if (gamma != grfx->GetGamma())
            grfx->SetGamma(gamma);
    }
    // 13. Keep the applied copy.
    std::copy(v, v + SettingsCount, m_appliedSettings);
    m_settingsApplied = 1;
    if (listener)
        listener->OnApplyEnd(1);
    return 1;
}

int CHunterEngine::ApplyGammaSetting(const CGameSettings& settings) {
    const int32_t gammaValue = settings.GetValues()[SettingGamma];
    if (CGrfx* grfx = Services() ? Services()->grfx : nullptr)
        grfx->SetGamma(static_cast<float>(gammaValue) / 200.0f + 0.25f);
    m_appliedSettings[SettingGamma] = gammaValue;
    return 1;
}

int CHunterEngine::ApplyVolumeSetting(const CGameSettings& settings) {
    const int32_t volume = settings.GetValues()[SettingMasterVol];
    MixerSetVolume(static_cast<float>(volume) / 100.0f);
    m_appliedSettings[SettingMasterVol] = volume;
    return 1;
}

int CHunterEngine::ApplyStoredSetting(const CGameSettings& settings) {
    m_appliedSettings[SettingMusicVol] = settings.GetValues()[SettingMusicVol];
    return 1;
}

// ---- music

int CHunterEngine::IsMusicPlaying() const {
    CSndfx* sndfx = Services() ? Services()->sndfx : nullptr;
    return sndfx && m_musicStream >= 0 && sndfx->IsStreamPlaying(m_musicStream) ? 1 : 0;
}

void CHunterEngine::StopMusicNow() {
    CSndfx* sndfx = Services() ? Services()->sndfx : nullptr;
    if (sndfx && m_musicStream >= 0)
        sndfx->StopStream(m_musicStream);
    m_musicStream = -1;
}

void CHunterEngine::PlayMusicStream(float dt) {
    CSndfx* sndfx = Services() ? Services()->sndfx : nullptr;
    if (sndfx == nullptr)
        return;
    if (!(dt > 0.0f))
        dt = 0.0f;
    const int volume = m_appliedSettings[SettingMusicVol];
    bool playing = IsMusicPlaying() != 0;
    // 1. Start the current file.
    if (!m_musicFile.empty() && !playing && volume != 0) {
        m_musicStream = sndfx->OpenStream(m_musicFile.c_str(), 1);
        if (m_musicStream < 0)
            m_musicFile.clear();
        playing = IsMusicPlaying() != 0;
    }
    // 2. Its volume.
    if (!m_musicFile.empty() && playing)
        sndfx->SetStreamVolume(
            m_musicStream, AttenuationFromVolume(static_cast<float>(volume) * m_musicFade * 0.01f));
    // 3. Cross-fade to the next file, or fade out.
    if (!m_nextMusicFile.empty() || m_musicStopRequested) {
        m_musicFade -= dt * 0.3f;
        if (m_musicFade <= 0.0f || m_musicFile.empty()) {
            StopMusicNow();
            m_musicFile = m_nextMusicFile;
            m_nextMusicFile.clear();
            m_musicFade = 1.0f;
            m_musicStopRequested = 0;
        }
    }
    // 4. Silence: a stream muted for 5 seconds is stopped.
    if (volume == 0) {
        m_musicSilence += dt;
        if (m_musicSilence >= 5.0f)
            StopMusicNow();
    } else {
        m_musicSilence = 0.0f;
    }
    // 5. Keep the sound output busy while a stream plays.
    if (IsMusicPlaying()) {
        if (m_keepAliveSound < 0) {
            m_keepAliveSound = sndfx->GetSoundId(kKeepAliveSound);
            m_keepAliveTimer = 3.0f;
        } else {
            m_keepAliveTimer -= dt;
            if (m_keepAliveTimer < 0.0f) {
                m_keepAliveTimer = 2.0f;
                sndfx->Playback(m_keepAliveSound, nullptr, -1);
            }
        }
    }
}

int CHunterEngine::SetMusicStreamFile(const char* file) {
    CDisk* disk = Services() ? Services()->disk : nullptr;
    const int exists = disk && file && *file ? disk->Exist(file) : 0;
    if (exists)
        m_nextMusicFile = file;
    return exists;
}

void CHunterEngine::StopMusicStream(int fade) {
    if (fade) {
        m_musicStopRequested = 1;
        m_nextMusicFile.clear();
        return;
    }
    m_musicFile.clear();
    m_nextMusicFile.clear();
    StopMusicNow();
}
