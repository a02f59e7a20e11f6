// The recording and playback commands (20-23) and the cheats (36, 37): the checks
// each makes before it reaches the match controller, in the order it makes them.
// The vote and administration commands (24-34) are in VoteCommands.cpp.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/Util.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchParameters.h"
#include "match/RecordingFile.h"
#include "shell/CommandReplies.h"
#include "shell/GameCommands.h"
#include "shell/GameLoadingListener.h"
#include "shell/GamePause.h"
#include "shell/MatchCommands.h"
#include "shell/PlaybackControls.h"
#include "shell/PlayerProfile.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"

namespace {

constexpr int kPathRoom = 260;

// Dedicated servers and an idle shell are excluded; callers give the dedicated case its own
// message.
bool IsPlayerMatch(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModeHost || mode == RunModeClient;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A path with the extension added when it holds ".rec" nowhere (any case), and
// a leading separator before "Rec\" dropped: the folder is the game's own. False
// (out untouched) when the result would not fit the room.
bool FinishRecordingPath(const char* prefix, const char* argument, char* out, int size) {
    // argument[4] is read only after "Rec" matched at argument+1, so a shorter argument stops the
    // test first. For example, "\Rec\demo" becomes "Rec\demo".
    if (IsSeparator(argument[0]) && strncasecmp(argument + 1, "Rec", 3) == 0 &&
        IsSeparator(argument[4]))
        ++argument;
    char path[kPathRoom];
    const int n = std::snprintf(path, sizeof path, "%s%s", prefix, argument);
    // snprintf returns the untruncated length, so n at or above the room means the joined path was
    // cut.
    if (n < 0 || n >= static_cast<int>(sizeof path))
        return false;
    // The extension is added only when ".rec" appears nowhere in the path. So "a.rec.old" gets
    // none.
    if (stristr(path, ".rec") == nullptr) {
        // There must be room for ".rec" plus the terminator. With 260 bytes, n = 255 is refused
        // and n = 254 fits.
        if (n + 4 >= static_cast<int>(sizeof path))
            return false;
        std::strcat(path, ".rec");
    }
    if (static_cast<int>(std::strlen(path)) >= size)
        return false;
    std::memcpy(out, path, std::strlen(path) + 1);
    return true;
}

int RefuseOutsideRecordingFolder(const char* path) {
    CommandReplyError(">>> Recordings are kept in the folder \"Rec\\\": \"%s\" is not there.",
                      path);
    return 0;
}

int RefuseNotRecording() {
    CommandReplyError(
        ">>> Not recording the game. Must call command \"%s\" to start a game recording.",
        "RecStart");
    return 0;
}

}  // namespace

// A name already starting with "Rec\" or "\Rec\" gets no prefix. For example, "demo" becomes
// "Rec\demo.rec", and "\Rec\demo" becomes "Rec\demo.rec" once the leading separator is dropped.
bool ComposeRecordingPath(const char* argument, char* out, int size) {
    if (argument == nullptr || out == nullptr || size <= 0)
        return false;
    const bool prefixed =
        strncasecmp(argument, "Rec\\", 4) == 0 || strncasecmp(argument, "\\Rec\\", 5) == 0;
    return FinishRecordingPath(prefixed ? "" : "Rec\\", argument, out, size);
}

// Here "rec\" anywhere in the name, in any case, suppresses the prefix. For example, "x\rec\y"
// stays unprefixed, while "y" becomes "Rec\y.rec".
bool ComposePlaybackPath(const char* argument, char* out, int size) {
    if (argument == nullptr || out == nullptr || size <= 0)
        return false;
    const bool named = stristr(argument, "rec\\") != nullptr;
    return FinishRecordingPath(named ? "" : "Rec\\", argument, out, size);
}

// Tests the three kGameTypeNames in order and answers the first one found in text. The answer is 3
// for null text or when none matches.
int FindGameTypeInText(const char* text) {
    if (text == nullptr)
        return 3;
    for (int i = 0; i < 3; ++i)
        if (stristr(text, kGameTypeNames[i]) != nullptr)
            return i;
    return 3;
}

// The checks run in a fixed order: filename, path length, recording folder, already recording, run
// mode, game started, local hunter. So a bad name is reported even when no match runs. The command
// answers 1 only after StartRecording succeeds, and 0 on every refusal.
int RunRecStart(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Missing a filename.");
        return 0;
    }
    char path[kPathRoom];
    if (!ComposeRecordingPath(argument, path, static_cast<int>(sizeof path))) {
        CommandReplyError(">>> File name too long.");
        return 0;
    }
    if (!IsInsideRecordingFolder(path))
        return RefuseOutsideRecordingFolder(path);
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
    CLocalPeer* peer = match.GetLocalPeer();
    if (!peer || !peer->GetLocalHunter()) {
        CommandReplyError(">>> Hunter must enter the game before recording the match!!!");
        return 0;
    }
    if (!match.StartRecording(path)) {
        CommandReplyError(">>> Error while trying to record a match!!!");
        return 0;
    }
    // The game is unpaused only once recording has actually started.
    SetGamePaused(0);
    CommandReplyNormal(">>> Recording game to \"%s\"...", path);
    return 1;
}

