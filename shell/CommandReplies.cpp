/*
 * Formats command replies into one line and writes it to the game log at normal, warning or error
 * level, through one helper that each variadic entry point feeds its own argument list. The
 * refusal functions wrap the error reply with fixed texts, some naming the command that would end
 * the running match or game, and return 0 so a command handler can end with return RefuseX().
 */
#include "shell/CommandReplies.h"

#include <cstdarg>
#include <cstdio>

#include "match/HunterEngine.h"
#include "common/ProgramContext.h"
#include "shell/GameCommands.h"

namespace {

enum class Level { Normal, Warning, Error };

// Does nothing while there is no game log. The text is formatted once into a buffer of
// CLog::kMaxLine bytes (vsnprintf cuts a longer reply) and then passed as a "%s" argument, so a
// '%' inside the finished text is printed and never read as a format again.
void Reply(Level level, const char* format, va_list args) {
    CLog* log = GetGameLog();
    if (log == nullptr)
        return;
    char text[CLog::kMaxLine];
    std::vsnprintf(text, sizeof text, format, args);
    switch (level) {
        case Level::Normal:
            log->Normal("%s", text);
            break;
        case Level::Warning:
            log->Warning("%s", text);
            break;
        case Level::Error:
            log->Error("%s", text);
            break;
    }
}

}  // namespace

void CommandReplyNormal(const char* format, ...) {
    // Each entry point starts and ends its own va_list; Reply only reads it.
    va_list args;
    va_start(args, format);
    Reply(Level::Normal, format, args);
    va_end(args);
}

void CommandReplyWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Reply(Level::Warning, format, args);
    va_end(args);
}

void CommandReplyError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Reply(Level::Error, format, args);
    va_end(args);
}

int RefuseMatchRunning() {
    CommandReplyError(">>> A match is currently running. Must call \"\\%s\" to finish it first.",
                      GetGameCommandName(CmdMatchFinish));
    return 0;
}

int RefuseGameNotRunning() {
    CommandReplyError(">>> A game is not running at this moment.");
    return 0;
}

int RefuseGameRunning() {
    CommandReplyError(">>> A game is currently running. Must call \"\\%s\" to finish it first.",
                      GetGameCommandName(CmdFinishGame));
    return 0;
}

int RefuseMatchNotRunning() {
    CommandReplyError(">>> A match is not running at this moment.");
    return 0;
}

int RefuseNoProfile() {
    CommandReplyError(">>> No player profile selected!!!");
    return 0;
}

int RefuseLevelNotFound(const char* name) {
    CommandReplyError(">>> Level \"%s\" not found!!!", name ? name : "");
    return 0;
}

int RefuseNeedsSingleOrHostMatch() {
    CommandReplyError(">>> A single-player or multiplayer host match must be running.");
    return 0;
}

int RefuseNeedsHostMatch() {
    CommandReplyError(">>> A multiplayer host match must be running.");
    return 0;
}

int RefuseVoteCommand(int command, int runMode) {
    // In dedicated mode only CmdCallvote gets the start-a-voting text; every other vote command
    // gets the can't-vote text.
    if (runMode == RunModeDedicated) {
        if (command == CmdCallvote)
            CommandReplyError(">>> Can't start a voting from a dedicated server.");
        else
            CommandReplyError(">>> Can't vote from a dedicated server.");
    } else {
        CommandReplyError(">>> A multiplayer match must be running.");
    }
    return 0;
}

int RefuseNeedsSinglePlayerMatch() {
    CommandReplyError(">>> A single-player match must be running.");
    return 0;
}
