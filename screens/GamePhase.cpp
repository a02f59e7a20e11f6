#include "screens/GamePhase.h"

#include "match/HunterEngine.h"
#include "match/LocalPeer.h"

int ComputeGamePhase(const GamePhaseInput& in) {
    switch (in.runMode) {
        case RunModeSinglePlayer:
            return in.menuMode ? 4 : 11;
        case RunModeHost:
            if (!in.hasAgent)
                return 3;
            return in.menuMode ? 6 : 10;
        case RunModeClient:
            if (in.hasAgent)
                return in.menuMode ? 5 : 9;
            if (in.gameStarted)
                return 2;
            return in.hasMatchAgent ? 1 : 0;
        case RunModePlayback:
            return in.menuMode ? 8 : 13;
        case RunModeWildlife:
            return in.menuMode ? 7 : 12;
        default:
            return 0;
    }
}

int ComputeGamePhase(const CHunterEngine* match, bool menuMode) {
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
