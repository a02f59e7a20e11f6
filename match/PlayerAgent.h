#pragma once
// CPlayerAgent (kind 8): one participant of the match, on every copy of it: its
// name, its network delay, its score, and where its chat lines, vote requests and
// votes arrive (CAgentEventRecord). One exists per connected player (and one in
// single-player, wildlife and playback), made when the player joins, before any
// hunter; it survives the games of a match (IsSceneAgent answers 0).
//
// The score record {out, taken, total, best} follows the player's hunter on the
// deciding side and travels as a score event whenever it changes; a player
// without a hunter keeps the score it has.
#include <cstdint>
#include <string>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"

class CVoteMessage;

class CPlayerAgent : public CAgent {
public:
    explicit CPlayerAgent(CLocalPeer* peer);
    ~CPlayerAgent() override;

    int GetType(int depth) const override { return AgentKindAt(kAgentPlayer, depth); }
    int IsSceneAgent() const override { return 0; }
    // Creation data: a CPlayerInitData whose name is a usable player name. Tells the
    // game-event listener the player joined.
    int Init(const CSerializable* initData, int isLocal) override;
    // Tells the game-event listener the player left (when it has a name).
    void Done() override;
    // The player's name.
    const char* GetName() const override;
    // The creation data with the score.
    CSerializable* FillInitData() override;
    void FillStatus() override;
    void ApplyStatus();
    void Update() override;
    void HandleMessages() override;

    // The score from the player's hunter (deciding side); posts a score event when
    // it changed.
    void UpdateScore();
    // The player's hunter agent (kind 2 whose creation data names this player);
    // the invalid reference when there is none.
    CObjectRef GetHunterAgent();
    // A game starts: the score is reset (and sent).
    void ResetOnGameStart();

    // What the local player sends (queued as its events).
    int SendChat(const char* text);
    int SendVoteRequest(const CVoteMessage& request);
    int SendVote(int yes);

    const PlayerScore& GetScore() const { return m_score; }
    int32_t GetPing() const { return m_ping; }
    int IsScoreChanged() const { return m_scoreChanged; }

private:
    int32_t SenderId() const;
    void MeasurePing();

    PlayerScore m_score;
    int32_t m_scoreChanged = 0;
    CObjectRef m_hunterRef;
    int32_t m_ping = -1;
};
