// The commands that start, join, search for, begin, enter and end play. Each
// checks the run mode and the selected profile, finds the level, fills the
// records the match controller needs, calls one of its operations and answers
// with ">>> " lines.
#include "shell/MatchCommands.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "agents/Agent.h"
#include "agents/AgentInitData.h"
#include "agents/HunterInitData.h"
#include "common/Localization.h"
#include "common/ProgramContext.h"
#include "common/Random.h"
#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LevelResource.h"
#include "data/Profile.h"
#include "data/ProfileText.h"
#include "engine/EngineInterface.h"
#include "engine/core/Disk.h"
#include "engine/core/Log.h"
#include "items/ItemFactory.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "screens/MessageBox.h"
#include "screens/UIManager.h"
#include "screens/ingame/InGameScreen.h"
#include "screens/menu/MainMenuScreen.h"
#include "shell/CommandReplies.h"
#include "shell/DedicatedWindow.h"
#include "shell/GameCommands.h"
#include "shell/GameLoadingListener.h"
#include "shell/GamePause.h"
#include "shell/HunterStart.h"
#include "shell/LevelLookup.h"
#include "shell/PlayerProfile.h"
#include "shell/ServerListHooks.h"
#include "shell/ShellContext.h"
#include "shell/ShellEventListener.h"
#include "world/LevelLoading.h"
#include "world/PlayableLevel.h"

namespace {

// Size of the message-of-the-day buffer including its terminator, so at most 255 characters are
// kept.
constexpr int kMotdRoom = 256;

// The run modes in which InitGame and FinishGame are accepted.
bool IsSingleOrHost(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModeHost || mode == RunModeDedicated;
}
// The run modes in which Spectate and EnterGame are accepted; a dedicated server is left out.
bool IsPlayerMatchCommand(int mode) {
    return mode == RunModeSinglePlayer || mode == RunModeHost || mode == RunModeClient;
}

// The shared start of the commands that begin a match: none may run yet and a
// player profile must be selected.
int CheckMatchStart(const CHunterEngine& match) {
    if (match.GetRunMode() != RunModeNone)
        return RefuseMatchRunning();
    if (GetSelectedProfile() == nullptr)
        return RefuseNoProfile();
    return 1;
}

// Both helpers lend the shell's owned listeners to the start operations and answer null when the
// shell holds none.
CMatchEventListener* Listener() {
    return Shell().eventListener.get();
}

CLoadingListener* Loading() {
    return Shell().loadingListener.get();
}

// The level of a block's Location and Season; the Location becomes the level's
// path. Null (after the reply) when none is found.
CLevelResource* FindBlockLevel(CHunterEngine& match, CParameterBlock& block) {
    // The Location is copied because SetText at the end overwrites it in the block.
    const std::string location = block.Text(kParamLocation);
    CDatabase* database = match.GetDatabase();
    // Without a database no level can be found, and the player gets the not-found reply.
    CLevelResource* level = database
                                ? FindLevelByNameOrPath(*database, location.c_str(),
                                                        static_cast<int>(block.Value(kParamSeason)))
                                : nullptr;
    if (!level) {
        RefuseLevelNotFound(location.c_str());
        return nullptr;
    }
    // What the match then reads names the level's file rather than the part of the name the player
    // typed.
    block.SetText(kParamLocation, level->GetFilePath());
    return level;
}

// Only the player name is taken from the profile; every other field of the record keeps its
// default.
CPlayerInitData PlayerOf(const CPlayerProfile& profile) {
    CPlayerInitData player;
    player.Name = profile.playerName;
    return player;
}

// Whether the level of the match's parameters is there with its resources.
bool IsMatchLevelLoaded(const CHunterEngine& match) {
    const CMatchAgent* agent = match.GetMatchAgent();
    const CDatabase* database = match.GetDatabase();
    // The answer is false when there is no match agent, no database, or no level for the agent's
    // Location.
    const CLevelResource* level =
        agent && database ? FindLevel(*database, agent->GetText(kParamLocation).c_str()) : nullptr;
    return level != nullptr && level->IsLoaded();
}

// The wrong run mode of Spectate and EnterGame.
int RefusePlayerCommand(int mode, const char* dedicatedReply) {
    // A dedicated server gets its own message; every other refused mode gets the generic
    // not-running reply.
    if (mode == RunModeDedicated) {
        CommandReplyError("%s", dedicatedReply);
        return 0;
    }
    return RefuseMatchNotRunning();
}

}  // namespace

