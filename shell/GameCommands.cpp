#include "shell/GameCommands.h"

#include <strings.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "common/ProgramContext.h"
#include "shell/CommandReplies.h"
#include "shell/MatchCommands.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"

namespace {

// Index = command number; the chat line (1) has no name.
const char* const kCommandNames[GameCommandCount] = {
    "Quit",           // 0
    "",               // 1
    "Help",           // 2
    "LoadProfiles",   // 3
    "NewProfile",     // 4
    "SaveProfiles",   // 5
    "DelProfile",     // 6
    "ListProfiles",   // 7
    "SelProfile",     // 8
    "MatchSingle",    // 9
    "MatchHost",      // 10
    "SearchStart",    // 11
    "SearchStop",     // 12
    "Connect",        // 13
    "MatchFinish",    // 14
    "InitGame",       // 15
    "FinishGame",     // 16
    "Spectate",       // 17
    "EnterGame",      // 18
    "ListResources",  // 19
    "RecStart",       // 20
    "RecStop",        // 21
    "RecCancel",      // 22
    "Playback",       // 23
    "Callvote",       // 24
    "Yes",            // 25
    "No",             // 26
    "ChangeMap",      // 27
    "TimeLimit",      // 28
    "GameType",       // 29
    "Kick",           // 30
    "Ban",            // 31
    "UnkickAll",      // 32
    "UnbanAll",       // 33
    "ListPlayers",    // 34
    "WildlifeMode",   // 35
    "SuperGPS",       // 36
    "NoFearAnimals",  // 37
};

constexpr const char* kProfileFolder = "Profiles";
constexpr int kMaxProfiles = 100;

int RefuseMissingName() {
    CommandReplyError(">>> Missing player name!!!");
    return 0;
}

// The index of the player profile the argument names, or -1 after replying why
// there is none.
int FindNamedProfile(const char* argument) {
    if (argument == nullptr) {
        RefuseMissingName();
        return -1;
    }
    const int index = FindPlayerProfile(GetPlayerProfiles(), argument);
    if (index < 0)
        CommandReplyError(">>> Unknown player profile named \"%s\"!!!", argument);
    return index;
}

// ---- Quit, chat, Help

int RunQuit(CHunterEngine& match) {
    if (match.GetRunMode() != RunModeNone)
        ExecuteCommand(CmdMatchFinish, nullptr);
    SetQuitFlag(1);
    return 1;
}

int RunChat(CHunterEngine& match, const char* text) {
    const int mode = match.GetRunMode();
    if (mode == RunModeSinglePlayer || mode == RunModePlayback)
        return 1;
    if (!match.SendChat(text ? text : ""))
        CommandReplyError(">>> Could send chat message!");
    return 1;
}

int RunHelp() {
    for (int i = 0; i < GameCommandCount; ++i)
        if (const char* name = GetGameCommandName(i))
            CommandReplyNormal("   /%s", name);
    return 1;
}

// ---- profile commands

int RunLoadProfiles() {
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    list.clear();
    SetSelectedProfileIndex(-1);
    if (!LoadPlayerProfiles(kProfileFolder, list)) {
        CommandReplyError(">>> No profiles read!!!");
        return 0;
    }
    int selected = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        CPlayerProfile& profile = list[static_cast<size_t>(i)];
        if (selected < 0) {
            if (profile.IsSelected())
                selected = i;
        } else {
            profile.SetSelected(false);
        }
    }
    if (selected < 0)
        selected = static_cast<int>(list.size()) - 1;
    SetSelectedProfileIndex(selected);
    return 1;
}

int RunNewProfile(const char* argument) {
    if (argument == nullptr)
        return RefuseMissingName();
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    if (list.size() >= static_cast<size_t>(kMaxProfiles)) {
        CommandReplyError(">>> Max number of hunters hit \"%d\"!!!", kMaxProfiles);
        return 0;
    }
    CPlayerProfile working;
    working.SetDefaults();
    // The name rule of the profile files: cut to 47 characters, unsafe characters
    // replaced, blanks trimmed. A longer argument is cut like any other.
    const std::string name = ProfileFileName(argument);
    if (name.empty()) {
        CommandReplyError(">>> Invalid player name \"%s\"!!!", name.c_str());
        return 0;
    }
    for (CPlayerProfile& profile : list) profile.SetSelected(false);
    working.playerName = name;
    working.SetSelected(true);
    SetSelectedProfileIndex(static_cast<int>(list.size()));
    list.push_back(working);
    CommandReplyNormal(">>> Player \"%s\" created.", name.c_str());
    return 1;
}

int RunSaveProfiles() {
    if (SavePlayerProfiles(kProfileFolder, GetPlayerProfiles())) {
        CommandReplyNormal(">>> All player profiles saved.");
        return 1;
    }
    CommandReplyError(">>> Could not save player profiles!!!");
    return 0;
}

