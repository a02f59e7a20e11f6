// The match controller's life (set-up, profile loading, release), its frame
// (Update, Draw), the control readers, and the settings and music it forwards.
#include "match/HunterEngine.h"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "agents/FPSPhysics.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/LoadingListener.h"
#include "data/ResourceLoader.h"
#include "engine/core/EngineInterface.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Zelvo.h"
#include "engine/gfx/Grfx.h"
#include "match/AgentFactory.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "world/LevelAgent.h"
#include "world/PlayableLevel.h"
#include "world/WeatherEffects.h"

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

CHunterEngine::CHunterEngine() : m_context(std::make_unique<CMatchContext>(*this)) {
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

CEngineInterface* CHunterEngine::Engine() const {
    CServices* services = Services();
    return services ? services->engine : nullptr;
}

void CHunterEngine::Reset() {
    m_localPeer.reset();
    m_database.reset();
    m_resourceLoader.reset();
    m_physics.reset();
    m_world = nullptr;
    m_eventListener = nullptr;
    m_loadingListener = nullptr;
    m_controlBindings = nullptr;
    m_controlCopy.clear();
    m_runMode = RunModeNone;
    m_gameStarted = 0;
    m_frameTime = 0.0f;
    m_matchClock = 0.0;
    m_previousMatchClock = 0.0;
    m_engineTime = 0.0;
    m_matchStartTime = 0.0;
    m_recording = 0;
    m_playingBack = 0;
    m_searchRunning = 0;
    m_endOfDay = 0;
    m_localEvent = 0;
    m_exitReason = kExitReasonNone;
    m_pendingRequest = CVoteMessage();
    m_pendingRequest.Type = kNoRequest;
    ClearCheats();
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
    Program().match = this;  // for the shell (shell/ShellContext.h, GetHunterEngine)
    SetAgentContext(m_context.get());
    return 1;
}

void CHunterEngine::Release() {
    StopSession(0);
    StopNetworkSearch();
    m_database.reset();
    m_resourceLoader.reset();
    m_workBuffer.reset();
    Reset();
    m_music.StopNow(Sound());
    if (Program().match == this)
        Program().match = nullptr;
    if (GetAgentContext() == m_context.get())
        SetAgentContext(nullptr);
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

// ---- the frame

void CHunterEngine::Update(float dt) {
    if (m_runMode == RunModeNone)
        return;
    if (!(dt > 0.0f))
        dt = 0.0f;
    m_previousMatchClock = m_matchClock;
    m_matchClock += dt;
    m_frameTime = dt;
    m_engineTime = GetTimeDouble() - m_matchStartTime;
    if (dt != 0.0f && m_localPeer)
        m_localPeer->UpdateNetwork();
    DropEndedRecording();
    // A dedicated server has no view: no ground cover and no weather.
    if (CPlayableLevel* level = m_world ? CPlayableLevel::Of(*m_world) : nullptr;
        level && m_runMode != RunModeDedicated) {
        level->UpdateDynamicObjects();
        level->UpdateWeather(WeatherFrame());
    }
    if (dt != 0.0f)
        if (CEngineInterface* engine = Engine())
            engine->UpdateScene(dt);
    if (m_exitReason != kExitReasonNone) {
        StopSession(m_exitReason);
        return;
    }
    if (m_runMode == RunModeHost || m_runMode == RunModeDedicated)
        AcceptConnections();
    RunGameChecks();
    if (m_runMode != RunModeNone)
        DispatchPendingRequest();
}

// The end of the day and the first trophy, which end the game (or the match).
void CHunterEngine::RunGameChecks() {
    if (m_gameStarted && m_endOfDay) {
        m_endOfDay = 0;
        if (m_runMode == RunModeSinglePlayer || m_runMode == RunModeWildlife) {
            StopSession(1);
            return;
        }
        LeaveMatch(1, 0);
    }
    if (m_gameStarted && m_localEvent) {
        m_localEvent = 0;
        CMatchAgent* agent = GetMatchAgent();
        if (agent && agent->GetValue(kParamGameType) == 2)
            LeaveMatch(0, 0);
    }
}

void CHunterEngine::Draw() {
    if (m_runMode == RunModeNone)
        return;
    if (CEngineInterface* engine = Engine())
        engine->DrawScene();
    CPlayableLevel* level = m_world ? CPlayableLevel::Of(*m_world) : nullptr;
    if (CServices* services = Services(); level && services && services->grfx)
        level->DrawWeatherOverlay(*services->grfx, WeatherFrame());
    if (m_localPeer)
        for (const auto& [ref, agent] : m_localPeer->GetAgents()) agent->Draw();
}

// ---- what the program reads of the match

// What the level's weather reads of the match this frame; the weather's sounds are
// heard while a game runs.
CWeatherFrame CHunterEngine::WeatherFrame() const {
    CWeatherFrame frame;
    frame.frameTime = m_frameTime;
    frame.soundGain = m_gameStarted ? 1.0f : 0.0f;
    if (CMatchAgent* agent = GetMatchAgent()) {
        frame.weatherAmount = agent->GetWindValueC();
        frame.windStrength = agent->GetWindValueB();
        frame.windDirection = agent->GetWindDirection();
        frame.dayFraction = agent->GetDayFraction();
        frame.matchClock = agent->GetElapsedSeconds();
        frame.rainbowAmount = agent->GetRainbowAmount();
    }
    return frame;
}

CMatchAgent* CHunterEngine::GetMatchAgent() const {
    return m_localPeer ? dynamic_cast<CMatchAgent*>(m_localPeer->GetMatchAgent()) : nullptr;
}

CLevelAgent* CHunterEngine::GetLevelAgent() const {
    return m_localPeer ? dynamic_cast<CLevelAgent*>(m_localPeer->GetLevelAgent()) : nullptr;
}

int CHunterEngine::IsGameStarted() const {
    if (m_gameStarted)
        return 1;
    return m_runMode == RunModeClient && m_localPeer && m_localPeer->GetLevelAgent() ? 1 : 0;
}

std::unique_ptr<CAgent> CHunterEngine::MakeAgent(int kind) const {
    return m_agentMaker ? m_agentMaker(kind) : CreateAgent(kind);
}

void CHunterEngine::OnLevelReady(CLevelResource& level) {
    m_world = &level;
    CPlayableLevel* playable = CPlayableLevel::Of(level);
    if (!m_physics || !playable)
        return;
    // The walkers stand on the new level and stay inside its limits.
    m_physics->SetLevel(playable->GetLevel());
    CFPSWorldParameters parameters;
    m_physics->GetWorldParameters(&parameters);
    parameters.WorldWalls = 1;
    parameters.HalfSizeX = playable->GetWorldLimitX();
    parameters.HalfSizeZ = playable->GetWorldLimitZ();
    m_physics->SetWorldParameters(parameters);
}

// ---- controls

int16_t CHunterEngine::GetControlValue(int control) const {
    return ReadControlValue(m_controlBindings, m_eventListener, control);
}

int16_t CHunterEngine::GetInputValue(int input) const {
    if (m_eventListener == nullptr || input < 0)
        return 0;
    return m_eventListener->IsKeyDown(input);
}

// ---- settings and music: the controller keeps one applier and one stream

int CHunterEngine::ApplySettings(CGameSettings& settings, CGameSettings* listener) {
    // A level agent follows the applied "Terrain Detail" on its own; the level's
    // ground cover and weather are made again when their settings changed.
    int before[SettingsCount];
    std::copy(m_settings.GetApplied(), m_settings.GetApplied() + SettingsCount, before);
    const int wasApplied = m_settings.IsApplied();
    if (!m_settings.Apply(Services(), settings, listener))
        return 0;
    CPlayableLevel* level = m_world ? CPlayableLevel::Of(*m_world) : nullptr;
    if (!level)
        return 1;
    const int32_t* now = m_settings.GetApplied();
    auto changed = [&](std::initializer_list<int> words) {
        for (int w : words)
            if (!wasApplied || before[w] != now[w])
                return true;
        return false;
    };
    if (changed({SettingGroundObjects, SettingBendingGrass}))
        level->ApplyGroundObjectSettings();
    if (changed({SettingDayNightFX, SettingSkyQuality, SettingWeatherFX}))
        return level->ApplyWeatherSettings();
    return 1;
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
