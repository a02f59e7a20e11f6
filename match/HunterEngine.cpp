#include "match/HunterEngine.h"

#include <algorithm>
#include <new>

#include "data/Database.h"
#include "data/LoadingListener.h"
#include "data/ResourceLoader.h"
#include "engine/core/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Zelvo.h"
#include "match/MatchEventListener.h"
#include "common/ProgramContext.h"

CHunterEngine* GetHunterEngine() {
    return Program().match;
}
void SetHunterEngine(CHunterEngine* engine) {
    Program().match = engine;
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
    m_music.Reset();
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
    m_database.reset();
    m_resourceLoader.reset();
    Reset();
    m_music.StopNow(Sound());
    if (Program().match == this)
        Program().match = nullptr;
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

// ---- settings and music: the controller keeps one applier and one stream

int CHunterEngine::ApplySettings(CGameSettings& settings, CGameSettings* listener) {
    return m_settings.Apply(Services(), settings, listener);
}

int CHunterEngine::ApplyGammaSetting(const CGameSettings& settings) {
    return m_settings.ApplyGamma(Services(), settings);
}

int CHunterEngine::ApplyVolumeSetting(const CGameSettings& settings) {
    return m_settings.ApplyVolume(settings);
}

int CHunterEngine::ApplyStoredSetting(const CGameSettings& settings) {
    return m_settings.ApplyStored(settings);
}

CSndfx* CHunterEngine::Sound() const {
    CServices* services = Services();
    return services ? services->sndfx : nullptr;
}

int CHunterEngine::IsMusicPlaying() const {
    return m_music.IsPlaying(Sound());
}

void CHunterEngine::PlayMusicStream(float dt) {
    m_music.Play(Sound(), dt, m_settings.GetApplied()[SettingMusicVol]);
}

int CHunterEngine::SetMusicStreamFile(const char* file) {
    CServices* services = Services();
    return m_music.SetNextFile(services ? services->disk : nullptr, file);
}

void CHunterEngine::StopMusicStream(int fade) {
    m_music.Stop(Sound(), fade);
}