void ShowPleaseWaitBox(const char* key) {
    // Nothing is shown without an interface; the box has no title and no buttons, and the key is
    // localized first.
    if (GetUIManager() == nullptr)
        return;
    ShowMessageBox("QR_NoTitleNoButtonMsgBox.sss", Localize("%s", key), nullptr, 1, 0.0f);
}

void ReadMessageOfTheDay() {
    CPlayerProfile* profile = GetSelectedProfile();
    CDisk* disk = GetGameDisk();
    if (!profile)
        return;
    // The message is cleared first, so a missing or unreadable file leaves it empty rather than
    // stale.
    profile->matchParameters.SetText(kParamMessageOfTheDay, "");
    const int file = disk ? disk->Open("motd.txt", CDisk::kRead) : -1;
    if (file < 0)
        return;
    const int size = disk->GetSize(file);
    // A file that is too long only draws a warning, and its beginning is still read.
    if (size >= kMotdRoom)
        CommandReplyWarning(
            "*** Your \"MOTD.TXT\" is too long (%d bytes). Please limit it to %d chars.", size,
            kMotdRoom - 1);
    char text[kMotdRoom] = {};
    int read = 0;
    // The read length is held to 0..255: a 300-byte file reads 255 bytes, a 40-byte file reads 40,
    // and a nonpositive size reads nothing.
    const int wanted = size < kMotdRoom - 1 ? (size > 0 ? size : 0) : kMotdRoom - 1;
    if (wanted > 0)
        disk->Read(file, text, wanted, &read);
    disk->Close(file);
    // The text ends after the bytes actually read; a count outside the buffer leaves it empty.
    text[read >= 0 && read < kMotdRoom ? read : 0] = '\0';
    profile->matchParameters.SetText(kParamMessageOfTheDay, text);
}

const CObjectRef* FindPlayerByName(const CLocalPeer& peer, const char* text) {
    if (!text || !*text)
        return nullptr;
    // The first pass looks for a player whose name equals the text, ignoring case.
    for (const auto& [ref, agent] : peer.GetAgents())
        if (agent->GetType(-1) == kAgentPlayer && strcasecmp(agent->GetName(), text) == 0)
            return &ref;
    const size_t length = std::strlen(text);
    // The second form is a player id in angle brackets; the id is printed without leading zeros,
    // so "<7>" matches id 7 but "<07>" does not.
    if (length < 3 || text[0] != '<' || text[length - 1] != '>')
        return nullptr;
    for (const auto& [ref, agent] : peer.GetAgents()) {
        char id[32];
        std::snprintf(id, sizeof id, "<%d>", static_cast<int>(ref.id));
        if (agent->GetType(-1) == kAgentPlayer && strcasecmp(id, text) == 0)
            return &ref;
    }
    return nullptr;
}

