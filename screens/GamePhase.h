#pragma once
// The game phase: which top-level screen the match wants, recomputed by the UI
// manager at every Render from the run mode, whether the local peer holds the
// player's hunter or spectator, whether a game runs and the menu mode. The match
// keeps no phase of its own: this is the interface's reading of its state, and
// the one list of the phases (the screens and the shell's main loop use it).
// Phases 9-13 show the in-game screen, the others the main menu.
class CPlayerView;

enum GamePhase : int {
    kPhaseNoMatch = 0,          // no match (or a client that holds no match yet)
    kPhaseClientConnected = 1,  // a client connected, no game started
    kPhaseClientWaiting = 2,    // a client, the game started, the player not entered
    kPhaseHostWaiting = 3,      // the host, the player not entered
    kPhaseSingleMenu = 4,       // a single hunt, the menu open
    kPhaseClientMenu = 5,       // a client in the game, the menu open
    kPhaseHostMenu = 6,         // the host in the game, the menu open
    kPhaseWildlifeMenu = 7,     // a wildlife observation, the menu open
    kPhasePlaybackMenu = 8,     // a playback, the menu open
    kPhaseClientInGame = 9,
    kPhaseHostInGame = 10,
    kPhaseSingleInGame = 11,
    kPhaseWildlifeInGame = 12,
    kPhasePlaybackInGame = 13,
};

struct GamePhaseInput {
    int runMode = 6;
    bool hasAgent = false;       // the local peer holds its hunter or spectator
    bool gameStarted = false;
    bool hasMatchAgent = false;
    bool menuMode = true;
};

GamePhase ComputeGamePhase(const GamePhaseInput& in);
// The same from the match the local player sees and the menu mode.
GamePhase ComputeGamePhase(const CPlayerView& player, bool menuMode);

// Phases 9-13: the in-game screen.
inline bool IsInGamePhase(int phase) {
    return phase >= kPhaseClientInGame && phase <= kPhasePlaybackInGame;
}
// Phases 4-8: the menu open over a game.
inline bool IsMenuOverGamePhase(int phase) {
    return phase >= kPhaseSingleMenu && phase <= kPhasePlaybackMenu;
}
// A client's phases (1, 2, 5, 9) and the host's (3, 6, 10).
inline bool IsClientPhase(int phase) {
    return phase == kPhaseClientConnected || phase == kPhaseClientWaiting ||
           phase == kPhaseClientMenu || phase == kPhaseClientInGame;
}
inline bool IsHostPhase(int phase) {
    return phase == kPhaseHostWaiting || phase == kPhaseHostMenu || phase == kPhaseHostInGame;
}
// A wildlife observation's phases (7, 12) and a playback's (8, 13).
inline bool IsWildlifePhase(int phase) {
    return phase == kPhaseWildlifeMenu || phase == kPhaseWildlifeInGame;
}
inline bool IsPlaybackPhase(int phase) {
    return phase == kPhasePlaybackMenu || phase == kPhasePlaybackInGame;
}
