/*
 * Dispatches the numbered game commands through one constant table indexed by command number, so
 * ExecuteCommand, GetGameCommandName and FindGameCommand all reach an entry by its position. A
 * compile-time check holds the table to exactly GameCommandCount rows, each numbered with its own
 * index. A new command without its row, or a row out of order, stops the build. Quit, chat and
 * help have their handlers here; the other handlers come from the profile and match command files.
 * Chat display and saturating decimal parsing for command arguments sit alongside.
 */
#include "shell/GameCommands.h"

#include <strings.h>

#include <climits>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ProgramContext.h"
#include "engine/core/Log.h"
#include "match/HunterEngine.h"
#include "screens/UIManager.h"
#include "shell/CommandReplies.h"
#include "shell/MatchCommands.h"
#include "shell/ProfileCommands.h"
#include "shell/ShellContext.h"

namespace {

// ---- Quit, chat, Help

int RunQuit(CHunterEngine& match, char*) {
    // A running match is finished through the command path before the quit flag is set, so its
    // finish handling runs first.
    if (match.GetRunMode() != RunModeNone)
        ExecuteCommand(CmdMatchFinish, nullptr);
    SetQuitFlag(1);
    return 1;
}

int RunChat(CHunterEngine& match, char* text) {
    const int mode = match.GetRunMode();
    // Single-player and playback have no one to send to: chat is dropped but still answers 1.
    if (mode == RunModeSinglePlayer || mode == RunModePlayback)
        return 1;
    // A null argument is sent as an empty text. A failed send logs an error and still answers 1.
    if (!match.SendChat(text ? text : ""))
        CommandReplyError(">>> Could not send chat message!");
    return 1;
}

int RunHelp(CHunterEngine&, char*) {
    // Lists in number order. The chat row has no name (GetGameCommandName answers null for it), so
    // it is skipped.
    for (int i = 0; i < GameCommandCount; ++i)
        if (const char* name = GetGameCommandName(i))
            CommandReplyNormal("   /%s", name);
    return 1;
}

// The one table of the game commands, in number order: number, name (empty for
// the chat line, which has none) and handler.
struct GameCommandEntry {
    int number;
    const char* name;
    int (*run)(CHunterEngine& match, char* argument);
};

constexpr GameCommandEntry kCommands[] = {
    {CmdQuit, "Quit", RunQuit},
    {CmdChat, "", RunChat},
    {CmdHelp, "Help", RunHelp},
    {CmdLoadProfiles, "LoadProfiles", RunLoadProfiles},
    {CmdNewProfile, "NewProfile", RunNewProfile},
    {CmdSaveProfiles, "SaveProfiles", RunSaveProfiles},
    {CmdDelProfile, "DelProfile", RunDelProfile},
    {CmdListProfiles, "ListProfiles", RunListProfiles},
    {CmdSelProfile, "SelProfile", RunSelProfile},
    {CmdMatchSingle, "MatchSingle", RunMatchSingle},
    {CmdMatchHost, "MatchHost", RunMatchHost},
    {CmdSearchStart, "SearchStart", RunSearchStart},
    {CmdSearchStop, "SearchStop", RunSearchStop},
    {CmdConnect, "Connect", RunConnect},
    {CmdMatchFinish, "MatchFinish", RunMatchFinish},
    {CmdInitGame, "InitGame", RunInitGame},
    {CmdFinishGame, "FinishGame", RunFinishGame},
    {CmdSpectate, "Spectate", RunSpectate},
    {CmdEnterGame, "EnterGame", RunEnterGame},
    {CmdListResources, "ListResources", RunListResources},
    {CmdRecStart, "RecStart", RunRecStart},
    {CmdRecStop, "RecStop", RunRecStop},
    {CmdRecCancel, "RecCancel", RunRecCancel},
    {CmdPlayback, "Playback", RunPlayback},
    {CmdCallvote, "Callvote", RunCallvote},
    {CmdYes, "Yes", RunYes},
    {CmdNo, "No", RunNo},
    {CmdChangeMap, "ChangeMap", RunChangeMap},
    {CmdTimeLimit, "TimeLimit", RunTimeLimit},
    {CmdGameType, "GameType", RunGameType},
    {CmdKick, "Kick", RunKick},
    {CmdBan, "Ban", RunBan},
    {CmdUnkickAll, "UnkickAll", RunUnkickAll},
    {CmdUnbanAll, "UnbanAll", RunUnbanAll},
    {CmdListPlayers, "ListPlayers", RunListPlayers},
    {CmdWildlifeMode, "WildlifeMode", RunWildlifeMode},
    {CmdSuperGPS, "SuperGPS", RunSuperGPS},
    {CmdNoFearAnimals, "NoFearAnimals", RunNoFearAnimals},
};

// Evaluated only at compile time. The lookups by index rely on every row's number equalling its
// position.
constexpr bool InNumberOrder() {
    for (int i = 0; i < GameCommandCount; ++i)
        if (kCommands[i].number != i)
            return false;
    return true;
}
static_assert(std::size(kCommands) == GameCommandCount && InNumberOrder(),
              "the command table lists every command once, in number order");

}  // namespace

const char* GetGameCommandName(int number) {
    // Hiding chat's empty name keeps it out of the help list and out of name matching.
    if (number < 0 || number >= GameCommandCount || number == CmdChat)
        return nullptr;
    return kCommands[number].name;
}

int FindGameCommand(const char* name) {
    if (name == nullptr)
        return -1;
    for (int i = 0; i < GameCommandCount; ++i) {
        // Names compare without case and in number order, so "quit" and "QUIT" both find CmdQuit,
        // the first row.
        const char* candidate = GetGameCommandName(i);
        if (candidate != nullptr && strcasecmp(candidate, name) == 0)
            return i;
    }
    return -1;
}

int ExecuteCommand(int number, char* argument) {
    CHunterEngine* match = GetHunterEngine();
    // Checked before the number, so without an engine nothing is logged and the answer is 0.
    if (GetEngineHandle() == nullptr || GetEngineInterface() == nullptr || match == nullptr)
        return 0;
    if (number < 0 || number >= GameCommandCount) {
        CommandReplyError(">>> Command not implemented!!!");
        return 1;
    }
    // The command number is the table index; the static_assert guarantees that they line up.
    return kCommands[number].run(*match, argument);
}

void PrintChatMessage(const char* text, const unsigned char* rgb) {
    if (text == nullptr)
        return;
    if (UIManager* ui = GetUIManager()) {
        ui->PrintChatMessage(text, rgb);
        return;
    }
    // Without an interface the line goes only to the log. It passes through "%s", so percent signs
    // in chat are never read as a format.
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
    // A negative number may reach 2147483648, the magnitude of INT_MIN, while a positive one stops
    // at 2147483647.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Clamping after each digit keeps value below limit * 10 + 9, far from long long overflow.
        // For example, "99999999999" reads 2147483647.
        if (value > limit)
            value = limit;  // saturate; stays below any overflow
    }
    // Negating the saturated magnitude 2147483648 gives exactly INT_MIN, so "-99999999999" reads
    // INT_MIN.
    return static_cast<int>(negative ? -value : value);
}
