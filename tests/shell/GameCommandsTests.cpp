// The game commands as the console runs them: every reply line with its level
// tag, read back from the log's text buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Disk.h"
#include "shell/GameCommands.h"
#include "shell/MatchCommands.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"
#include "shell/ShellContext.h"
#include "support/ShellFixture.h"

namespace {

class CommandTest : public ShellTest {
protected:
    // Runs the command the console line names through ExecuteCommand and answers
    // its result (the console drops it).
    int ResultOf(const std::string& line) {
        // The console line is copied so it can be cut in place; the copy is what the word and
        // argument pointers point into, and it lives until ExecuteCommand returns.
        std::string buffer = line;
        // Only the first character is skipped, so unlike the console this helper needs the slash
        // or backslash right at the start, with no blanks or other bytes before it.
        char* word = buffer.data() + 1;
        char* argument = nullptr;
        // The line is split at the first blank only: "/NewProfile Old  Tom" gives the word
        // "NewProfile" and the argument "Old  Tom". With no blank the argument stays null, while
        // "/NewProfile " gives an empty one; the commands treat these two cases differently.
        if (char* blank = std::strchr(word, ' ')) {
            *blank = '\0';
            argument = blank + 1;
        }
        // An unknown word gives -1. The EXPECT_GE check reports it but does not stop the test, and
        // -1 then goes to ExecuteCommand, which answers it as a number outside the table.
        const int number = FindGameCommand(word);
        EXPECT_GE(number, 0) << line;
        const int result = ExecuteCommand(number, argument);
        // The reply lines the command wrote are read off and dropped here, so the next Type or
        // NewLines call sees only its own lines.
        NewLines();
        return result;
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        // Names come back in list order, which the tests compare against creation, load and delete
        // order.
        for (const CPlayerProfile& p : GetPlayerProfiles()) names.push_back(p.playerName);
        return names;
    }

    // Writes profiles named so into Game\Profiles, each with its selection flag.
    void WriteProfiles(std::initializer_list<std::pair<const char*, bool>> profiles) {
        std::vector<CPlayerProfile> list;
        for (const auto& [name, selected] : profiles) {
            CPlayerProfile p;
            p.playerName = name;
            // The selection flag is stored in each profile, so the saved files keep it; the
            // LoadProfiles tests depend on which flags are set.
            p.SetSelected(selected);
            list.push_back(p);
        }
        // SavePlayerProfiles answers 1 on success. An ASSERT in a void helper leaves only the
        // helper, so the calling test still goes on after a failure here.
        ASSERT_EQ(SavePlayerProfiles("Profiles", list), 1);
        // The lines logged while saving are dropped so that the test's later checks start empty.
        NewLines();
    }

