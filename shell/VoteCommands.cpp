// The vote commands (24-26) and the administration of a hosted match (27-34):
// the checks each makes before it reaches the match controller, in the order it
// makes them.
#include <strings.h>

#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentEvents.h"
#include "data/LevelResource.h"
#include "data/ProfileText.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "shell/CommandReplies.h"
#include "shell/GameCommands.h"
#include "shell/GamePause.h"
#include "shell/LevelLookup.h"
#include "shell/MatchCommands.h"
#include "shell/PlayerProfile.h"

namespace {

// These modes may change the map: a single-player game, a host or a dedicated server.
bool VoteIsSingleOrHost(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModeHost || mode == RunModeDedicated;
}
// These modes may administer a match; a single-player game is not among them.
bool IsHostOrDedicated(int mode) {
    return mode == RunModeHost || mode == RunModeDedicated;
}
// Voting works only on a host or a client. Every other mode goes to RefuseVoteCommand.
bool IsVoteMode(int mode) {
    return mode == RunModeHost || mode == RunModeClient;
}

// The season the match runs in (0 without a match agent).
int CurrentSeason(const CHunterEngine& match) {
    const CMatchAgent* agent = match.GetMatchAgent();
    // The parameter value is truncated to int.
    return agent ? static_cast<int>(agent->GetValue(kParamSeason)) : 0;
}

// The season a text names (any case); -1 when none.
int FindSeason(const std::string& text) {
    // Only three season names are searched. The index found is what ChangeMap and the vote's
    // MapByte receive.
    for (int i = 0; i < 3; ++i)
        if (strcasecmp(text.c_str(), kSeasonNames[i]) == 0)
            return i;
    return -1;
}

// The level a text names: a part of its display name offering the season, else
// its profile's path.
CLevelResource* FindLevel(CHunterEngine& match, const std::string& text, int season) {
    CDatabase* database = match.GetDatabase();
    // With no database, no level is found, and each caller replies with its own refusal.
    return database ? FindLevelByNameOrPath(*database, text.c_str(), season) : nullptr;
}

// The words of a Callvote argument: the vote type, then its value as one text
// (the third and later words joined onto the second with single blanks).
std::vector<std::string> VoteWords(const char* argument) {
    std::vector<std::string> words;
    // Example: the words a, b and c become "a" and "b c". A single word stays alone, which is the
    // one-word form the finish vote needs.
    SplitValueList(argument, words, true);
    for (size_t i = 2; i < words.size(); ++i) words[1] += " " + words[i];
    if (words.size() > 2)
        words.resize(2);
    return words;
}

int VoteTypeOf(const std::string& word) {
    for (int i = 0; i < CVoteMessage::kTypeCount; ++i)
        if (strcasecmp(word.c_str(), CVoteMessage::kTypeNames[i]) == 0)
            return i;
    return -1;
}

// The value of a vote request, by its type's value kind. 0 after the refusal.
int FillVoteValue(CHunterEngine& match, const std::string& value, CVoteMessage& request) {
    // Each vote type parses its value into its own field of the request, and every refusal replies
    // with its reason first.
    switch (request.Type) {
        case CVoteMessage::kChangeMap: {
            std::vector<std::string> parts;
            // The map value is split again into a level and an optional season. Unlike
            // RunChangeMap, a second word that is not a season keeps the current season instead of
            // refusing.
            SplitValueList(value.c_str(), parts, false);
            int season = CurrentSeason(match);
            if (parts.size() == 2 && FindSeason(parts[1]) >= 0)
                season = FindSeason(parts[1]);
            CLevelResource* level = parts.empty() ? nullptr : FindLevel(match, parts[0], season);
            if (!level) {
                CommandReplyError(">>> Unknown level.");
                return 0;
            }
            request.MapName = level->GetFilePath();
            request.MapByte = season;
            return 1;
        }
        case CVoteMessage::kTimeLimit: {
            // The range is 1 to 1000 minutes. Unlike RunTimeLimit, a value of 0 (no limit) cannot
            // be voted.
            const int minutes = ReadDecimalSaturated(value.c_str());
            if (minutes < 1 || minutes > 1000) {
                CommandReplyError(">>> The accepted value is within the range [%d, %d].", 1, 1000);
                return 0;
            }
            request.Value = static_cast<uint32_t>(minutes);
            return 1;
        }
        case CVoteMessage::kGameType:
            request.GameType = FindGameTypeInText(value.c_str());
            // Game type results of 3 or more are refused.
            if (request.GameType >= 3) {
                CommandReplyError(">>> Unknown game type.");
                return 0;
            }
            return 1;
        // The remaining types target a player by name. The deciding peer's own player cannot be
        // voted against.
        default: {
            const CLocalPeer* peer = match.GetLocalPeer();
            const CObjectRef* player = peer ? FindPlayerByName(*peer, value.c_str()) : nullptr;
            if (!player) {
                CommandReplyError(">>> Unknown player.");
                return 0;
            }
            if (player->id == kDecidingPeerId) {
                CommandReplyError(">>> Cannot start a voting against the server player.");
                return 0;
            }
            request.Target = *player;
            return 1;
        }
    }
}

}  // namespace