int RunMatchSingle(CHunterEngine& match, char* argument) {
    // The check also guarantees a selected profile, which the next line dereferences.
    if (!CheckMatchStart(match))
        return 0;
    CPlayerProfile& profile = *GetSelectedProfile();
    // Errors in the options only warn, and the match starts with whatever the rules hold after
    // parsing.
    if (argument && !profile.huntRules.ParseOptions(argument))
        CommandReplyWarning(">>> Parameters to start a single-player match containing errors...");
    CLevelResource* level = FindBlockLevel(match, profile.huntRules);
    if (!level)
        return 0;
    CommandReplyNormal("Starting single-player match at \"%s\"...", level->GetName());
    // The rules the hunt starts with, for whoever follows a run in the debug log.
    if (CLog* log = GetGameLog()) {
        const uint32_t season = profile.huntRules.Value(kParamSeason);
        // Seasons 0 to 2 have names, and any other value prints "?".
        log->Debug("*** Hunt rules: \"%s\" in the %s, weather %u, time x%u.", level->GetName(),
                   season < 3 ? kSeasonNames[season] : "?", profile.huntRules.Value(kParamWeather),
                   profile.huntRules.Value(kParamTimeMultiplier));
    }
    // A running server search is stopped before the match starts.
    ExecuteCommand(CmdSearchStop, nullptr);
    const CPlayerInitData player = PlayerOf(profile);
    if (!match.StartSinglePlayer(&player, profile.huntRules, Listener(), Loading())) {
        CommandReplyError(">>> Could not start a single-player match!!!");
        return 0;
    }
    SetGamePaused(0);
    LeaveMenuForPlay();
    CommandReplyNormal(">>> Single-player match started.");
    return 1;
}

namespace {

int HostDedicated(CHunterEngine& match, CPlayerProfile& profile, const CLevelResource& level) {
    CommandReplyNormal("Hosting a dedicated server multi-player match at \"%s\"...",
                       level.GetName());
    // A dedicated host starts with no local player, so no player record is passed.
    if (!match.StartHosted(nullptr, profile.matchParameters, Listener(), Loading())) {
        CommandReplyError(">>> Could not start a multi-player match!!!");
        return 0;
    }
    SetGamePaused(0);
    // When the window cannot open, the session that just started is stopped, so no dedicated match
    // runs without its window.
    if (!OpenDedicatedServerWindow()) {
        match.StopSession(ExitReason::kFinishedByUser);
        CommandReplyError(">>> Could not open dedicated server interface!");
        return 0;
    }
    CommandReplyNormal(">>> Multi-player match started - dedicated server.");
    return 1;
}

}  // namespace

int RunMatchHost(CHunterEngine& match, char* argument) {
    if (!CheckMatchStart(match))
        return 0;
    CPlayerProfile& profile = *GetSelectedProfile();
    if (argument && !profile.matchParameters.ParseOptions(argument))
        CommandReplyWarning(">>> Parameters to host a multi-player match containing errors...");
    CLevelResource* level = FindBlockLevel(match, profile.matchParameters);
    if (!level)
        return 0;
    ShowPleaseWaitBox("[opening_server]");
    ExecuteCommand(CmdSearchStop, nullptr);
    // The dedicated branch never leaves the menu and never reads the message of the day.
    if (profile.matchParameters.Value(kParamDedicatedServer) != 0)
        return HostDedicated(match, profile, *level);
    // Here the game is unpaused and the menu left before StartHosted is called, whereas a
    // single-player match does both only after it starts.
    SetGamePaused(0);
    LeaveMenuForPlay();
    CommandReplyNormal("Hosting a multi-player match at \"%s\"...", level->GetName());
    // The message is read into matchParameters before they are handed to StartHosted.
    ReadMessageOfTheDay();
    const CPlayerInitData player = PlayerOf(profile);
    if (!match.StartHosted(&player, profile.matchParameters, Listener(), Loading())) {
        CommandReplyError(">>> Could not start a multi-player match!!!");
        return 0;
    }
    CommandReplyNormal(">>> Multi-player match started.");
    return 1;
}

