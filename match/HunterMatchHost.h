#pragma once
// CHunterMatchHost: the hunter's host (agents/HunterHost.h) answered from the match
// controller (CHunterEngine), its local peer, its match and level agents and its
// game-event listener. The match context (match/MatchContext.h) holds one and
// GetHunterHost hands it out when the published agent context is not a hunter host
// itself (the running game; tests publish hosts of their own).
// It keeps nothing of its own: every answer is read from the controller at the
// time it is asked, and is "none" while no match runs.
//
// A hunter may enter when he is legal (agents/HunterLegality.h, against the match's
// database) and the game-event listener does not refuse him.
//
// Items come from the item factory registered with the controller
// (match/HunterItemFactory.h).
#include "agents/HunterHost.h"

class CHunterEngine;
class CLocalPeer;
class CMatchEventListener;

class CHunterMatchHost : public CHunterHost {
public:
    explicit CHunterMatchHost(CHunterEngine& match) : m_match(match) {}

    CDatabase* GetDatabase() override;
    int16_t GetControlValue(int control) override;
    int16_t GetInputValue(int input) override;
    int IsAuthority() override;
    int32_t GetLocalPeerId() override;
    int32_t GetPing() override;
    float GetMatchCountdown() override;
    int IsCheatUsed() override;
    int IsAutoKickOn() override;

    CAgent* FindAgent(const CObjectRef& ref) override;
    CAgent* GetLocalHunter() override;
    void GetAgents(std::vector<CAgent*>* out) override;
    void RemoveAgent(const CObjectRef& ref) override;
    CLevelGround* GetLevelGround() override;

    int KickPlayer(const CObjectRef& player) override;
    void OnLocalAgentEvent(CAgent* hunter, const TrophyRecord& trophy) override;
    int IsHunterValid(const CHunterInitData& data) override;
    void OnPlayerEntered(const char* playerName) override;
    void OnTrophy(const CObjectRef& shooter, const TrophyRecord& trophy) override;
    void OnInfraction(const CObjectRef& hunter, int reason) override;
    void OnPeopleShooter(const char* playerName) override;
    void OnChatInputRequested(const CObjectRef& player) override;
    void OnInGameError(int index) override;
    std::unique_ptr<CHunterItem> CreateItemObject(int type, CHunterAgent* owner, int slot,
                                                  int skin) override;

private:
    CLocalPeer* Peer();
    CMatchEventListener* Listener();

    CHunterEngine& m_match;
};
