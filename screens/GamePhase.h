#pragma once
// The game phase: which top-level screen the match wants, recomputed by the UI
// manager at every Render from the run mode, whether the local peer holds the
// player's hunter or spectator, whether a game runs and the menu mode.
//   0 no match (or a client that holds no match yet)  7 wildlife, menu open
//   1 client connected, no game started                 8 playback, menu open
//   2 client, game started, player not entered          9 client in the game
//   3 host, player not entered                          10 host in the game
//   4 single hunt, menu open                            11 single hunt in the game
//   5 client in the game, menu open                     12 wildlife in the game
//   6 host in the game, menu open                       13 playback in the game
// Phases 9-13 show the in-game screen, the others the main menu.
class CHunterEngine;

struct GamePhaseInput {
    int runMode = 6;
    bool hasAgent = false;       // the local peer holds its hunter or spectator
    bool gameStarted = false;
    bool hasMatchAgent = false;
    bool menuMode = true;
};

int ComputeGamePhase(const GamePhaseInput& in);
// The same from the match controller (null: no match) and the menu mode.
int ComputeGamePhase(const CHunterEngine* match, bool menuMode);
// Phases 9-13.
inline bool IsInGamePhase(int phase) {
    return phase >= 9 && phase <= 13;
}