int RunSearchStart(CHunterEngine& match, char* argument) {
    // Both kinds of search are stopped first, so at most one runs afterward.
    match.StopNetworkSearch();
    StopInternetSearch();
    // "Listwell", in any case, selects the internet list; any other argument is passed to the
    // network search.
    if (argument && strcasecmp(argument, "Listwell") == 0) {
        if (StartInternetSearch()) {
            CommandReplyNormal(">>> Searching games at Listwell...");
            return 1;
        }
        CommandReplyError(">>> Could not search games at Listwell!");
        return 0;
    }
    // The menu stays as it is: opening the join page would start the search of
    // the page's own mode in this one's place.
    const bool lan = argument == nullptr || *argument == '\0';
    if (!match.StartNetworkSearch(argument)) {
        if (lan)
            CommandReplyError(">>> Could not search the network at LAN!");
        else
            CommandReplyError(">>> Could not search the network at \"%s\"!", argument);
        return 0;
    }
    if (lan)
        CommandReplyNormal(">>> Searching network at LAN...");
    else
        CommandReplyNormal(">>> Searching network at \"%s\"...", argument);
    return 1;
}

int RunSearchStop(CHunterEngine& match, char*) {
    // A line is printed for each search that reports being stopped, and the command succeeds
    // either way.
    if (StopInternetSearch())
        CommandReplyNormal(">>> Stopped to search internet games using Listwell.");
    if (match.StopNetworkSearch())
        CommandReplyNormal(">>> Stopped to search network games.");
    return 1;
}

int RunConnect(CHunterEngine& match, char* argument) {
    if (!CheckMatchStart(match))
        return 0;
    CPlayerProfile& profile = *GetSelectedProfile();
    if (argument) {
        std::vector<std::string> values;
        // The first value replaces the server kept in the profile and the second the join
        // password; more than two values are refused before anything changes.
        SplitValueList(argument, values, false);
        if (values.size() > 2) {
            CommandReplyError(">>> Too many parameters!!!");
            return 0;
        }
        if (!values.empty())
            profile.lastServer.text = values[0];
        // With a single value, the password from an earlier Connect stays in force.
        if (values.size() == 2)
            Shell().joinPassword = values[1];
    }
    // The menu shows the join page while the box says what is going on; boxes
    // still waiting for their time belong to what went before.
    if (UIManager* ui = GetUIManager()) {
        if (CMainMenuScreen* menu = ui->GetMainMenu())
            menu->GoToScreen(kPageJoin);
        ShowPleaseWaitBox("[connecting_to_server]");
        // Pending boxes are cleared after the wait box is shown.
        ui->ClearPending();
    }
    const CPlayerInitData player = PlayerOf(profile);
    // The address comes from the profile, so a Connect without arguments joins the last server
    // again.
    const CJoinSettings join{profile.lastServer.text, Shell().joinPassword};
    if (!match.JoinServer(&player, join, Listener(), Loading())) {
        CommandReplyError(">>> Could not join to a multi-player match!!!");
        return 0;
    }
    SetGamePaused(0);
    LeaveMenuForPlay();
    // Only the attempt is reported here; the connection itself completes later.
    CommandReplyNormal(">>> Trying to connect to \"%s\"...", join.address.c_str());
    return 1;
}

int RunMatchFinish(CHunterEngine& match, char*) {
    // Any running mode can be finished, wildlife and playback included.
    if (match.GetRunMode() == RunModeNone)
        return RefuseMatchNotRunning();
    SetGamePaused(0);
    match.StopSession(ExitReason::kFinishedByUser);
    CommandReplyNormal(">>> Match finished.");
    return 1;
}

int RunInitGame(CHunterEngine& match, char*) {
    if (!IsSingleOrHost(match.GetRunMode()))
        return RefuseNeedsSingleOrHostMatch();
    if (match.IsGameStarted())
        return RefuseGameRunning();
    // Loading the level takes a while; a level already loaded starts at once.
    if (GetUIManager() && !IsMatchLevelLoaded(match))
        ShowPleaseWaitBox("[starting_game]");
    if (!match.CreateLevelAgent()) {
        CommandReplyError(">>> Could not init game!!!");
        return 0;
    }
    SetGamePaused(0);
    CommandReplyNormal(">>> Game started.");
    return 1;
}

