#pragma once
// CPlayersListScreen: the players of a multiplayer hunt in score order
// ("QR_InGamePlayersList.sss"), with trophies, best trophy score, points and
// round-trip time under a heading with the game type and difficulty. F1 shows
// and hides it; while shown it refreshes once a second.
#include <string>

#include "screens/Screen.h"

struct PlayerScore;

// The five cells of a player's row: name ("%s <%d>" with the reference word when
// it is 0 or more), trophies, best trophy score, points (illegalText when the
// player is out), round-trip time ("---" while not measured).
struct PlayerRowTexts {
    std::string cells[5];
};
PlayerRowTexts FormatPlayerRow(const char* name, int referenceWord, const PlayerScore& score,
                               int roundTripMs, const char* illegalText);

class CPlayersListScreen : public CScreen {
public:
    CPlayersListScreen(UIManagerBase* owner, int id) : CScreen(owner, id) {}
    ~CPlayersListScreen() override;

    int Init() override;
    void Render(float alpha, int drawChildren, int explicitPass) override;
    void DeleteChildren() override;
    void Update(float seconds) override;
    void OnKeyDown(int key) override;

    void FillMatchInfo();
    void FillPlayers();
    int IsListShown() const { return m_shown; }

private:
    float m_refresh = 1.0f;
    int m_shown = 0;
};
