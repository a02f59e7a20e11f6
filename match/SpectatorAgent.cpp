/*
 * Runs a spectator agent. Init builds the movable base, gives it a plain movable status and a
 * walker body, and fails with a log line if either step fails. FillBodyParameters turns a walker
 * into a gravity-free flyer before handing the body on to the base class. Update runs each frame:
 * it sets the drive input from the run control and asks for chat entry when the send-message
 * control is first pressed.
 */
#include "match/SpectatorAgent.h"

#include "agents/AgentContext.h"
#include "agents/AgentStatus.h"
#include "agents/FPSWalker.h"
#include "common/ControlBinding.h"
#include "common/ProgramContext.h"
#include "data/Database.h"
#include "data/GlobalsResource.h"
#include "engine/core/Log.h"
#include "engine/world/Level.h"
#include "match/HunterEngine.h"
#include "match/MatchContext.h"
#include "match/MatchEventListener.h"

namespace {

// Follows match, then database, then globals resource; if any link is missing the result is 0, so
// NoCollision stays 0.
int SpectatorWithoutCollision() {
    CHunterEngine* match = GetContextMatch();
    CDatabase* database = match ? match->GetDatabase() : nullptr;
    const auto* globals =
        database ? static_cast<const CGlobalsResource*>(database->GetFirstOfKind(kProfileGlobals))
                 : nullptr;
    return globals ? globals->GetTweak(CGlobalsResource::kSpectatorWithoutCollision) : 0;
}

}  // namespace

CSpectatorAgent::CSpectatorAgent(CLocalPeer* peer) : CMovableAgent(peer) {}

int CSpectatorAgent::Init(const CSerializable* initData, int isLocal) {
    if (!CMovableAgent::Init(initData, isLocal)) {
        LogGameError("*** Error while calling \"CMoveableAgent::Init\"!!!");
        return 0;
    }
    SetOwnStatus(std::make_unique<CMovableStatus>());
    // A false result from the base Init or from CreateBody makes Init log the step and return 0.
    if (!CreateBody(kBodyWalker, 1)) {
        LogGameError("*** Error while calling \"CMovableAgent::CreateBody\"!!!");
        return 0;
    }
    return 1;
}

void CSpectatorAgent::FillBodyParameters(CFPSBody* body) {
    // Only a walker gets the flying parameters; any other body goes straight to the base class's
    // fill.
    if (auto* walker = dynamic_cast<CFPSWalker*>(body)) {
        CFPSWalkerParams& p = walker->Params();
        p.NoCollision = SpectatorWithoutCollision();
        p.QueryFilter[1] = 1;
        CAgentContext* context = GetAgentContext();
        CLevelServices* level = context ? context->GetLevel() : nullptr;
        // The level's collision filter is used only when context, level and level object all
        // exist; otherwise QueryFilter[0] keeps the walker's value.
        if (CLevel* object = level ? level->GetLevelObject() : nullptr)
            p.QueryFilter[0] = object->GetCollisionFilter();
        p.UseGravity = 0;
        p.SpeedLimit = kSpeedLimit;
        p.Fly = 1;
        p.PitchSteers = 1;
    }
    CMovableAgent::FillBodyParameters(body);
}

void CSpectatorAgent::Update() {
    CHunterEngine* match = GetContextMatch();
    if (CFPSBody* body = GetBody()) {
        // Inputs are cleared first, so the drive input is the only one this frame sets: 1.0 while
        // run is held, else kSlowDrive (0.25).
        body->ClearInputs();
        const bool fast = match && match->GetControlValue(kControlWalkRun) != 0;
        body->SetInput(kInputDrive, fast ? 1.0f : kSlowDrive);
    }
    const int chat = match ? match->GetControlValue(kControlSendMessage) : 0;
    // Fires only on the frame the control goes from released to pressed. Because m_chatKeyHeld
    // starts at 1, a key already held at creation must be released first. match is not null here,
    // since chat is nonzero only with a match.
    if (IsLocal() && chat != 0 && !m_chatKeyHeld)
        if (CMatchEventListener* listener = match->GetEventListener())
            listener->OnChatInputRequested(GetRef());
    // Recorded every frame, for local and remote agents alike.
    m_chatKeyHeld = chat != 0 ? 1 : 0;
    CMovableAgent::Update();
}
