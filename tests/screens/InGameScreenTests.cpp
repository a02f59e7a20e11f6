// The in-game screen: its Escape order, the vote texts, the message lines' ageing
// and colours, the name tags' distances, the players list's cells, the wildlife
// description, the recording names, and the exit dialog opened and closed on the
// real UI manager.
#include <gtest/gtest.h>

#include <string>

#include "agents/AgentInitData.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "match/HunterEngine.h"
#include "match/LocalPeer.h"
#include "match/MatchAgent.h"
#include "match/MatchParameters.h"
#include "match/PlayerAgent.h"
#include "screens/ingame/CallVoteScreen.h"
#include "screens/ingame/InGameMessageRules.h"
#include "screens/ingame/InGameScreen.h"
#include "screens/ingame/PlayersListScreen.h"
#include "screens/ingame/RecordingName.h"
#include "screens/ingame/StartPointScreen.h"
#include "screens/ingame/WildLifeScreen.h"
#include "support/GameProcess.h"
#include "support/MatchFixture.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::kVkEnter;
using screens_test::kVkEscape;
using screens_test::ScreensTest;

namespace {

constexpr int kVkPause = 0x13;

TEST(InGameEscape, TheFirstThatAppliesInOrder) {
    using A = EscapeAction;
    struct Case {
        bool chat, intro, exit, taunt, vote, recording, question;
        A action;
    } cases[] = {
        {false, false, false, false, false, false, false, A::kOpenExit},
        {true, true, true, true, true, true, true, A::kCloseChat},
        {true, false, false, false, false, false, false, A::kCloseChat},
        {false, true, true, false, false, true, false, A::kEndIntro},
        {false, false, true, false, false, false, false, A::kCloseDialogs},
        {false, false, false, true, false, false, false, A::kCloseDialogs},
        {false, false, false, false, true, false, false, A::kCloseDialogs},
        {false, false, true, true, true, false, false, A::kCloseDialogs},
        // A recording runs: its question waits until the dialogs are closed.
        {false, false, true, false, false, true, false, A::kCloseDialogs},
        {false, false, false, true, false, true, false, A::kCloseDialogs},
        {false, false, false, false, true, true, true, A::kCloseDialogs},
        {false, false, false, false, false, true, false, A::kToggleRecording},
        {false, false, false, false, false, true, true, A::kToggleRecording},
        {false, false, false, false, false, false, true, A::kNothing},
    };
    for (const Case& c : cases) {
        EscapeState state;
        state.chatOpen = c.chat;
        state.introRunning = c.intro;
        state.exitOpen = c.exit;
        state.tauntOpen = c.taunt;
        state.callVoteOpen = c.vote;
        state.recording = c.recording;
        state.recordingDialogOpen = c.question;
        EXPECT_EQ(ChooseEscapeAction(state), c.action)
            << c.chat << c.intro << c.exit << c.taunt << c.vote << c.recording << c.question;
    }
    // Over every combination: the chat input always goes first, and an open exit,
    // taunt or vote dialog is always closed before anything of the recording.
    for (int bits = 0; bits < 128; ++bits) {
        EscapeState s;
        s.chatOpen = bits & 1;
        s.introRunning = bits & 2;
        s.exitOpen = bits & 4;
        s.tauntOpen = bits & 8;
        s.callVoteOpen = bits & 16;
        s.recording = bits & 32;
        s.recordingDialogOpen = bits & 64;
        const A a = ChooseEscapeAction(s);
        if (s.chatOpen) {
            EXPECT_EQ(a, A::kCloseChat) << bits;
        } else if (!s.introRunning && (s.exitOpen || s.tauntOpen || s.callVoteOpen)) {
            EXPECT_EQ(a, A::kCloseDialogs) << bits;
        }
        if (a == A::kOpenExit) {
            EXPECT_EQ(bits, 0);
        }
    }
}

TEST(CallVote, TheTextsOfTheVotes) {
    struct Case {
        int kind;
        const char* level;
        int season, limit;
        const char* type;
        int player;
        const char* text;
    } cases[] = {
        {kVoteFinish, "", 3, 0, "", 0, "finish "},
        {kVoteChangeMap, "Kansas", 1, 0, "", 0, "change_map Kansas, Rut"},
        {kVoteChangeMap, "Kansas", 0, 0, "", 0, "change_map Kansas, Pre-Rut"},
        {kVoteChangeMap, "Kansas", 3, 0, "", 0, "change_map Kansas"},
        {kVoteTimeLimit, "", 3, 30, "", 0, "time_limit 30"},
        {kVoteGameType, "", 3, 0, "Most_Points", 0, "game_type Most_Points"},
        {kVoteKick, "", 3, 0, "", 7, "kick <7>"},
        {kVoteBan, "", 3, 0, "", 12, "ban <12>"},
        {6, "", 3, 0, "", 0, ""},
        {-1, "", 3, 0, "", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeVoteText(c.kind, c.level, c.season, c.limit, c.type, c.player), c.text)
            << c.kind;
    // The time limit wraps at its ends.
    EXPECT_EQ(WrapVoteTimeLimit(1500), 0);
    EXPECT_EQ(WrapVoteTimeLimit(1001), 0);
    EXPECT_EQ(WrapVoteTimeLimit(-5), 1000);
    EXPECT_EQ(WrapVoteTimeLimit(1000), 1000);
    EXPECT_EQ(WrapVoteTimeLimit(30), 30);
}

TEST(InGameRules, MessageLinesAgeAndNameTagsKeepTheirDistances) {
    EXPECT_FLOAT_EQ(MessageLineOpacity(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(MessageLineOpacity(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(MessageLineOpacity(5.5f), 0.5f);
    EXPECT_FLOAT_EQ(MessageLineOpacity(6.0f), 0.0f);
    EXPECT_FALSE(IsMessageLineExpired(5.99f));
    EXPECT_TRUE(IsMessageLineExpired(6.0f));

    struct Case {
        float distance, far;
        int alpha;
    } tags[] = {
        {9.0f, 500.0f, -1},     // too near: no tag
        {10.0f, 500.0f, -1},    // 10 units is still too near
        {500.0f, 500.0f, -1},   // exactly at the far clip distance: none
        {600.0f, 500.0f, -1},   // beyond it
        {20.0f, 500.0f, 250},   // sqrt(1 - 20/500) of 255
        {375.0f, 500.0f, 128},  // sqrt(0.25) of 255, rounded
        {20.0f, 0.0f, -1},      // no far distance: nothing drawn
    };
    for (const Case& c : tags)
        EXPECT_EQ(NameTagAlpha(c.distance * c.distance, c.far), c.alpha) << c.distance;
}

TEST(PlayersList, TheCellsOfARow) {
    const PlayerScore start;  // {0, 0, -1, -1}
    PlayerRowTexts row = FormatPlayerRow("Ann", 3, start, -1, "Illegal");
    EXPECT_EQ(row.cells[0], "Ann <3>");
    EXPECT_EQ(row.cells[1], "0");
    EXPECT_EQ(row.cells[2], "0.000");
    EXPECT_EQ(row.cells[3], "0.000");
    EXPECT_EQ(row.cells[4], "---");

    PlayerScore out;
    out.Out = 1;
    out.Taken = 2;
    out.TotalScore = 310.5f;
    out.BestScore = 155.25f;
    row = FormatPlayerRow("Bob %s", -1, out, 42, "Illegal");
    EXPECT_EQ(row.cells[0], "Bob %s");  // a name is only ever text
    EXPECT_EQ(row.cells[1], "2");
    EXPECT_EQ(row.cells[2], "155.250");
    EXPECT_EQ(row.cells[3], "Illegal");
    EXPECT_EQ(row.cells[4], "42");
}

TEST(RecordingNames, TypedNamesStayInsideTheRecordingFolder) {
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {
        {"hunt1", "hunt1"},
        {"..\\x", "_x"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"C:\\temp\\a", "C__temp_a"},
        {"  .hidden. ", "hidden"},
        {"", "noname"},
        {"...", "noname"},
        {"my buck-2", "my buck-2"},
        {"a%n%s", "a_n_s"},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitizeRecordingName(c.typed), c.name) << c.typed;

    EXPECT_EQ(SuggestedRecordingName("Rec\\noname.tmp.rec"), "noname");
    EXPECT_EQ(SuggestedRecordingName("Rec\\NONAME.TMP.REC"), "noname");
    EXPECT_EQ(SuggestedRecordingName("Rec\\morning.rec"), "morning");
    EXPECT_EQ(SuggestedRecordingName("evening.rec"), "evening");
    EXPECT_EQ(SuggestedRecordingName(""), "noname");
}

TEST(WildLife, TheDescriptionOfTheObservedAnimal) {
    WildLifeDescription d = DescribeWildLifeAnimal("Whitetail", true, 1, 121.6f, 4, 0, 0);
    EXPECT_EQ(d.line2, "");
    EXPECT_NE(d.line1.find("Whitetail"), std::string::npos);
    EXPECT_NE(d.line1.find(", 122 lb"), std::string::npos);
    d = DescribeWildLifeAnimal("Whitetail", true, 0, 180.0f, 4, 0, 0);
    EXPECT_EQ(d.line2, "") << "a buck without antlers";
    d = DescribeWildLifeAnimal("Whitetail", true, 2, 40.0f, 0, 6, 6);
    EXPECT_EQ(d.line2, "") << "a fawn";
    d = DescribeWildLifeAnimal("Whitetail", true, 0, 180.0f, 0, 8, 10);
    EXPECT_NE(d.line2.find("8-points (10 total)"), std::string::npos) << d.line2;
    d = DescribeWildLifeAnimal("Duck", false, 0, 3.0f, 0, 8, 10);
    EXPECT_EQ(d.line1, "Duck");
    EXPECT_EQ(d.line2, "");
}

class InGameScreenTest : public ScreensTest {
protected:
    CInGameScreen& StartInGame() {
        StartUi(800, 600);
        ui->RequestScreen(kScreenInGame);
        EXPECT_EQ(ui->Update(0), 1);
        CInGameScreen* game = ui->GetInGameScreen();
        EXPECT_NE(game, nullptr);
        return *game;
    }
    List& Lines() {
        auto* list = dynamic_cast<List*>(ui->GetActiveScreen()->FindControl(IDC_LIST_QR_INGAME_MESSAGES, 1));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    Text& Line(int i) { return *dynamic_cast<Text*>(Lines().GetLineControl(i, 0)); }
};

TEST_F(InGameScreenTest, MessageLinesShowFadeAndGoInTheirColours) {
    CInGameScreen& game = StartInGame();
    // The list of the script holds 8 lines of the template's height.
    ASSERT_EQ(Lines().GetLineCount(), 8);
    const unsigned char red[3] = {250, 20, 10};
    game.AddMessageLineAt("the first line", nullptr, 100.0f);
    game.AddMessageLineAt("a red notice", red, 101.0f);
    game.UpdateMessageLinesAt(105.0f);
    EXPECT_STREQ(Line(0).GetText(), "the first line");
    EXPECT_FLOAT_EQ(Line(0).GetAlpha(), 1.0f);
    EXPECT_EQ(Line(0).GetTextColor().r, 58);
    EXPECT_EQ(Line(0).GetTextColor().g, 210);
    EXPECT_EQ(Line(0).GetTextColor().b, 254);
    EXPECT_STREQ(Line(1).GetText(), "a red notice");
    EXPECT_EQ(Line(1).GetTextColor().r, 250);
    EXPECT_EQ(Line(1).GetTextColor().g, 20);
    EXPECT_FLOAT_EQ(Line(2).GetAlpha(), 0.0f);

    game.UpdateMessageLinesAt(105.5f);
    EXPECT_FLOAT_EQ(Line(0).GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Line(1).GetAlpha(), 1.0f);
    // Gone at 6 s: the younger line moves to the top.
    game.UpdateMessageLinesAt(106.0f);
    EXPECT_STREQ(Line(0).GetText(), "a red notice");
    EXPECT_FLOAT_EQ(Line(0).GetAlpha(), 1.0f);  // 5 s old: still at full strength
    EXPECT_STREQ(Line(1).GetText(), "");
    EXPECT_FLOAT_EQ(Line(1).GetAlpha(), 0.0f);
    game.UpdateMessageLinesAt(107.0f);
    EXPECT_TRUE(game.GetMessageLines().empty());

    // A text that wraps to more lines than the list has keeps its last ones.
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "word" + std::to_string(i) + " ";
    game.AddMessageLineAt(longText.c_str(), nullptr, 200.0f);
    ASSERT_EQ(game.GetMessageLines().size(), 8u);
    EXPECT_NE(game.GetMessageLines().back().text.find("word79"), std::string::npos);
    EXPECT_EQ(game.GetMessageLines().front().text.find("word0 "), std::string::npos);
    // A text with conversions is shown as it is.
    game.AddMessageLineAt("%s%n%d", nullptr, 201.0f);
    game.UpdateMessageLinesAt(201.0f);
    EXPECT_STREQ(Line(7).GetText(), "%s%n%d");
}

// Scripts without the message lines' list or template, with a template of no
// height, or with a list lower than one line: the screen has no message lines,
// and adding and ageing lines does nothing.
TEST_F(InGameScreenTest, MessageLinesNeedTheirListAndATemplateOfSomeHeight) {
    StartUi(800, 600);
    const std::string script = "Game/Data/Interface/Screens/English/QR_InGame.sss";
    const std::string original = base.ReadFile(script);
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = original;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string listBlock =
        "List IDC_LIST_QR_INGAME_MESSAGES {\n"
        "    Left = 0.02; Top = 0.6; Right = 0.62; Bottom = 0.84;\n"
        "    ListLineHeight = 0.03;\n"
        "}\n";
    const std::string templateRect = "Left = 0.02; Top = 0.6; Right = 0.62; Bottom = 0.63;";
    const struct {
        const char* what;
        std::string text;
    } variants[] = {
        {"no list", replaced(listBlock, "")},
        {"a list lower than a line",
         replaced("Top = 0.6; Right = 0.62; Bottom = 0.84;",
                  "Top = 0.6; Right = 0.62; Bottom = 0.62;")},
        {"a template of no height",
         replaced(templateRect, "Left = 0.02; Top = 0.6; Right = 0.62; Bottom = 0.6;")},
        // (the template's block under the name of a control of another screen)
        {"no template",
         replaced("Text IDC_TEXT_QR_INGAME_CHAT_LINE {", "Text IDC_TEXT_QR_PLAYERS_DIFFICULTY {")},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.what);
        base.WriteFile(script, v.text);
        ui->RequestScreen(kScreenBlank);
        ASSERT_EQ(ui->Update(0), 1);
        ui->RequestScreen(kScreenInGame);
        ASSERT_EQ(ui->Update(0), 1);
        CInGameScreen* game = ui->GetInGameScreen();
        ASSERT_NE(game, nullptr);
        auto* list = dynamic_cast<List*>(game->FindControl(IDC_LIST_QR_INGAME_MESSAGES, 1));
        EXPECT_EQ(list ? list->GetLineCount() : 0, 0);
        game->AddMessageLineAt("a line", nullptr, 100.0f);
        EXPECT_TRUE(game->GetMessageLines().empty());
        game->UpdateMessageLinesAt(101.0f);
        Frame();
    }
    base.WriteFile(script, original);
}

TEST_F(InGameScreenTest, TheExitDialogOpensPausesAndClosesWithN) {
    CInGameScreen& game = StartInGame();
    const int blocked = game.GetBlockCount();
    Key(kVkEscape);
    Frame();
    ASSERT_NE(game.GetExitDialog(), nullptr);
    EXPECT_EQ(game.GetBlockCount(), blocked + 1);
    EXPECT_EQ(shell.gameKeys, 0);
    EXPECT_EQ(shell.paused, 1);
    EXPECT_EQ(LogCount("[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT\""), 1);
    // The Pause key does nothing while the dialog is open.
    Key(kVkPause);
    Frame();
    EXPECT_EQ(shell.paused, 1);
    Key('N');
    ASSERT_TRUE(FramesUntil([&] { return game.GetExitDialog() == nullptr; }, 50));
    EXPECT_EQ(game.GetBlockCount(), blocked);
    EXPECT_EQ(shell.gameKeys, 1);
    EXPECT_EQ(shell.paused, 0);
    EXPECT_EQ(LogCount("[ui] closed dialog \"IDD_QR_INGAME_EXIT_HUNT\""), 1);

    // Without a dialog the Pause key pauses and resumes.
    Key(kVkPause);
    Frame();
    EXPECT_EQ(shell.paused, 1);
    Key(kVkPause);
    Frame();
    EXPECT_EQ(shell.paused, 0);

    // Y leaves the match.
    Key(kVkEscape);
    Frame();
    ASSERT_NE(game.GetExitDialog(), nullptr);
    Key('Y');
    Frame();
    ASSERT_FALSE(shell.commands.empty());
    EXPECT_EQ(shell.commands.back().first, 14);
}

// Enter on the start point asks the game to enter; a refusal leaves the screen
// open (and the view blocked) for another try, an entry closes it.
TEST_F(InGameScreenTest, ARefusedEntryLeavesTheStartPointOpen) {
    CInGameScreen& game = StartInGame();
    auto* start = dynamic_cast<CStartPointScreen*>(
        game.FindControl(IDC_SCREEN_QR_INGAME_START_POINT, 0));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return start->IsEnabledAndOpen() != 0; }, 50));
    const int blocked = game.GetBlockCount();
    shell.commandAnswer = 0;
    Key(kVkEnter);
    Frame();
    ASSERT_FALSE(shell.commands.empty());
    EXPECT_EQ(shell.commands.back().first, 18);  // EnterGame
    EXPECT_FALSE(start->IsClosed());
    EXPECT_EQ(game.GetBlockCount(), blocked);
    EXPECT_EQ(LogCount("[ui] closed start point"), 0);

    shell.commandAnswer = 1;
    Key(kVkEnter);
    Frame();
    EXPECT_EQ(shell.commands.size(), 2u);
    EXPECT_EQ(LogCount("[ui] closed start point \"IDC_SCREEN_QR_INGAME_START_POINT\""), 1);
    EXPECT_EQ(game.GetBlockCount(), blocked - 1);
}

TEST_F(InGameScreenTest, PlaybackButtonsSetTheSpeedAndTheView) {
    CInGameScreen& game = StartInGame();
    struct Case {
        int id, speed, view;
    } cases[] = {
        {IDC_BUTTON_QR_PLAYBACK_SPEED_FAST, 2, 0},    {IDC_BUTTON_QR_PLAYBACK_SPEED_SLOW, 1, 0},
        {IDC_BUTTON_QR_PLAYBACK_SPEED_PAUSE, 0, 0},   // from slow back to normal
        {IDC_BUTTON_QR_PLAYBACK_SPEED_PAUSE, 3, 0},   // from normal to stopped
        {IDC_BUTTON_QR_PLAYBACK_SPEED_PAUSE, 0, 0},   // and on again
        {IDC_BUTTON_QR_PLAYBACK_CAMERA_ANIMAL, 0, 4}, {IDC_BUTTON_QR_PLAYBACK_CAMERA_FAR, 0, 3},
        {IDC_BUTTON_QR_PLAYBACK_CAMERA_BEHIND, 0, 1}, {IDC_BUTTON_QR_PLAYBACK_CAMERA_HUNTER, 0, 0},
    };
    for (const Case& c : cases) {
        BaseControl button(ui.get(), c.id);
        game.OnCommand(&button);
        EXPECT_EQ(shell.playbackSpeed, c.speed) << c.id;
        EXPECT_EQ(shell.playbackView, c.view) << c.id;
    }
}

TEST_F(InGameScreenTest, ChatInputNeedsAMultiplayerMatch) {
    CInGameScreen& game = StartInGame();
    // Without a match (as in a single-player hunt) the chat never opens.
    game.OpenChatInput();
    EXPECT_EQ(game.IsChatInputOpen(), 0);
    EXPECT_EQ(shell.listenerEnabled, 1);
    game.CloseChatInput(1);
    EXPECT_TRUE(shell.commands.empty());
}

// A named recording is moved into "Rec" in one step: the same name leaves the
// file alone, a taken name is replaced only by a whole file, and a failed move
// leaves both files as they were.
TEST_F(InGameScreenTest, ANamedRecordingTakesItsNameWhole) {
    StartUi();
    base.WriteFile("Game/Rec/noname.tmp.rec", "first");
    ASSERT_TRUE(RenameRecording("Rec\\noname.tmp.rec", "hunt1"));
    EXPECT_EQ(base.ReadFile("Game/Rec/hunt1.rec"), "first");
    EXPECT_FALSE(base.Exists("Game/Rec/noname.tmp.rec"));
    EXPECT_EQ(LogCount("*** Recording saved as \"Rec\\hunt1.rec\"."), 1);

    // Saved again under its own name: nothing moves, nothing is deleted.
    ASSERT_TRUE(RenameRecording("Rec\\hunt1.rec", "hunt1"));
    EXPECT_EQ(base.ReadFile("Game/Rec/hunt1.rec"), "first");

    // A second recording under the taken name replaces it.
    base.WriteFile("Game/Rec/noname.tmp.rec", "second");
    ASSERT_TRUE(RenameRecording("Rec\\noname.tmp.rec", "hunt1"));
    EXPECT_EQ(base.ReadFile("Game/Rec/hunt1.rec"), "second");

    // A recording that is not there: the named file stays as it was.
    EXPECT_FALSE(RenameRecording("Rec\\gone.tmp.rec", "hunt1"));
    EXPECT_EQ(base.ReadFile("Game/Rec/hunt1.rec"), "second");

    // A name that climbs out of the folder stays inside it.
    base.WriteFile("Game/Rec/noname.tmp.rec", "third");
    ASSERT_TRUE(RenameRecording("Rec\\noname.tmp.rec", "..\\x"));
    EXPECT_EQ(base.ReadFile("Game/Rec/_x.rec"), "third");
    EXPECT_FALSE(base.Exists("Game/x.rec"));
}

// The call-vote screen over a hosted hunt with one other player, Bob: a kick
// names Bob by his id while he is there, and sends nothing once he has left.
class CallVoteScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        // Two more levels: a custom one of its own name, and a custom copy that
        // takes the official Kansas's name (the catalog keeps it out of Kansas's
        // group). The official levels are listed first.
        base.WriteFile("Game/Data/World/Levels/Alpha/Profile.txt",
                       "General { Name = Alpha; OfficialMap = FALSE; }\n");
        base.WriteFile("Game/Data/World/Levels/KansasCopy/Profile.txt",
                       "General { Name = Kansas; OfficialMap = FALSE; }\n");
        base.WriteFile("Game/Data/World/Levels/QRWONE.txt", "Alpha\nKansas\nKansasCopy\n");
        StartUi(640, 480);
        StartMatch();
        HostAsAnn(&listener);
    }
    CObjectRef AddBob(int32_t id) {
        auto bob = std::make_unique<CPlayerAgent>(match->GetLocalPeer());
        CPlayerInitData data;
        data.Name = "Bob";
        EXPECT_EQ(bob->Init(&data, 0), 1);
        bob->SetRef(CObjectRef(id, 0));
        EXPECT_EQ(match->GetLocalPeer()->AddAgent(std::move(bob)), 1);
        return CObjectRef(id, 0);
    }
    std::unique_ptr<CCallVoteScreen> OpenVote() {
        auto vote = std::make_unique<CCallVoteScreen>(ui.get(), 0);
        EXPECT_NE(vote->BuildScreen(GetScreenScriptPath("QR_IngameCallvote.sss")), 0);
        EXPECT_EQ(vote->Init(), 1);
        return vote;
    }
    List& ListOf(CCallVoteScreen& vote, int id) {
        auto* list = dynamic_cast<List*>(vote.FindControl(id, 1));
        EXPECT_NE(list, nullptr) << id;
        return *list;
    }
    std::string LineText(List& list, int line) {
        auto* text = dynamic_cast<Text*>(list.GetLineControl(line, 0));
        return text ? text->GetText() : "";
    }
    void Press(CCallVoteScreen& vote, int id) {
        BaseControl* control = vote.FindControl(id, 1);
        ASSERT_NE(control, nullptr) << id;
        vote.OnCommand(control);
    }
    // The text the next send runs game command Callvote with ("" when none).
    std::string Sent(CCallVoteScreen& vote) {
        const int before = CallVotes();
        vote.SendVote();
        return CallVotes() > before ? shell.commands.back().second : std::string();
    }
    int CallVotes() {
        int n = 0;
        for (const auto& command : shell.commands) n += command.first == 24;
        return n;
    }

    CRecordingMatchListener listener;
};

TEST_F(CallVoteScreenTest, AKickOfAPlayerWhoLeftSendsNothing) {
    const CObjectRef bob = AddBob(7);
    std::unique_ptr<CCallVoteScreen> vote = OpenVote();
    ASSERT_EQ(vote->GetPlayerRefs().size(), 1u);  // Bob; Ann herself is not offered
    EXPECT_EQ(vote->GetPlayerRefs()[0], bob);
    vote->SelectVoteKind(kVoteKick);
    vote->SendVote();
    ASSERT_EQ(CallVotes(), 1);
    EXPECT_EQ(shell.commands.back().second, "kick <7>");

    // Listed, then gone before the vote is sent: nothing goes out.
    vote = OpenVote();
    ASSERT_EQ(vote->GetPlayerRefs().size(), 1u);
    match->GetLocalPeer()->RemoveAgent(bob, 1);
    vote->SelectVoteKind(kVoteBan);
    vote->SendVote();
    EXPECT_EQ(CallVotes(), 1);
}

// The exit dialog's vote button closes the dialog and opens the call-vote
// screen: the game keys stay off until the call-vote screen has closed too, and
// the view is blocked while either is open.
TEST_F(CallVoteScreenTest, TheGameKeysStayOffUntilTheCallVoteScreenTheExitDialogOpenedCloses) {
    match->GetMatchAgent()->GetParameters().parameters.SetValue(kParamAllowVoting, 1);
    ui->RequestScreen(kScreenInGame);
    ASSERT_EQ(ui->Update(0), 1);
    CInGameScreen* game = ui->GetInGameScreen();
    ASSERT_NE(game, nullptr);
    const int blocked = game->GetBlockCount();
    Key(kVkEscape);
    Frame();
    ASSERT_NE(game->GetExitDialog(), nullptr);
    EXPECT_EQ(LogCount("[ui] opened dialog \"IDD_QR_INGAME_EXIT_HUNT_MULTI\""), 1);
    BaseControl* voteButton = game->GetExitDialog()->FindControl(IDC_BUTTON_QR_CONTROL_VOTE, 1);
    ASSERT_NE(voteButton, nullptr);
    game->OnCommand(voteButton);
    ASSERT_NE(game->GetCallVoteScreen(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return game->GetExitDialog() == nullptr; }, 50));
    EXPECT_EQ(shell.gameKeys, 0) << "the call-vote screen still holds the keys";
    EXPECT_EQ(game->GetBlockCount(), blocked + 1);