int RunDelProfile(const char* argument) {
    const int index = FindNamedProfile(argument);
    if (index < 0)
        return 0;
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    if (!DeletePlayerProfile(kProfileFolder, list, index)) {
        CommandReplyError(">>> Could not remove player profile named \"%s\"!!!", argument);
        return 0;
    }
    CommandReplyNormal(">>> Player profile \"%s\" removed.", argument);
    const int size = static_cast<int>(list.size());
    if (GetSelectedProfileIndex() >= size)
        SetSelectedProfileIndex(size - 1);
    return 1;
}

int RunListProfiles() {
    const std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    const int selected = GetSelectedProfileIndex();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const char* name = list[static_cast<size_t>(i)].playerName.c_str();
        if (i == selected)
            CommandReplyNormal("   \"%s\" <- Selected", name);
        else
            CommandReplyNormal("   \"%s\"", name);
    }
    return 1;
}

int RunSelProfile(const char* argument) {
    const int index = FindNamedProfile(argument);
    if (index < 0)
        return 0;
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    SetSelectedProfileIndex(index);
    for (CPlayerProfile& profile : list) profile.SetSelected(false);
    list[static_cast<size_t>(index)].SetSelected(true);
    CommandReplyNormal(">>> Player profile \"%s\" selected.", argument);
    return 1;
}

int Dispatch(CHunterEngine& match, int number, char* argument) {
    switch (number) {
        case CmdQuit:
            return RunQuit(match);
        case CmdChat:
            return RunChat(match, argument);
        case CmdHelp:
            return RunHelp();
        case CmdLoadProfiles:
            return RunLoadProfiles();
        case CmdNewProfile:
            return RunNewProfile(argument);
        case CmdSaveProfiles:
            return RunSaveProfiles();
        case CmdDelProfile:
            return RunDelProfile(argument);
        case CmdListProfiles:
            return RunListProfiles();
        case CmdSelProfile:
            return RunSelProfile(argument);
        case CmdMatchSingle:
            return RunMatchSingle(match, argument);
        case CmdMatchHost:
            return RunMatchHost(match, argument);
        case CmdSearchStart:
            return RunSearchStart(match, argument);
        case CmdSearchStop:
            return RunSearchStop(match);
        case CmdConnect:
            return RunConnect(match, argument);
        case CmdMatchFinish:
            return RunMatchFinish(match);
        case CmdInitGame:
            return RunInitGame(match);
        case CmdFinishGame:
            return RunFinishGame(match);
        case CmdSpectate:
            return RunSpectate(match);
        case CmdEnterGame:
            return RunEnterGame(match);
        case CmdListResources:
            return RunListResources(match);
        case CmdRecStart:
            return RunRecStart(match, argument);
        case CmdRecStop:
            return RunRecStop(match);
        case CmdRecCancel:
            return RunRecCancel(match);
        case CmdPlayback:
            return RunPlayback(match, argument);
        case CmdCallvote:
            return RunCallvote(match, argument);
        case CmdYes:
            return RunCastVote(match, 1);
        case CmdNo:
            return RunCastVote(match, 0);
        case CmdChangeMap:
            return RunChangeMap(match, argument);
        case CmdTimeLimit:
            return RunTimeLimit(match, argument);
        case CmdGameType:
            return RunGameType(match, argument);
        case CmdKick:
            return RunKickOrBan(match, argument, 0);
        case CmdBan:
            return RunKickOrBan(match, argument, 1);
        case CmdUnkickAll:
            return RunClearKickedOrBanned(match, 0);
        case CmdUnbanAll:
            return RunClearKickedOrBanned(match, 1);
        case CmdListPlayers:
            return RunListPlayers(match);
        case CmdWildlifeMode:
            return RunWildlifeMode(match);
        case CmdSuperGPS:
            return RunCheat(match, 0);
        case CmdNoFearAnimals:
            return RunCheat(match, 1);
        default:
            break;
    }
    CommandReplyError(">>> Command not implemented!!!");
    return 1;
}

}  // namespace

const char* GetGameCommandName(int number) {
    if (number < 0 || number >= GameCommandCount || number == CmdChat)
        return nullptr;
    return kCommandNames[number];
}

int FindGameCommand(const char* name) {
    if (name == nullptr)
        return -1;
    for (int i = 0; i < GameCommandCount; ++i) {
        const char* candidate = GetGameCommandName(i);
        if (candidate != nullptr && strcasecmp(candidate, name) == 0)
            return i;
    }
    return -1;
}

int ExecuteCommand(int number, char* argument) {
    CHunterEngine* match = GetHunterEngine();
    if (GetEngineHandle() == nullptr || GetEngineInterface() == nullptr || match == nullptr)
        return 0;
    return Dispatch(*match, number, argument);
}

void PrintChatMessage(const char* text, const char* extra) {
    if (text == nullptr)
        return;
    (void)extra;  // kept with the line by the in-game message lines
    if (CLog* log = GetGameLog())
        log->Normal("%s", text);
}

int ReadDecimalSaturated(const char* text) {
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > limit)
            value = limit;  // saturate; stays below any overflow
    }
    return static_cast<int>(negative ? -value : value);
}
