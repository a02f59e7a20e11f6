// The match controller's life (set-up, profile loading, release) and its frame
// (Update, Draw); everything else forwards to its parts (match/HunterEngine.h).
#include "match/HunterEngine.h"

#include "agents/Agent.h"
#include "agents/HunterAgent.h"
#include "agents/MovableAgent.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/LoadingListener.h"
#include "data/ResourceLoader.h"
#include "engine/EngineInterface.h"
#include "engine/Zelvo.h"
#include "engine/core/Time.h"
#include "engine/gfx/Grfx.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchContext.h"
#include "world/PlayableLevel.h"
#include "world/WeatherEffects.h"

// A null pointer is ignored; otherwise only the port and gravity fields are overwritten.
void InitNetworkSettings(NetworkSettings* settings) {
    if (settings == nullptr)
        return;
    settings->port = 23456;
    settings->gravity = 10.0f;
}

// Reset runs in the body, after every part has been built on m_state, so each part starts from its
// reset state.
CHunterEngine::CHunterEngine() : m_context(std::make_unique<CMatchContext>(*this)) {
    Reset();
}

// Release clears the program globals only while they name this controller, so destroying another
// controller leaves this one's globals in place.
CHunterEngine::~CHunterEngine() {
    Release();
}

// m_hosting is not among the parts reset here; Release frees its buffers itself before calling
// Reset.
void CHunterEngine::Reset() {
    m_state.Reset();
    m_game.Reset();
    m_recorder.Reset();
    m_search.Reset();
    m_starter.Reset();
    m_requests.Reset();
}

int CHunterEngine::Setup(CZelvo* engine, const char* title, const char* version,
                         const NetworkSettings& settings) {
    // A repeated Setup ends the previous match and withdraws the globals before new ones are
    // published, and a null engine still leaves the controller released.
    Release();
    if (engine == nullptr)
        return 0;
    m_state.networkPort = settings.port;
    m_state.gravity = settings.gravity;
    m_state.engine = engine;
    m_state.gameTitle = title ? title : "";
    m_state.version = version ? version : "";
    SetEngineHandle(engine);
    SetEngineServices(engine->GetServices());
    Program().match = this;  // the shell reaches its controller here (shell/ShellContext.h)
    SetAgentContext(m_context.get());
    return 1;
}

void CHunterEngine::Release() {
    m_starter.StopSession(ExitReason::kFinishedByUser);
    m_search.Stop();
    m_state.database.reset();
    m_state.resourceLoader.reset();
    m_hosting.ReleaseBuffers();
    Reset();
    // Each global is cleared only if it still names this controller or its context, so another
    // controller's Setup is not undone.
    if (Program().match == this)
        Program().match = nullptr;
    if (GetAgentContext() == m_context.get())
        SetAgentContext(nullptr);
}

int CHunterEngine::Init(const char* productTag, CLoadingListener* progress) {
    m_state.productTag = productTag ? productTag : "";
    // Without services, the database gets a default ProfileContext and no loader. A loader is made
    // only when the services carry an engine.
    m_state.database.reset();
    m_state.resourceLoader.reset();
    CServices* services = Services();
    ProfileContext context;
    if (services != nullptr) {
        if (services->engine != nullptr)
            m_state.resourceLoader = std::make_unique<CEngineResourceLoader>(*services->engine);
        context = ProfileContext::FromServices(*services, m_state.resourceLoader.get());
    }
    // The loading listener is published only for the duration of LoadAll, so GetLoadingListener is
    // null again once Init returns.
    m_state.loadingListener = progress;
    m_state.database = std::make_unique<CDatabase>(context);
    const int result = m_state.database->LoadAll(m_state.productTag.c_str(), progress);
    m_state.loadingListener = nullptr;
    return result;
}

// ---- the frame

void CHunterEngine::Update(float dt) {
    if (m_state.runMode == RunModeNone)
        return;
    // A negative, zero or NaN dt becomes 0 (NaN fails the comparison). Such a frame leaves the
    // match clock unchanged and skips the network and scene updates, but the game time is still
    // taken.
    if (!(dt > 0.0f))
        dt = 0.0f;
    m_state.previousMatchClock = m_state.matchClock;
    m_state.matchClock += dt;
    m_state.frameTime = dt;
    // Game time comes from the engine clock against the start point rather than from summed dt, so
    // zero-length frames do not hold it back.
    m_state.engineTime = GetTimeDouble() - m_state.matchStartTime;
    if (dt != 0.0f && m_state.localPeer)
        m_state.localPeer->UpdateNetwork();
    m_recorder.DropEndedRecording();
    // A dedicated server has no view: no ground cover and no weather.
    CLevelResource* world = m_state.world;
    // A null from CPlayableLevel::Of skips both updates.
    if (CPlayableLevel* level = world ? CPlayableLevel::Of(*world) : nullptr;
        level && m_state.runMode != RunModeDedicated) {
        level->UpdateDynamicObjects();
        level->UpdateWeather(WeatherFrame());
    }
    if (dt != 0.0f)
        if (CEngineInterface* engine = Engine())
            engine->UpdateScene(dt);
    // A pending exit reason stops the session after the scene update, and connections, checks and
    // requests are skipped this frame.
    if (m_starter.GetExitReason() != ExitReason::kNone) {
        m_starter.StopSession(m_starter.GetExitReason());
        return;
    }
    if (m_state.runMode == RunModeHost || m_state.runMode == RunModeDedicated)
        m_hosting.AcceptConnections();
    m_game.RunGameChecks();
    // The run mode is read again after the game checks, so a request is dispatched only while the
    // match still runs.
    if (m_state.runMode != RunModeNone)
        m_requests.DispatchPendingRequest();
}

void CHunterEngine::Draw() {
    if (m_state.runMode == RunModeNone)
        return;
    if (CEngineInterface* engine = Engine())
        engine->DrawScene();
    // The overlay needs both a playable level and a graphics service. It is drawn after the scene
    // and before the agents.
    CPlayableLevel* level = m_state.world ? CPlayableLevel::Of(*m_state.world) : nullptr;
    if (CServices* services = Services(); level && services && services->grfx)
        level->DrawWeatherOverlay(*services->grfx, WeatherFrame());
    if (m_state.localPeer)
        for (const auto& [ref, agent] : m_state.localPeer->GetAgents()) agent->Draw();
}

// Null with no local peer, or when the peer's local hunter is not a CHunterAgent.
CHunterAgent* CHunterEngine::GetLocalHunterAgent() const {
    CLocalPeer* peer = GetLocalPeer();
    return peer ? dynamic_cast<CHunterAgent*>(peer->GetLocalHunter()) : nullptr;
}

CMovableAgent* CHunterEngine::GetLocalSpectatorAgent() const {
    CLocalPeer* peer = GetLocalPeer();
    return peer ? dynamic_cast<CMovableAgent*>(peer->GetLocalSpectator()) : nullptr;
}

std::unique_ptr<CAgent> CHunterEngine::MakeAgent(int kind) const {
    return m_state.MakeAgent(kind);
}

// What the level's weather reads of the match this frame; the weather's sounds are
// heard while a game runs.
CWeatherFrame CHunterEngine::WeatherFrame() const {
    CWeatherFrame frame;
    frame.frameTime = m_state.frameTime;
    // Without a match agent, the weather, wind, day and clock fields keep CWeatherFrame's
    // defaults.
    frame.soundGain = m_state.gameStarted ? 1.0f : 0.0f;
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
