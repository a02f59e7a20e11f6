#pragma once
// The numbered game commands: the one control surface of the game. The console
// turns typed lines into these numbers, the screens hand them to the shell
// (CShellServices::ExecuteCommand) and the shell runs a few at start-up and exit.
// The shell's one table (shell/GameCommands.cpp) gives each its console name and
// its handler; this is the one list of the numbers, which the shell and the
// screens share.

enum GameCommand : int {
    CmdQuit = 0,
    CmdChat = 1,  // no name: reached by number or by console text without a slash
    CmdHelp = 2,
    CmdLoadProfiles = 3,
    CmdNewProfile = 4,
    CmdSaveProfiles = 5,
    CmdDelProfile = 6,
    CmdListProfiles = 7,
    CmdSelProfile = 8,
    CmdMatchSingle = 9,
    CmdMatchHost = 10,
    CmdSearchStart = 11,
    CmdSearchStop = 12,
    CmdConnect = 13,
    CmdMatchFinish = 14,
    CmdInitGame = 15,
    CmdFinishGame = 16,
    CmdSpectate = 17,
    CmdEnterGame = 18,
    CmdListResources = 19,
    CmdRecStart = 20,
    CmdRecStop = 21,
    CmdRecCancel = 22,
    CmdPlayback = 23,
    CmdCallvote = 24,
    CmdYes = 25,
    CmdNo = 26,
    CmdChangeMap = 27,
    CmdTimeLimit = 28,
    CmdGameType = 29,
    CmdKick = 30,
    CmdBan = 31,
    CmdUnkickAll = 32,
    CmdUnbanAll = 33,
    CmdListPlayers = 34,
    CmdWildlifeMode = 35,
    CmdSuperGPS = 36,
    CmdNoFearAnimals = 37,
    GameCommandCount = 38,
};