    // Paths below the engine's data root match without regard to case, as the
    // engine finds them.
    bool ProfileFileExists(const std::string& name) {
        // The path is built with a backslash, the way the commands name profile files. Exist
        // answers nonzero when the file is found.
        return GetGameDisk()->Exist(("Profiles\\" + name + ".pro").c_str()) != 0;
    }
};

TEST_F(CommandTest, TableNamesAndLookup) {
    // The table has gaps: CmdChat has no name, so it cannot be typed as a command, and 38 and -1
    // lie outside the table.
    EXPECT_STREQ(GetGameCommandName(CmdQuit), "Quit");
    EXPECT_EQ(GetGameCommandName(CmdChat), nullptr);
    EXPECT_STREQ(GetGameCommandName(CmdNoFearAnimals), "NoFearAnimals");
    EXPECT_EQ(GetGameCommandName(38), nullptr);
    EXPECT_EQ(GetGameCommandName(-1), nullptr);
    // Lookup ignores case but needs the whole name: "Sel" matches nothing. Null and empty text
    // both give -1.
    EXPECT_EQ(FindGameCommand("selprofile"), CmdSelProfile);
    EXPECT_EQ(FindGameCommand("SUPERGPS"), CmdSuperGPS);
    EXPECT_EQ(FindGameCommand(""), -1);
    EXPECT_EQ(FindGameCommand("Sel"), -1);
    EXPECT_EQ(FindGameCommand(nullptr), -1);
}

TEST_F(CommandTest, HelpListsEveryNamedCommand) {
    const Lines lines = Type("/Help");
    // Help prints one line for each named entry in table order, 37 in all, each with the normal
    // tag and three blanks before the slash.
    ASSERT_EQ(lines.size(), 37u);
    EXPECT_EQ(lines.front(), "@N@   /Quit");
    EXPECT_EQ(lines[1], "@N@   /Help");
    EXPECT_EQ(lines.back(), "@N@   /NoFearAnimals");
    // The output index moves on only for named entries, so unnamed slots such as CmdChat produce
    // no line and leave no hole in the listing.
    for (int i = 0, line = 0; i < GameCommandCount; ++i) {
        if (const char* name = GetGameCommandName(i)) {
            EXPECT_EQ(lines[static_cast<size_t>(line++)], std::string("@N@   /") + name);
        }
    }
    EXPECT_EQ(ResultOf("/Help"), 1);
}

TEST_F(CommandTest, ConsoleLineParsing) {
    // A slash followed by an empty name gets the same reply as an unknown name.
    EXPECT_EQ(Type("/frobnicate now"), (Lines{"@E@>>> Unknown command!!!"}));
    EXPECT_EQ(Type("/"), (Lines{"@E@>>> Unknown command!!!"}));
    // Blanks, control characters and high bytes before the slash are skipped; a
    // backslash names a command too.
    EXPECT_EQ(Type(" \t\x01\xC8\\help").size(), 37u);
    // Case does not matter, and Help ignores any words after it.
    EXPECT_EQ(Type("/hElP extra words").size(), 37u);
    // Any other text is a chat line; no match carries it.
    EXPECT_EQ(Type("hello there"), (Lines{"@E@>>> Could not send chat message!"}));
    // Percent signs in a chat line are passed on as plain text; only the failure reply comes back,
    // with no match to carry the line.
    EXPECT_EQ(Type("  100% %s%n"), (Lines{"@E@>>> Could not send chat message!"}));

    // With no match running, Quit prints nothing and only sets the flag. SetQuitFlag(0) clears it
    // again so the ResultOf call can be seen setting it a second time, even with an argument.
    EXPECT_EQ(IsQuitRequested(), 0);
    EXPECT_EQ(Type("  /quit"), Lines{});  // no match: no reply line
    EXPECT_EQ(IsQuitRequested(), 1);
    SetQuitFlag(0);
    EXPECT_EQ(ResultOf("/Quit now"), 1);
    EXPECT_EQ(IsQuitRequested(), 1);
}

TEST_F(CommandTest, ArgumentIsNullEmptyOrTheRest) {
    // NewProfile tells "no argument" from an empty one and receives the rest of the
    // line, blanks included.
    EXPECT_EQ(Type("/NewProfile"), (Lines{"@E@>>> Missing player name!!!"}));
    // An empty argument reaches the name check and fails it as a name, while a missing argument
    // gets its own reply.
    EXPECT_EQ(Type("/NewProfile "), (Lines{"@E@>>> Invalid player name \"\"!!!"}));
    EXPECT_EQ(Type("/NewProfile Old  Tom"), (Lines{"@N@>>> Player \"Old  Tom\" created."}));
}

TEST_F(CommandTest, NumbersOutsideTheTableAndEngineNotReady) {
    // Any number outside the table, INT_MIN included, gets the "not implemented" reply and still
    // answers 1.
    for (int number : {38, 1000, -1, INT_MIN}) {
        EXPECT_EQ(ExecuteCommand(number, nullptr), 1) << number;
        EXPECT_EQ(NewLines(), (Lines{"@E@>>> Command not implemented!!!"})) << number;
    }
    // With no match engine, no services or no engine handle, every number answers 0 and prints
    // nothing, as the check at the end shows. Each piece is put back at once so the rest of the
    // fixture keeps working.
    SetHunterEngine(nullptr);
    EXPECT_EQ(ExecuteCommand(CmdHelp, nullptr), 0);
    EXPECT_EQ(ExecuteCommand(99, nullptr), 0);
    SetHunterEngine(m_match.get());
    SetEngineServices(nullptr);
    EXPECT_EQ(ExecuteCommand(CmdHelp, nullptr), 0);
    SetEngineServices(m_engine->GetServices());
    SetEngineHandle(nullptr);
    EXPECT_EQ(ExecuteCommand(CmdHelp, nullptr), 0);
    SetEngineHandle(m_engine);
    EXPECT_EQ(NewLines(), Lines{});
}

TEST_F(CommandTest, ChatAndChatLines) {
    // The argument is a mutable char*, hence the array. The format specifiers check that the text
    // is never used as a format.
    char text[] = "%s%s%n";
    EXPECT_EQ(ExecuteCommand(CmdChat, text), 1);
    EXPECT_EQ(ExecuteCommand(CmdChat, nullptr), 1);
    EXPECT_EQ(NewLines(),
              (Lines{"@E@>>> Could not send chat message!", "@E@>>> Could not send chat message!"}));

    // A chat line is printed with its percent signs kept and the normal tag. A null message with a
    // null color prints nothing.
    const unsigned char green[3] = {58, 254, 81};
    PrintChatMessage("Bob: 100% %s %n", green);
    PrintChatMessage(nullptr, nullptr);
    EXPECT_EQ(NewLines(), (Lines{"@N@Bob: 100% %s %n"}));
}

TEST_F(CommandTest, NewProfileNamesAndSelection) {
    struct Case {
        const char* line;
        Lines replies;
    } cases[] = {
        {"/NewProfile  a/b ", {"@N@>>> Player \"a_b\" created."}},
        {"/NewProfile ???", {"@N@>>> Player \"___\" created."}},
        {"/NewProfile    ", {"@E@>>> Invalid player name \"\"!!!"}},
        {"/NewProfile %s%n", {"@N@>>> Player \"_s_n\" created."}},
        {"/NewProfile Hunter Bob", {"@N@>>> Player \"Hunter Bob\" created."}},
    };
    for (const Case& c : cases) EXPECT_EQ(Type(c.line), c.replies) << c.line;
    EXPECT_EQ(Names(), (std::vector<std::string>{"a_b", "___", "_s_n", "Hunter Bob"}));
    // Each new profile becomes the selected one, and every earlier profile loses its flag.
    EXPECT_EQ(GetSelectedProfileIndex(), 3);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(GetPlayerProfiles()[i].IsSelected(), i == 3) << i;

    // A long name is cut to 47 characters; nothing is saved yet.
    const std::string longName(300, 'x');
    // 300 characters are cut to 47. The profile exists only in memory until a save, so the
    // Profiles folder is still empty.
    EXPECT_EQ(ResultOf("/NewProfile " + longName), 1);
    EXPECT_EQ(GetPlayerProfiles().back().playerName, std::string(47, 'x'));
    EXPECT_EQ(GetGameDisk()->FindAllFiles("Profiles", "*", 10, true), 0);
    // A missing name and a name of blanks both answer 0.
    EXPECT_EQ(ResultOf("/NewProfile"), 0);
    EXPECT_EQ(ResultOf("/NewProfile  "), 0);
}

TEST_F(CommandTest, NewProfileStopsAtOneHundred) {
    // Filling the list with 99 default profiles leaves room for exactly one more, which becomes
    // index 99 and is selected.
    GetPlayerProfiles().resize(99);
    EXPECT_EQ(Type("/NewProfile Last"), (Lines{"@N@>>> Player \"Last\" created."}));
    EXPECT_EQ(Type("/NewProfile Extra"), (Lines{"@E@>>> Max number of hunters hit \"100\"!!!"}));
    EXPECT_EQ(GetPlayerProfiles().size(), 100u);
    EXPECT_EQ(GetSelectedProfileIndex(), 99);
    // The cap is checked before the name.
    EXPECT_EQ(Type("/NewProfile "), (Lines{"@E@>>> Max number of hunters hit \"100\"!!!"}));
}

TEST_F(CommandTest, SaveListSelectDeleteOnRealFiles) {
    EXPECT_EQ(ResultOf("/NewProfile Ann"), 1);
    EXPECT_EQ(ResultOf("/NewProfile Bo"), 1);
    EXPECT_EQ(ResultOf("/NewProfile Cy"), 1);
    // Saving writes one Profiles\<name>.pro file for each profile.
    EXPECT_EQ(Type("/SaveProfiles"), (Lines{"@N@>>> All player profiles saved."}));
    EXPECT_TRUE(ProfileFileExists("Ann"));
    EXPECT_TRUE(ProfileFileExists("Bo"));
    EXPECT_TRUE(ProfileFileExists("Cy"));

    EXPECT_EQ(Type("/ListProfiles"),
              (Lines{"@N@   \"Ann\"", "@N@   \"Bo\"", "@N@   \"Cy\" <- Selected"}));
    // Names are matched without regard to case, but the reply echoes the text as typed.
    EXPECT_EQ(Type("/SelProfile ann"), (Lines{"@N@>>> Player profile \"ann\" selected."}));
    EXPECT_EQ(GetSelectedProfileIndex(), 0);
    EXPECT_TRUE(GetPlayerProfiles()[0].IsSelected());
    EXPECT_FALSE(GetPlayerProfiles()[2].IsSelected());
    // An unknown name or a missing name leaves the selection as it was.
    EXPECT_EQ(Type("/SelProfile Dee"), (Lines{"@E@>>> Unknown player profile named \"Dee\"!!!"}));
    EXPECT_EQ(Type("/SelProfile"), (Lines{"@E@>>> Missing player name!!!"}));
    EXPECT_EQ(GetSelectedProfileIndex(), 0);

    // Deleting a profile before the selected one keeps the same profile selected.
    EXPECT_EQ(ResultOf("/SelProfile Bo"), 1);
    // Deleting also removes the profile's file. Bo moves from index 1 to index 0 and stays
    // selected.
    EXPECT_EQ(Type("/DelProfile ANN"), (Lines{"@N@>>> Player profile \"ANN\" removed."}));
    EXPECT_FALSE(ProfileFileExists("Ann"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bo", "Cy"}));
    EXPECT_EQ(GetSelectedProfileIndex(), 0);
    EXPECT_EQ(Type("/ListProfiles"), (Lines{"@N@   \"Bo\" <- Selected", "@N@   \"Cy\""}));
    EXPECT_EQ(ResultOf("/SelProfile Cy"), 1);

    // Deleting the selected last profile selects the new last one.
    EXPECT_EQ(ResultOf("/DelProfile Cy"), 1);
    // Cy was selected at index 1, the last one. Once it is removed, index 0 (Bo) is selected.
    EXPECT_EQ(GetSelectedProfileIndex(), 0);
    EXPECT_EQ(Type("/DelProfile Zed"), (Lines{"@E@>>> Unknown player profile named \"Zed\"!!!"}));
    EXPECT_EQ(Type("/DelProfile"), (Lines{"@E@>>> Missing player name!!!"}));
    EXPECT_EQ(ResultOf("/DelProfile bo"), 1);
    // Removing the only profile leaves no selection (-1), and ListProfiles then prints nothing.
    EXPECT_EQ(GetSelectedProfileIndex(), -1);
    EXPECT_EQ(Type("/ListProfiles"), Lines{});
    EXPECT_FALSE(ProfileFileExists("Bo"));
    EXPECT_TRUE(ProfileFileExists("Cy") == false);
}

TEST_F(CommandTest, LoadProfilesKeepsTheFirstFlag) {
    // Two profiles are saved with their flag set. Only the first flagged one, Bravo, stays
    // selected after loading; Charlie's flag is cleared.
    WriteProfiles({{"Alpha", false}, {"Bravo", true}, {"Charlie", true}});
    ResetShellState();
    Lines lines = Type("/LoadProfiles");
    // A load that succeeds prints only debug-tagged report lines.
    for (const std::string& l : lines) EXPECT_EQ(l.substr(0, 3), "@D@") << l;  // read reports only
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(GetSelectedProfileIndex(), 1);
    EXPECT_FALSE(GetPlayerProfiles()[0].IsSelected());
    EXPECT_TRUE(GetPlayerProfiles()[1].IsSelected());
    EXPECT_FALSE(GetPlayerProfiles()[2].IsSelected());
    // Loading again from the same files answers 1.
    EXPECT_EQ(ResultOf("/LoadProfiles"), 1);
}

TEST_F(CommandTest, LoadProfilesWithoutFlagsSelectsTheLast) {
    WriteProfiles({{"Alpha", false}, {"Bravo", false}});
    ResetShellState();
    EXPECT_EQ(ResultOf("/LoadProfiles"), 1);
    EXPECT_EQ(GetSelectedProfileIndex(), 1);
    // With no flags in the files, the last profile is selected by index only: its flag stays off,
    // yet ListProfiles still marks it because it goes by the index.
    EXPECT_FALSE(GetPlayerProfiles()[1].IsSelected());  // selected, flag not set
    EXPECT_EQ(Type("/ListProfiles"), (Lines{"@N@   \"Alpha\"", "@N@   \"Bravo\" <- Selected"}));
}

// Only start-up makes the default profile when none was read.
TEST_F(CommandTest, LoadProfilesWithNoFilesLeavesNoProfile) {
    EXPECT_EQ(ResultOf("/NewProfile Ann"), 1);
    // A load with no files empties the list even though Ann existed in memory, answers 0 and
    // leaves no selection.
    EXPECT_EQ(Type("/LoadProfiles"), (Lines{"@E@>>> No profiles read!!!"}));
    EXPECT_EQ(ResultOf("/LoadProfiles"), 0);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(GetSelectedProfileIndex(), -1);
    // Starting a match then fails for want of a selected profile.
    EXPECT_EQ(Type("/MatchSingle"), (Lines{"@E@>>> No player profile selected!!!"}));
}

TEST_F(CommandTest, SaveProfilesFailure) {
    // A file where the profile folder should be: nothing can be written.
    const std::string folder = GetGameDisk()->HostPath("Profiles", true);
    ASSERT_FALSE(folder.empty());
    // A plain file standing where the profile folder should be makes the save fail. Other report
    // lines may come first, so only the last line is checked.
    std::ofstream(folder) << "not a folder";
    EXPECT_EQ(ResultOf("/NewProfile Ann"), 1);
    const Lines lines = Type("/SaveProfiles");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "@E@>>> Could not save player profiles!!!");
    EXPECT_EQ(ResultOf("/SaveProfiles"), 0);
}

// Commands that need a match, typed while none runs: the refusal and the result.
TEST_F(CommandTest, MatchCommandsWithNoMatchRunning) {
    // Each case is run twice: once with Type for the single reply line, once with ResultOf for the
    // result, which is 0 every time.
    const char* kNoMatch = "@E@>>> A match is not running at this moment.";
    const char* kSingleOrHost = "@E@>>> A single-player or multiplayer host match must be running.";
    const char* kHost = "@E@>>> A multiplayer host match must be running.";
    const char* kMultiplayer = "@E@>>> A multiplayer match must be running.";
    const char* kNotRecording =
        "@E@>>> Not recording the game. Must call command \"RecStart\" to start a game recording.";
    struct Case {
        const char* line;
        const char* reply;
    } cases[] = {
        {"/MatchSingle", "@E@>>> No player profile selected!!!"},
        {"/MatchHost -Season:Rut", "@E@>>> No player profile selected!!!"},
        {"/Connect 127.0.0.1", "@E@>>> No player profile selected!!!"},
        {"/Playback hunt", "@E@>>> No player profile selected!!!"},
        {"/WildlifeMode", "@E@>>> No player profile selected!!!"},
        {"/MatchFinish", kNoMatch},
        {"/InitGame", kSingleOrHost},
        {"/FinishGame", kSingleOrHost},
        {"/Spectate", kNoMatch},
        {"/EnterGame", kNoMatch},
        {"/RecStart", "@E@>>> Missing a filename."},
        {"/RecStart hunt", "@E@>>> A match must be running to be able to record a game."},
        {"/RecStop", kNotRecording},
        {"/RecCancel", kNotRecording},
        {"/Callvote", "@E@>>> Vote type not specified!"},
        {"/Callvote kick Bob", kMultiplayer},
        {"/Yes", kMultiplayer},
        {"/No", kMultiplayer},
        {"/ChangeMap", "@E@>>> Map name not specified!"},
        {"/ChangeMap Kansas,Rut", kSingleOrHost},
        {"/TimeLimit", "@E@>>> Time in minutes not specified!"},
        {"/TimeLimit 99999999999999999999", kHost},
        {"/GameType", "@E@>>> Game type not specified!"},
        {"/GameType Deathmatch", "@E@>>> Unknown game type."},
        {"/GameType most_points", kHost},
        {"/Kick", "@E@>>> Player not specified!"},
        {"/Kick <7>", kHost},
        {"/Ban", "@E@>>> Player not specified!"},
        {"/Ban Bob", kHost},
        {"/UnkickAll", kHost},
        {"/UnbanAll", kHost},
        {"/ListPlayers", kNoMatch},
        {"/SuperGPS", "@E@>>> A single-player match must be running."},
        {"/NoFearAnimals", "@E@>>> A single-player match must be running."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Type(c.line), (Lines{c.reply})) << c.line;
        EXPECT_EQ(ResultOf(c.line), 0) << c.line;
    }
    // After all the refusals, none of the commands has started a match.
    EXPECT_EQ(m_match->GetRunMode(), RunModeNone);
}

TEST(CommandText, RecordingPaths) {
    struct Case {
        const char* argument;
        const char* path;  // null: refused
    } cases[] = {
        {"hunt", "Rec\\hunt.rec"},
        {"Rec\\hunt.rec", "Rec\\hunt.rec"},
        {"rec\\Hunt.REC", "rec\\Hunt.REC"},
        {"\\Rec\\hunt", "Rec\\hunt.rec"},  // the game's own folder
        {"Records\\hunt", "Rec\\Records\\hunt.rec"},
        {"my.recording", "Rec\\my.recording"},
        {"", "Rec\\.rec"},
    };
    for (const Case& c : cases) {
        // The "untouched" text lets the test check that a refused path leaves the output buffer
        // unchanged.
        char out[260] = "untouched";
        ASSERT_TRUE(ComposeRecordingPath(c.argument, out, sizeof out)) << c.argument;
        EXPECT_STREQ(out, c.path) << c.argument;
    }
    char out[260] = "untouched";
    // 255 characters plus "Rec\" and ".rec" make 263, more than 259 characters and a terminator
    // can hold. 251 plus those 8 make exactly 259, which just fits the 260-byte buffer.
    const std::string tooLong(255, 'a');  // fits, but not with "Rec\" and ".rec"
    EXPECT_FALSE(ComposeRecordingPath(tooLong.c_str(), out, sizeof out));
    EXPECT_FALSE(ComposeRecordingPath(std::string(400, 'a').c_str(), out, sizeof out));
    EXPECT_STREQ(out, "untouched");
    EXPECT_TRUE(ComposeRecordingPath(std::string(251, 'a').c_str(), out, sizeof out));
    EXPECT_EQ(std::strlen(out), 259u);

    // A Playback name holding "rec\" anywhere gets no folder in front, only the
    // extension.
    struct PlaybackCase {
        const char* argument;
        const char* path;
    } playback[] = {
        {"hunt", "Rec\\hunt.rec"},
        {"MyRec\\hunt", "MyRec\\hunt.rec"},
        {"rec\\Hunt.REC", "rec\\Hunt.REC"},
        {"\\Rec\\hunt", "Rec\\hunt.rec"},
        {"Records\\hunt", "Rec\\Records\\hunt.rec"},
    };
    for (const PlaybackCase& c : playback) {
        ASSERT_TRUE(ComposePlaybackPath(c.argument, out, sizeof out)) << c.argument;
        EXPECT_STREQ(out, c.path) << c.argument;
    }
}

TEST(CommandText, GameTypeNamesInText) {
    // A type name is found anywhere in the text, without regard to case. When two names appear,
    // the one earlier in the table wins. No match, and null, both give 3.
    EXPECT_EQ(FindGameTypeInText("best_trophy"), 0);
    EXPECT_EQ(FindGameTypeInText("x MOST_POINTS y"), 1);
    EXPECT_EQ(FindGameTypeInText("First_Trophy Best_Trophy"), 0);  // table order wins
    EXPECT_EQ(FindGameTypeInText("Most Points"), 3);
    EXPECT_EQ(FindGameTypeInText(nullptr), 3);
}

// Leading blanks are skipped, one sign is allowed, and reading stops at the first non-digit.
// Values are clamped to the int range, leading zeros do no harm, and text without digits (or null)
// gives 0.
TEST(CommandText, SaturatingDecimalNumbers) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},
        {"  42 minutes", 42},
        {"-7x", -7},
        {"+5", 5},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
        {"000000000000000000000000031", 31},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimalSaturated(c.text), c.value) << c.text;
    EXPECT_EQ(ReadDecimalSaturated(nullptr), 0);
}

}  // namespace
