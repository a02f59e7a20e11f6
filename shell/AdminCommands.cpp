// The recording, vote, administration and cheat commands (20-34, 36, 37): the
// checks each makes before it reaches the match controller, in the order it makes
// them. Their work (recording, voting, administration, cheats) comes with the
// recording peer; until then they answer "not implemented" after their checks.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Util.h"
#include "match/HunterEngine.h"
#include "match/MatchParameters.h"
#include "shell/CommandReplies.h"
#include "shell/GameCommands.h"
#include "shell/MatchCommands.h"
#include "shell/PlayerProfile.h"

namespace {

bool IsSingleOrHost(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModeHost || mode == RunModeDedicated;
}
bool IsHostOrDedicated(int mode) {
    return mode == RunModeHost || mode == RunModeDedicated;
}
bool IsPlayerMatch(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModeHost || mode == RunModeClient;
}

// The commands that start a match: none may run yet and a profile must be
// selected.
int CheckMatchStart(const CHunterEngine& match) {
    if (match.GetRunMode() != RunModeNone)
        return RefuseMatchRunning();
    if (GetSelectedProfile() == nullptr)
        return RefuseNoProfile();
    return 1;
}

}  // namespace

bool ComposeRecordingPath(const char* argument, char* out, int size) {
    if (argument == nullptr || out == nullptr || size <= 0)
        return false;
    char path[260];
    const bool prefixed =
        strncasecmp(argument, "Rec\\", 4) == 0 || strncasecmp(argument, "\\Rec\\", 5) == 0;
    const int n = std::snprintf(path, sizeof path, "%s%s", prefixed ? "" : "Rec\\", argument);
    if (n < 0 || n >= static_cast<int>(sizeof path))
        return false;
    if (stristr(path, ".rec") == nullptr) {
        if (n + 4 >= static_cast<int>(sizeof path))
            return false;
        std::strcat(path, ".rec");
    }
    if (static_cast<int>(std::strlen(path)) >= size)
        return false;
    std::memcpy(out, path, std::strlen(path) + 1);
    return true;
}

int FindGameTypeInText(const char* text) {
    if (text == nullptr)
        return 3;
    for (int i = 0; i < 3; ++i)
        if (stristr(text, kGameTypeNames[i]) != nullptr)
            return i;
    return 3;
}

int RunRecStart(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Missing a filename.");
        return 0;
    }
    char path[260];
    if (!ComposeRecordingPath(argument, path, static_cast<int>(sizeof path))) {
        CommandReplyError(">>> File name too long.");
        return 0;
    }
    if (match.IsRecording()) {
        CommandReplyError(">>> Already recording the game.");
        return 0;
    }
    const int mode = match.GetRunMode();
    if (!IsPlayerMatch(mode)) {
        if (mode == RunModeDedicated)
            CommandReplyError(">>> Can't record a game from a dedicated server.");
        else
            CommandReplyError(">>> A match must be running to be able to record a game.");
        return 0;
    }
    if (!match.IsGameStarted())
        return RefuseGameNotRunning();
    return RefuseNotImplemented();
}

namespace {
int RefuseNotRecording() {
    CommandReplyError(
        ">>> Not recording the game. Must call command \"%s\" to start a game recording.",
        "RecStart");
    return 0;
}
}  // namespace

int RunRecStop(CHunterEngine& match, char*) {
    if (!match.IsRecording())
        return RefuseNotRecording();
    return RefuseNotImplemented();
}

int RunRecCancel(CHunterEngine& match, char*) {
    if (!match.IsRecording())
        return RefuseNotRecording();
    return RefuseNotImplemented();
}

int RunPlayback(CHunterEngine& match, char*) {
    if (!CheckMatchStart(match))
        return 0;
    return RefuseNotImplemented();
}

int RunCallvote(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Vote type not specified!");
        return 0;
    }
    const int mode = match.GetRunMode();
    if (mode != RunModeHost && mode != RunModeClient)
        return RefuseVoteCommand(CmdCallvote, mode);
    return RefuseNotImplemented();
}

namespace {
int CastVote(CHunterEngine& match, int yes) {
    const int mode = match.GetRunMode();
    if (mode != RunModeHost && mode != RunModeClient)
        return RefuseVoteCommand(yes ? CmdYes : CmdNo, mode);
    return RefuseNotImplemented();
}
}  // namespace

int RunYes(CHunterEngine& match, char*) {
    return CastVote(match, 1);
}

int RunNo(CHunterEngine& match, char*) {
    return CastVote(match, 0);
}

int RunChangeMap(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Map name not specified!");
        return 0;
    }
    if (!IsSingleOrHost(match.GetRunMode()))
        return RefuseNeedsSingleOrHostMatch();
    return RefuseNotImplemented();
}

int RunTimeLimit(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Time in minutes not specified!");
        return 0;
    }
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    return RefuseNotImplemented();
}

int RunGameType(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Game type not specified!");
        return 0;
    }
    if (FindGameTypeInText(argument) >= 3) {
        CommandReplyError(">>> Unknown game type.");
        return 0;
    }
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    return RefuseNotImplemented();
}

namespace {
int KickOrBan(CHunterEngine& match, const char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Player not specified!");
        return 0;
    }
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    return RefuseNotImplemented();
}

int ClearKickedOrBanned(CHunterEngine& match) {
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    return RefuseNotImplemented();
}

}  // namespace

int RunKick(CHunterEngine& match, char* argument) {
    return KickOrBan(match, argument);
}

int RunBan(CHunterEngine& match, char* argument) {
    return KickOrBan(match, argument);
}

int RunUnkickAll(CHunterEngine& match, char*) {
    return ClearKickedOrBanned(match);
}

int RunUnbanAll(CHunterEngine& match, char*) {
    return ClearKickedOrBanned(match);
}

int RunListPlayers(CHunterEngine& match, char*) {
    if (match.GetRunMode() == RunModeNone)
        return RefuseMatchNotRunning();
    return RefuseNotImplemented();
}

namespace {
int Cheat(CHunterEngine& match) {
    if (match.GetRunMode() != RunModeSinglePlayer)
        return RefuseNeedsSinglePlayerMatch();
    if (!match.IsGameStarted())
        return RefuseGameNotRunning();
    return RefuseNotImplemented();
}
}  // namespace

int RunSuperGPS(CHunterEngine& match, char*) {
    return Cheat(match);
}

int RunNoFearAnimals(CHunterEngine& match, char*) {
    return Cheat(match);
}