    BaseControl* cancel = game->GetCallVoteScreen()->FindControl(IDC_BUTTON_QR_CALLVOTE_CANCEL, 1);
    ASSERT_NE(cancel, nullptr);
    game->GetCallVoteScreen()->OnCommand(cancel);
    ASSERT_TRUE(FramesUntil([&] { return game->GetCallVoteScreen() == nullptr; }, 50));
    EXPECT_EQ(shell.gameKeys, 1);
    EXPECT_EQ(game->GetBlockCount(), blocked);
    EXPECT_EQ(CallVotes(), 0);
}

// The screen's own buttons, lists and inputs make the texts the match is sent.
TEST_F(CallVoteScreenTest, TheScreensChoicesMakeTheVoteTexts) {
    AddBob(7);
    CMatchParameterBlock& parameters = match->GetMatchAgent()->GetParameters().parameters;
    parameters.SetValue(kParamRandomOnlyOfficialMaps, 0);
    std::unique_ptr<CCallVoteScreen> vote = OpenVote();
    // The levels: Kansas (official) first, though the catalog met Alpha first,
    // and Kansas is chosen as the match's level by its line's own value.
    List& levels = ListOf(*vote, IDC_LIST_QR_CALLVOTE_LEVELS);
    ASSERT_EQ(levels.GetLineCount(), 2);
    EXPECT_EQ(LineText(levels, 0), "Kansas");
    EXPECT_EQ(LineText(levels, 1), "Alpha");
    EXPECT_EQ(levels.GetSelectedLine(), 0);
    EXPECT_NE(levels.GetLineControl(0, 0)->stepCounter, 0) << "the line's value is Kansas's group";
    EXPECT_EQ(vote->GetLevelCatalog().GetLevelCount(levels.GetLineControl(0, 0)->stepCounter), 1)
        << "the custom level named Kansas is not in the official group";

    EXPECT_EQ(Sent(*vote), "finish ");
    Press(*vote, IDC_TEXT_QR_CALLVOTE_SEASON_RUT);
    EXPECT_EQ(vote->GetVoteKind(), kVoteChangeMap);
    EXPECT_EQ(Sent(*vote), "change_map Kansas, Rut");
    levels.SelectLine(1);
    Press(*vote, IDC_TEXT_QR_CALLVOTE_SEASON_PRERUT);
    EXPECT_EQ(Sent(*vote), "change_map Alpha, Pre-Rut");

    auto* limit = dynamic_cast<TextInput*>(vote->FindControl(IDC_TYPEIN_QR_CALLVOTE_TIME_LIMIT, 1));
    ASSERT_NE(limit, nullptr);
    limit->SetText("30");
    vote->OnChildTextChanged(limit);
    Press(*vote, IDC_CHECKBOX_QR_CALLVOTE_TIME_LIMIT);
    EXPECT_EQ(Sent(*vote), "time_limit 30");
    limit->SetText("1500");
    vote->OnChildTextChanged(limit);
    EXPECT_EQ(vote->GetTimeLimit(), 0);
    EXPECT_STREQ(limit->GetText(), "0");
    BaseControl* spin = vote->FindControl(IDC_SPIN_QR_INGAME_CALLVOTE_TIME, 1);
    ASSERT_NE(spin, nullptr);
    vote->OnChildValueChanged(spin, -1);
    EXPECT_EQ(vote->GetTimeLimit(), 1000);
    EXPECT_EQ(Sent(*vote), "time_limit 1000");

    Press(*vote, IDC_CHECKBOX_QR_CALLVOTE_KICK);
    EXPECT_EQ(Sent(*vote), "kick <7>");
    Press(*vote, IDC_CHECKBOX_QR_CALLVOTE_BAN);
    EXPECT_EQ(Sent(*vote), "ban <7>");

    // With only official levels allowed, Alpha is not offered.
    parameters.SetValue(kParamRandomOnlyOfficialMaps, 1);
    vote = OpenVote();
    List& official = ListOf(*vote, IDC_LIST_QR_CALLVOTE_LEVELS);
    ASSERT_EQ(official.GetLineCount(), 1);
    EXPECT_EQ(LineText(official, 0), "Kansas");
}

}  // namespace
