#include "match/HunterMatchHost.h"

#include "agents/Agent.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchEventListener.h"
#include "match/MatchParameters.h"
#include "world/LevelAgent.h"

CLocalPeer* CHunterMatchHost::Peer() {
    CHunterEngine* match = Match();
    return match ? match->GetLocalPeer() : nullptr;
}

CDatabase* CHunterMatchHost::GetDatabase() {
    CHunterEngine* match = Match();
    return match ? match->GetDatabase() : nullptr;
}

int16_t CHunterMatchHost::GetControlValue(int control) {
    CHunterEngine* match = Match();
    return match ? match->GetControlValue(control) : 0;
}

int16_t CHunterMatchHost::GetInputValue(int input) {
    CHunterEngine* match = Match();
    return match ? match->GetInputValue(input) : 0;
}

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

float CHunterMatchHost::GetMatchCountdown() {
    CHunterEngine* match = Match();
    CMatchAgent* agent = match ? match->GetMatchAgent() : nullptr;
    return agent ? agent->GetStartCountdown() : 0.0f;
}

int CHunterMatchHost::IsCheatUsed() {
    CHunterEngine* match = Match();
    return match ? match->IsCheatUsed() : 0;
}

int CHunterMatchHost::IsAutoKickOn() {
    CHunterEngine* match = Match();
    CMatchAgent* agent = match ? match->GetMatchAgent() : nullptr;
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

void CHunterMatchHost::GetAgents(std::vector<CAgent*>* out) {
    if (CLocalPeer* peer = Peer())
        for (const auto& [ref, agent] : peer->GetAgents()) out->push_back(agent.get());
}

void CHunterMatchHost::RemoveAgent(const CObjectRef& ref) {
    if (CLocalPeer* peer = Peer())
        peer->RemoveAgent(ref);
}

CLevelGround* CHunterMatchHost::GetLevelGround() {
    CHunterEngine* match = Match();
    return match ? match->GetLevelAgent() : nullptr;
}

int CHunterMatchHost::KickPlayer(const CObjectRef& player) {
    CHunterEngine* match = Match();
    return match ? match->KickPlayer(player) : 0;
}

void CHunterMatchHost::OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) {
    if (CHunterEngine* match = Match())
        match->OnLocalAgentEvent(hunter, trophy);
}

CMatchEventListener* CHunterMatchHost::Listener() {
    CHunterEngine* match = Match();
    return match ? match->GetEventListener() : nullptr;
}

int CHunterMatchHost::IsHunterValid(const CHunterInitData& data) {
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
    return ::CreateItemObject(type, owner, slot, skin);
}
