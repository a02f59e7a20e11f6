#include "screens/GamePhase.h"

#include "match/HunterEngine.h"
#include "match/LocalPeer.h"

GamePhase ComputeGamePhase(const GamePhaseInput& in) {
    switch (in.runMode) {
        case RunModeSinglePlayer:
            return in.menuMode ? kPhaseSingleMenu : kPhaseSingleInGame;
        case RunModeHost:
            if (!in.hasAgent)
                return kPhaseHostWaiting;
            return in.menuMode ? kPhaseHostMenu : kPhaseHostInGame;
        case RunModeClient:
            if (in.hasAgent)
                return in.menuMode ? kPhaseClientMenu : kPhaseClientInGame;
            if (in.gameStarted)
                return kPhaseClientWaiting;
            return in.hasMatchAgent ? kPhaseClientConnected : kPhaseNoMatch;
        case RunModePlayback:
            return in.menuMode ? kPhasePlaybackMenu : kPhasePlaybackInGame;
        case RunModeWildlife:
            return in.menuMode ? kPhaseWildlifeMenu : kPhaseWildlifeInGame;
        default:
            return kPhaseNoMatch;
    }
}

GamePhase ComputeGamePhase(const CHunterEngine* match, bool menuMode) {
    GamePhaseInput in;
    in.menuMode = menuMode;
    if (match != nullptr) {
        const CLocalPeer* peer = match->GetLocalPeer();
        in.runMode = match->GetRunMode();
        in.hasAgent = peer && (peer->GetLocalHunter() || peer->GetLocalSpectator());
        in.gameStarted = match->IsGameStarted() != 0;
        in.hasMatchAgent = match->GetMatchAgent() != nullptr;
    }
    return ComputeGamePhase(in);
}