// Checks run in this order: an argument, a voting mode, no vote already running, a match agent,
// voting allowed, a known type, the word count for that type, then the value. Each failure replies
// and returns 0 before the match is asked to call the vote.
int RunCallvote(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Vote type not specified!");
        return 0;
    }
    const int mode = match.GetRunMode();
    if (!IsVoteMode(mode))
        return RefuseVoteCommand(CmdCallvote, mode);
    const CMatchAgent* agent = match.GetMatchAgent();
    // Null out-parameters only ask whether a vote is running.
    if (match.GetCurrentVote(nullptr, nullptr, nullptr, nullptr)) {
        CommandReplyError(">>> A voting is running at this moment.");
        return 0;
    }
    if (!agent) {
        CommandReplyError(">>> Could not start voting!");
        return 0;
    }
    if (agent->GetValue(kParamAllowVoting) == 0) {
        CommandReplyError(">>> Voting is not allowed here.");
        return 0;
    }
    const std::vector<std::string> words = VoteWords(argument);
    CVoteMessage request;
    request.Type = words.empty() ? -1 : VoteTypeOf(words[0]);
    if (request.Type < 0) {
        CommandReplyError(">>> Unknown voting type.");
        return 0;
    }
    // The finish vote takes no value; every other type takes exactly one.
    const size_t wanted = request.Type == CVoteMessage::kFinish ? 1 : 2;
    if (words.size() != wanted) {
        CommandReplyError(">>> Wrong parameters for this voting type.");
        return 0;
    }
    if (wanted == 2 && !FillVoteValue(match, words[1], request))
        return 0;
    if (!match.CallVote(request)) {
        CommandReplyError(">>> Error while calling this voting!");
        return 0;
    }
    CommandReplyNormal(">>> Voting successfully called.");
    return 1;
}

namespace {

// Shared by RunYes and RunNo, where yes is 1 for a yes vote. The checks mirror RunCallvote, except
// that a vote must already be running.
int CastVote(CHunterEngine& match, int yes) {
    const int mode = match.GetRunMode();
    if (!IsVoteMode(mode))
        return RefuseVoteCommand(yes ? CmdYes : CmdNo, mode);
    if (!match.GetCurrentVote(nullptr, nullptr, nullptr, nullptr)) {
        CommandReplyError(">>> There is no voting at this moment.");
        return 0;
    }
    const CMatchAgent* agent = match.GetMatchAgent();
    if (!agent) {
        CommandReplyError(">>> Could not vote!");
        return 0;
    }
    if (agent->GetValue(kParamAllowVoting) == 0) {
        CommandReplyError(">>> Voting is not allowed here.");
        return 0;
    }
    // A refusal from the match is reported as a vote already cast.
    if (!match.CastVote(yes)) {
        CommandReplyError(">>> Vote already cast!");
        return 0;
    }
    CommandReplyError(">>> My vote is \"%s\".", yes ? "yes" : "no");
    return 1;
}

}  // namespace

int RunYes(CHunterEngine& match, char*) {
    return CastVote(match, 1);
}

int RunNo(CHunterEngine& match, char*) {
    return CastVote(match, 0);
}

namespace {

// Names the bad season and lists the three valid ones. It always returns 0, so callers can return
// its result directly.
int RefuseSeason(const std::string& text) {
    CommandReplyError(">>> Unknown season \"%s\" to change map!!!", text.c_str());
    CommandReplyError(">>> Valid seasons are: [%s, %s, %s]", kSeasonNames[0], kSeasonNames[1],
                      kSeasonNames[2]);
    return 0;
}

}  // namespace

// Checks run in this order: argument, mode, optional season word, level lookup. Then the map is
// remembered on the selected profile, the change is made, and the game is unpaused.
int RunChangeMap(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Map name not specified!");
        return 0;
    }
    const int mode = match.GetRunMode();
    if (!VoteIsSingleOrHost(mode))
        return RefuseNeedsSingleOrHostMatch();
    std::vector<std::string> parts;
    SplitValueList(argument, parts, false);
    int season = CurrentSeason(match);
    // With one word the current season is used. A second word that names no season is refused
    // here.
    if (parts.size() == 2) {
        season = FindSeason(parts[1]);
        if (season < 0)
            return RefuseSeason(parts[1]);
    }
    const std::string name = parts.empty() ? std::string() : parts[0];
    CLevelResource* level = FindLevel(match, name, season);
    if (!level)
        return RefuseLevelNotFound(name.c_str());
    const std::string identifier = level->GetFilePath();
    // The selected profile remembers the map for its next match of this kind.
    if (CPlayerProfile* profile = GetSelectedProfile()) {
        // Single-player games store the map in the hunt rules, hosted games in the match
        // parameters.
        if (mode == RunModeSinglePlayer)
            profile->huntRules.SetText(kParamLocation, identifier);
        else
            profile->matchParameters.SetText(kParamLocation, identifier);
    }
    CommandReplyNormal("Changing map to \"%s\" (%s)...", level->GetName(), kSeasonNames[season]);
    if (!match.ChangeMap(identifier.c_str(), season)) {
        CommandReplyError(">>> Could not change map!!!");
        return 0;
    }
    // A successful change unpauses the game.
    SetGamePaused(0);
    CommandReplyNormal(">>> Map changed.");
    return 1;
}

