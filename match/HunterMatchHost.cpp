/*
 * Answers every question a hunter's host is asked by forwarding it to the match controller at the
 * moment it is asked. Peer questions go to the controller's local peer, match questions to its
 * match agent, game events to its event listener and items to its item factory. Each forwarder
 * checks that the object it needs exists and otherwise gives a neutral answer (null, 0 or -1), so
 * hunters can call it between matches. Nothing is cached, so every answer follows whatever session
 * the controller runs now.
 */
#include "match/HunterMatchHost.h"

#include "agents/Agent.h"
#include "agents/HunterLegality.h"
#include "match/HunterEngine.h"
#include "match/HunterItemFactory.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "world/LevelAgent.h"

CLocalPeer* CHunterMatchHost::Peer() {
    return m_match.GetLocalPeer();
}

CDatabase* CHunterMatchHost::GetDatabase() {
    return m_match.GetDatabase();
}

int16_t CHunterMatchHost::GetControlValue(int control) {
    return m_match.GetControlValue(control);
}

int16_t CHunterMatchHost::GetInputValue(int input) {
    return m_match.GetInputValue(input);
}

// With no local peer these answer as a non-deciding peer: not authority, id -1, ping -1.
int CHunterMatchHost::IsAuthority() {
    CLocalPeer* peer = Peer();
    return peer ? peer->IsAuthority() : 0;
}

int32_t CHunterMatchHost::GetLocalPeerId() {
    CLocalPeer* peer = Peer();
    return peer ? peer->GetId() : -1;
}

int32_t CHunterMatchHost::GetPing() {
    CLocalPeer* peer = Peer();
    return peer ? peer->GetPing() : -1;
}

// No match agent means no countdown: 0 seconds.
float CHunterMatchHost::GetMatchCountdown() {
    CMatchAgent* agent = m_match.GetMatchAgent();
    return agent ? agent->GetStartCountdown() : 0.0f;
}

int CHunterMatchHost::IsCheatUsed() {
    return m_match.IsCheatUsed();
}

int CHunterMatchHost::IsAutoKickOn() {
    CMatchAgent* agent = m_match.GetMatchAgent();
    // Read from the match parameters on every call, so a change to the setting takes effect at
    // once.
    return agent && agent->GetValue(kParamAutoKickPeopleShooters) ? 1 : 0;
}

CAgent* CHunterMatchHost::FindAgent(const CObjectRef& ref) {
    CLocalPeer* peer = Peer();
    return peer ? peer->FindAgent(ref) : nullptr;
}

CAgent* CHunterMatchHost::GetLocalHunter() {
    CLocalPeer* peer = Peer();
    return peer ? peer->GetLocalHunter() : nullptr;
}

// Appends to out without clearing it; with no peer nothing is added.
void CHunterMatchHost::GetAgents(std::vector<CAgent*>* out) {
    if (CLocalPeer* peer = Peer())
        for (const auto& [ref, agent] : peer->GetAgents()) out->push_back(agent.get());
}

void CHunterMatchHost::RemoveAgent(const CObjectRef& ref) {
    if (CLocalPeer* peer = Peer())
        peer->RemoveAgent(ref);
}

// The level agent is what hunters see as the level ground; null while no level agent exists.
CLevelGround* CHunterMatchHost::GetLevelGround() {
    return m_match.GetLevelAgent();
}

int CHunterMatchHost::KickPlayer(const CObjectRef& player) {
    return m_match.KickPlayer(player);
}

void CHunterMatchHost::OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) {
    m_match.OnLocalAgentEvent(hunter, trophy);
}

CMatchEventListener* CHunterMatchHost::Listener() {
    return m_match.GetEventListener();
}

// Every hunter is judged here, whichever peer made him and whichever listener the
// program has: a dedicated server, which has no player's listener, judges a
// client's hunter as each player's copy will.
int CHunterMatchHost::IsHunterValid(const CHunterInitData& data) {
    // Legality against the database is checked first; the listener can only turn away a legal
    // hunter, never admit an illegal one. With no listener, every legal hunter is accepted.
    if (!IsHunterLegal(data, GetDatabase()))
        return 0;
    CMatchEventListener* listener = Listener();
    return !listener || listener->IsHunterValid(data) ? 1 : 0;
}

void CHunterMatchHost::OnPlayerEntered(const char* playerName) {
    if (CMatchEventListener* listener = Listener())
        listener->OnPlayerEnteredGame(playerName);
}

void CHunterMatchHost::OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) {
    if (CMatchEventListener* listener = Listener())
        listener->OnTrophy(shooter, trophy);
}

void CHunterMatchHost::OnInfraction(const CObjectRef& hunter, int reason) {
    if (CMatchEventListener* listener = Listener())
        listener->OnInfraction(hunter, reason);
}

void CHunterMatchHost::OnPeopleShooter(const char* playerName) {
    if (CMatchEventListener* listener = Listener())
        listener->OnPeopleShooter(playerName);
}

void CHunterMatchHost::OnChatInputRequested(const CObjectRef& player) {
    if (CMatchEventListener* listener = Listener())
        listener->OnChatInputRequested(player);
}

void CHunterMatchHost::OnInGameError(int index) {
    if (CMatchEventListener* listener = Listener())
        listener->OnInGameError(index);
}

std::unique_ptr<CHunterItem> CHunterMatchHost::CreateItemObject(int type, CHunterAgent* owner,
                                                                int slot, int skin) {
    CHunterItemFactory* factory = m_match.GetItemFactory();
    // Without a registered factory every request gives null.
    return factory ? factory->CreateItemObject(type, owner, slot, skin) : nullptr;
}