int RunFinishGame(CHunterEngine& match, char*) {
    if (!IsSingleOrHost(match.GetRunMode()))
        return RefuseNeedsSingleOrHostMatch();
    if (!match.IsGameStarted())
        return RefuseGameNotRunning();
    SetGamePaused(0);
    match.LeaveMatch(0, 1);
    CommandReplyNormal(">>> Game finished.");
    return 1;
}

int RunSpectate(CHunterEngine& match, char*) {
    const int mode = match.GetRunMode();
    if (!IsPlayerMatchCommand(mode))
        return RefusePlayerCommand(mode, ">>> Can't spectate the game in a dedicated server.");
    // A spectator can be created only once a game has started.
    if (!match.IsGameStarted())
        return RefuseGameNotRunning();
    CLocalPeer* peer = match.GetLocalPeer();
    // Spectating is allowed only once, and only before the player has entered as a hunter.
    if (peer && peer->GetLocalSpectator()) {
        CommandReplyError(">>> You're already in spectator mode!!!");
        return 0;
    }
    if (peer && peer->GetLocalHunter()) {
        CommandReplyError(">>> Can't spectate after entered the game as hunter!!!");
        return 0;
    }
    const CPlayerProfile* profile = GetSelectedProfile();
    if (!profile)
        return RefuseNoProfile();
    const CSpectatorInitData spectator;
    if (!match.CreateSpectatorAgent(profile->controls.data(), spectator)) {
        CommandReplyError(">>> Could not enter as spectator!!!");
        return 0;
    }
    SetGamePaused(0);
    CommandReplyNormal(">>> Entered as spectator.");
    return 1;
}

namespace {

// The match keeps items out by the one rule the menus and a host follow too
// (IsItemAllowed: the Disabled Items mask in force in its game type).
int ItemAllowedInMatch(const CHunterEngine& match, const CProfile& item) {
    // Profiles that are not items, and any item while there is no match agent, count as allowed.
    const auto* resource = dynamic_cast<const CItemResource*>(&item);
    const CMatchAgent* agent = match.GetMatchAgent();
    if (!resource || !agent)
        return 1;
    return IsItemAllowed(resource, nullptr, &agent->GetParameters().parameters);
}

// Where the hunter starts: the picked map point shaken by up to 60 units, moved
// to a good place of the level.
void PlaceHunter(CHunterEngine& match, CHunterInitData& record) {
    CLevelResource* world = match.GetWorld();
    CPlayableLevel* level = world ? CPlayableLevel::Of(*world) : nullptr;
    CRandom& random = GetGlobalRandom();
    // The comment above says these offsets reach at most 60 units; for example, a map point at
    // world X 500 with a shake of -23 starts the search at 477.
    const float shakeX = random.NextSignedFloat() * 60.0f;
    const float shakeZ = random.NextSignedFloat() * 60.0f;
    // The start point picked on the level map (the interface keeps it).
    const UIManager* ui = Shell().ui.get();
    // With an interface, the map point comes from it; otherwise it comes from the start point the
    // shell keeps.
    const float u = ui ? ui->GetScreenU() : Shell().startPointU;
    const float v = ui ? ui->GetScreenV() : Shell().startPointV;
    record.X = (level ? MapPointToWorldX(*level, u) : 0.0f) + shakeX;
    record.Z = (level ? MapPointToWorldZ(*level, v) : 0.0f) + shakeZ;
    // Disallowed items are removed whether or not a level is there.
    if (CDatabase* database = match.GetDatabase())
        RemoveDisallowedItems(record.Items, *database, [&match](const CProfile& item) {
            return ItemAllowedInMatch(match, item);
        });
    // Without a playable level, the hunter keeps just the shake offsets around 0 and the camera is
    // not moved.
    if (!level)
        return;
    const CLevelStartGround ground(*level);
    // FindStartPosition may move X and Z, so the camera below uses the adjusted point at its
    // ground height.
    FindStartPosition(ground, record);
    if (CEngineInterface* engine = GetEngineInterface())
        engine->SetCameraPosition(
            vec3(record.X, ground.GetGroundHeight(record.X, record.Z), record.Z));
}

}  // namespace