int RunTimeLimit(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Time in minutes not specified!");
        return 0;
    }
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    // Values are clamped rather than refused: -5 becomes 0 (no time limit) and 5000 becomes 1000.
    int minutes = ReadDecimalSaturated(argument);
    minutes = minutes < 0 ? 0 : (minutes > 1000 ? 1000 : minutes);
    if (!match.SetTimeLimit(minutes)) {
        CommandReplyError(">>> Could not change time-limit!!!");
        return 0;
    }
    // Without a match agent, the reply gives no minute count.
    if (!match.GetMatchAgent())
        CommandReplyNormal(">>> Time-limit changed.");
    else if (minutes == 0)
        CommandReplyNormal(">>> Game set to have no time-limit.");
    else
        CommandReplyNormal(">>> Time-limit changed to %d minutes.", minutes);
    return 1;
}

int RunGameType(CHunterEngine& match, char* argument) {
    if (argument == nullptr) {
        CommandReplyError(">>> Game type not specified!");
        return 0;
    }
    // The type is checked before the mode, so an unknown type is reported even off a host.
    const int type = FindGameTypeInText(argument);
    if (type >= 3) {
        CommandReplyError(">>> Unknown game type.");
        return 0;
    }
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    CommandReplyNormal(">>> Changing game type to \"%s\"...", kGameTypeNames[type]);
    if (!match.ChangeGameType(type)) {
        CommandReplyError(">>> Could not change game type to \"%s\"!!!", kGameTypeNames[type]);
        return 0;
    }
    CommandReplyNormal(">>> Game type changed to \"%s\".", kGameTypeNames[type]);
    return 1;
}

namespace {

// Shared by RunKick and RunBan. ban selects the match call and every reply text.
int KickOrBan(CHunterEngine& match, const char* argument, bool ban) {
    if (argument == nullptr) {
        CommandReplyError(">>> Player not specified!");
        return 0;
    }
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    const CLocalPeer* peer = match.GetLocalPeer();
    const CObjectRef* found = peer ? FindPlayerByName(*peer, argument) : nullptr;
    if (!found) {
        CommandReplyError(">>> Player not found!");
        return 0;
    }
    // The deciding peer's player cannot be kicked or banned.
    if (found->id == kDecidingPeerId) {
        CommandReplyError(ban ? ">>> Cannot ban server player!" : ">>> Cannot kick server player!");
        return 0;
    }
    // A copy: the player agent goes with its peer.
    const CObjectRef player = *found;
    if (ban ? match.BanPlayer(player) : match.KickPlayer(player))
        CommandReplyNormal(ban ? ">>> Player banned." : ">>> Player kicked.");
    else
        CommandReplyError(ban ? ">>> Could not ban player!" : ">>> Could not kick player!");
    return 1;
}

}  // namespace

int RunKick(CHunterEngine& match, char* argument) {
    return KickOrBan(match, argument, false);
}

int RunBan(CHunterEngine& match, char* argument) {
    return KickOrBan(match, argument, true);
}

int RunUnkickAll(CHunterEngine& match, char*) {
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    match.GetKickedList().clear();
    CommandReplyNormal(">>> All kicked players can connect now.");
    return 1;
}

int RunUnbanAll(CHunterEngine& match, char*) {
    if (!IsHostOrDedicated(match.GetRunMode()))
        return RefuseNeedsHostMatch();
    match.GetBannedList().clear();
    CommandReplyNormal(">>> All banned players can connect now.");
    return 1;
}

int RunListPlayers(CHunterEngine& match, char*) {
    const CLocalPeer* peer = match.GetLocalPeer();
    // Any running mode works, a client included, as long as a local peer exists.
    if (match.GetRunMode() == RunModeNone || !peer)
        return RefuseMatchNotRunning();
    // The count comes from the peer, while the list below shows only agents of player type.
    CommandReplyNormal(">>> Players: %d", peer->GetPlayerCount());
    for (const auto& [ref, agent] : peer->GetAgents()) {
        if (agent->GetType(-1) != kAgentPlayer)
            continue;
        // The deciding peer's player is marked SERVER instead of showing its id.
        if (ref.id == kDecidingPeerId)
            CommandReplyNormal("       \"%s\" (SERVER)", agent->GetName());
        else
            CommandReplyNormal("       \"%s\" <%d>", agent->GetName(), static_cast<int>(ref.id));
    }
    return 1;
}
