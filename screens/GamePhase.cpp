/*
 * Maps the match's run mode and the local peer's state to one GamePhase. The CPlayerView overload
 * only gathers those inputs from the player view and hands them to the overload that takes a
 * filled GamePhaseInput, which can also be called directly.
 */
#include "screens/GamePhase.h"

#include "match/PlayerView.h"

GamePhase ComputeGamePhase(const GamePhaseInput& in) {
    switch (in.runMode) {
        case RunModeSinglePlayer:
            return in.menuMode ? kPhaseSingleMenu : kPhaseSingleInGame;
        case RunModeHost:
            // The host without its hunter or spectator waits, whatever the menu mode.
            if (!in.hasAgent)
                return kPhaseHostWaiting;
            return in.menuMode ? kPhaseHostMenu : kPhaseHostInGame;
        case RunModeClient:
            // A client's agent decides first. Once held, only the menu mode matters. Without it, a
            // started game means waiting, a match agent means connected, and anything else means
            // no match.
            if (in.hasAgent)
                return in.menuMode ? kPhaseClientMenu : kPhaseClientInGame;
            if (in.gameStarted)
                return kPhaseClientWaiting;
            return in.hasMatchAgent ? kPhaseClientConnected : kPhaseNoMatch;
        case RunModePlayback:
            return in.menuMode ? kPhasePlaybackMenu : kPhasePlaybackInGame;
        case RunModeWildlife:
            return in.menuMode ? kPhaseWildlifeMenu : kPhaseWildlifeInGame;
        // Any other run mode reads as no match.
        default:
            return kPhaseNoMatch;
    }
}

GamePhase ComputeGamePhase(const CPlayerView& player, bool menuMode) {
    GamePhaseInput in;
    in.menuMode = menuMode;
    in.runMode = player.GetRunMode();
    in.hasAgent = player.HasHunterOrSpectator();
    in.gameStarted = player.IsGameStarted();
    in.hasMatchAgent = player.GetMatchAgent() != nullptr;
    return ComputeGamePhase(in);
}