// Passes 1 to StopRecording where RunRecCancel passes 0. The please-wait box is shown before the
// stop call.
int RunRecStop(CHunterEngine& match, char*) {
    if (!match.IsRecording())
        return RefuseNotRecording();
    ShowPleaseWaitBox("[saving_recording]");
    SetGamePaused(0);
    match.StopRecording(1);
    CommandReplyNormal(">>> Game recording finished.");
    return 1;
}

int RunRecCancel(CHunterEngine& match, char*) {
    if (!match.IsRecording())
        return RefuseNotRecording();
    SetGamePaused(0);
    match.StopRecording(0);
    CommandReplyNormal(">>> Game recording cancelled.");
    return 1;
}

// Playback is allowed only with no match running and a profile selected. Without an argument it
// replays the profile's last playback name, unchanged.
int RunPlayback(CHunterEngine& match, char* argument) {
    if (match.GetRunMode() != RunModeNone)
        return RefuseMatchRunning();
    CPlayerProfile* profile = GetSelectedProfile();
    if (profile == nullptr)
        return RefuseNoProfile();
    std::string name = profile->lastPlayback.text;
    if (argument) {
        char path[kPathRoom];
        if (!ComposePlaybackPath(argument, path, static_cast<int>(sizeof path))) {
            CommandReplyError(">>> File name too long.");
            return 0;
        }
        name = path;
    }
    if (!IsInsideRecordingFolder(name.c_str()))
        return RefuseOutsideRecordingFolder(name.c_str());
    // The name is stored before StartPlayback, so even a failed start becomes the default for the
    // next call without an argument.
    profile->lastPlayback.text = name;
    ShowPleaseWaitBox("[starting_playback]");
    if (!match.StartPlayback(name.c_str(), Shell().eventListener.get(),
                             Shell().loadingListener.get())) {
        CommandReplyError(">>> Could not play recorded game \"%s\"!!!", name.c_str());
        return 0;
    }
    SetGamePaused(0);
    CommandReplyNormal(">>> Playing the recorded game \"%s\"...", name.c_str());
    ResetPlaybackControls();
    return 1;
}

namespace {

// Needs a running single-player game. It answers 1 even when EnableCheat fails; only the two
// refusals answer 0.
int Cheat(CHunterEngine& match, int cheat, const char* name) {
    if (match.GetRunMode() != RunModeSinglePlayer)
        return RefuseNeedsSinglePlayerMatch();
    if (!match.IsGameStarted())
        return RefuseGameNotRunning();
    if (match.EnableCheat(cheat))
        CommandReplyNormal("*** \"%s\" cheat code enabled!", name);
    else
        CommandReplyError("*** Could not enable this cheat code");
    return 1;
}

}  // namespace

int RunSuperGPS(CHunterEngine& match, char*) {
    return Cheat(match, kCheatSuperGPS, "Super GPS");
}

int RunNoFearAnimals(CHunterEngine& match, char*) {
    return Cheat(match, kCheatNoFearAnimals, "No Fear Animals");
}