int RunEnterGame(CHunterEngine& match, char*) {
    const int mode = match.GetRunMode();
    if (!IsPlayerMatchCommand(mode))
        return RefusePlayerCommand(mode, ">>> Can't enter the game in a dedicated server.");
    if (!match.IsGameStarted())
        return RefuseGameNotRunning();
    CLocalPeer* peer = match.GetLocalPeer();
    // The local player agent must exist; its reference becomes the hunter's owner.
    CAgent* player = peer ? peer->GetLocalPlayer() : nullptr;
    if (!player) {
        CommandReplyError(">>> INTERNAL ERROR: Local player pointer not found!!!");
        return 0;
    }
    // The peer is non-null here because a player was found through it.
    if (peer->GetLocalHunter()) {
        CommandReplyError(">>> Already entered the game!!!");
        return 0;
    }
    const CPlayerProfile* profile = GetSelectedProfile();
    if (!profile)
        return RefuseNoProfile();
    CHunterInitData record;
    // The profile fills the record first; the Player and the position are set over it afterward.
    FillHunterInitData(*profile, record);
    record.Player = player->GetRef();
    PlaceHunter(match, record);
    if (!match.CreateHunterAgent(profile->controls.data(), record)) {
        CommandReplyError(">>> Could not enter the game!!!");
        return 0;
    }
    SetGamePaused(0);
    // Entered from the console: the start-point screen the interface offered
    // for it goes.
    if (UIManager* ui = GetUIManager())
        if (CInGameScreen* game = ui->GetInGameScreen())
            game->CloseStartPointOnEntry();
    CommandReplyNormal(">>> Entered the game.");
    return 1;
}

int RunListResources(CHunterEngine& match, char*) {
    // The names are indexed by profile kind 0 to 4, and any other kind prints an empty name.
    static const char* const kKindNames[] = {"Hunters", "Items", "Animals", "Levels", "Globals"};
    CDatabase* database = match.GetDatabase();
    // Without a database nothing is listed, but the command still succeeds.
    if (database == nullptr)
        return 1;
    for (CProfile* p = database->GetFirst(); p != nullptr; p = database->GetNext()) {
        const int kind = p->GetType();
        const char* kindName = (kind >= 0 && kind < 5) ? kKindNames[kind] : "";
        CommandReplyNormal("   %s (%s, id%d) %s", p->GetName(), kindName,
                           static_cast<int>(p->GetId()), p->IsLoaded() ? "LOADED" : "");
    }
    return 1;
}

int RunWildlifeMode(CHunterEngine& match, char*) {
    if (!CheckMatchStart(match))
        return 0;
    CPlayerProfile& profile = *GetSelectedProfile();
    // The argument is not parsed; the profile's stored observation rules are used as they are.
    CLevelResource* level = FindBlockLevel(match, profile.observationRules);
    if (!level)
        return 0;
    CommandReplyNormal("Starting wildlife observation mode at \"%s\"...", level->GetName());
    ExecuteCommand(CmdSearchStop, nullptr);
    if (!match.StartObservation(profile.observationRules, Listener(), Loading())) {
        CommandReplyError(">>> Could not start a wildlife observation mode!!!");
        return 0;
    }
    SetGamePaused(0);
    // The camera is reset only after the match has started, so it works from the new match.
    Shell().observationCamera.Reset(match);
    LeaveMenuForPlay();
    CommandReplyNormal(">>> Wildlife observation mode started.");
    return 1;
}
