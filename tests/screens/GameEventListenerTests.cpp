// The interface's game-event listener: the legal-hunter check, the guarded
// tables, the results report, and texts from a language file or a peer that
// carry conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "agents/AgentEvents.h"
#include "agents/HunterInitData.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "match/HunterEngine.h"
#include "match/MatchAgent.h"
#include "match/MatchMessage.h"
#include "match/MatchParameters.h"
#include "profile/PlayerProfile.h"
#include "screens/GameEventListener.h"
#include "screens/MessageBox.h"
#include "support/MatchFixture.h"
#include "support/TrophyOf.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

TEST(GameEventListenerHunters, LegalUpToTwoHundredSkillAndPointsTogether) {
    CHunterInitData hunter;
    for (int i = 0; i < 7; ++i) hunter.Skills.skills[static_cast<size_t>(i)] = 0.2f;  // 140
    hunter.Skills.skills[HunterSkills::kResponsibility] = 1.0f;  // left out of the sum
    hunter.Skills.points = 60;
    EXPECT_TRUE(CGameEventListener::IsHunterLegal(hunter));
    hunter.Skills.points = 61;
    EXPECT_FALSE(CGameEventListener::IsHunterLegal(hunter));
    // Skills rounded to whole hundredths: 0.2049 x 7 counts 140 + 60 = 200.
    for (int i = 0; i < 7; ++i) hunter.Skills.skills[static_cast<size_t>(i)] = 0.2049f;
    hunter.Skills.points = 60;
    EXPECT_TRUE(CGameEventListener::IsHunterLegal(hunter));
}

TEST(GameEventListenerTables, EveryIndexFromAPeerOrARecordIsGuarded) {
    EXPECT_STREQ(CGameEventListener::AntlerTypeName(0), "Typical");
    EXPECT_STREQ(CGameEventListener::AntlerTypeName(4), "NoAntler");
    EXPECT_STREQ(CGameEventListener::AntlerTypeName(5), "General");
    for (int bad : {-1, 6, 1 << 30}) {
        EXPECT_STREQ(CGameEventListener::AntlerTypeName(bad), "Unknown");
        EXPECT_STREQ(CGameEventListener::GameResultName(bad), "Unknown");
        EXPECT_STREQ(CGameEventListener::GenderName(bad), "Unknown");
        EXPECT_STREQ(CGameEventListener::SeasonName(bad), "Unknown");
        EXPECT_STREQ(CGameEventListener::IllegalReasonName(bad), "Unknown");
        EXPECT_STREQ(CGameEventListener::InGameErrorText(bad + 100), "Unknown");
        EXPECT_STREQ(CGameEventListener::BonusName(bad + 100), "Unknown");
    }
    EXPECT_STREQ(CGameEventListener::InGameErrorText(15), "No Fear Animals");
    EXPECT_STREQ(CGameEventListener::BonusName(10), "Muzzleloader");
    EXPECT_STREQ(CGameEventListener::GameResultName(4), "Cancelled_by_user.");
}

TEST(GameEventListenerResults, TheReportListsEveryPlayerAndTheWinnersTrophy) {
    CMatchMessage results;
    results.Type = CMatchMessage::kResults;
    results.ResultCode = 1;
    CMatchResultEntry loser;
    loser.Name = "Guest %s%n";  // a peer's name is only an argument
    CMatchResultEntry winner;
    winner.Name = "Ranger";
    winner.IsWinner = 1;
    winner.Taken = 2;
    winner.TotalScore = 310.5f;
    winner.BestScore = 240.25f;
    winner.Trophy = TrophyOf("Whitetail");
    winner.Trophy.score = 229.75f;
    winner.Trophy.recordFlag = 1;
    winner.Trophy.bonus[2] = 5;   // Clean Kill
    winner.Trophy.bonus[10] = 3;  // Muzzleloader
    winner.Trophy.weaponName = "Rifle 30-06";
    winner.Trophy.distance = 87.456f;
    CMatchResultEntry empty;
    empty.Name = "Lucky";
    empty.IsWinner = 1;
    results.Results = {loser, winner, empty};

    const std::vector<std::string> lines = CGameEventListener::ResultsReport(results);
    const std::string dashes(73, '-');
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0], dashes);
    EXPECT_EQ(lines[1], "  G A M E   R E S U L T S");
    EXPECT_EQ(lines[2], dashes);
    // No match runs here: the level is unknown and the parameters read as 0.
    EXPECT_EQ(lines[3], "   Location  : (unknown)");
    EXPECT_EQ(lines[4], "   Season    : Pre-Rut");
    EXPECT_EQ(lines[5].rfind("   Time      : ", 0), 0u);
    EXPECT_EQ(lines[6], "   Duration  : 0 minutes");
    EXPECT_EQ(lines[7], "   Game type : Best_Trophy");
    EXPECT_EQ(lines[8], "   Difficulty: Easy");
    EXPECT_EQ(lines[9], "   Result    : Game_has_a_winner!");
    EXPECT_EQ(lines[10], "   Players   : 3");
    const std::vector<std::string> players(lines.begin() + 11, lines.end());
    const std::vector<std::string> wanted = {
        "      1. \"Guest %s%n\"",
        "      2. \"Ranger\" is a Winner!",
        "         Trophy(ies) : 2",
        "         Score       : 310.500",
        "         Best Trophy : Male Whitetail WORLD RECORD!",
        "            Points   : Total (240.250) = Animal score (229.750) + Clean Kill (5) + "
        "Muzzleloader (3)",
        "            Weapon   : Rifle 30-06",
        "            Scope    : (none)",
        "            Distance : 87.46 meters",
        "      3. \"Lucky\" is a Winner! <- ERROR, NO TROPHY INFORMATION",
        dashes,
    };
    EXPECT_EQ(players, wanted);
}

// A wildlife observation runs the solo game type (as a single hunt does): its
// report names a single player game; a winner's trophy names the scope it was
// taken with (the trophy keeps it as its second name).
class GameEventListenerMatchTest : public ScreensTest {
protected:
    void SetUp() override {
        base.CopySampleTree();
        StartUi();
        StartMatch();
    }
    CRecordingMatchListener listener;
};

TEST_F(GameEventListenerMatchTest, AWildlifeReportIsASinglePlayerGameAndNamesTheScope) {
    ObservationRulesBlock rules;
    rules.SetText(kParamLocation, "Data\\World\\Levels\\Kansas\\Profile.txt");
    ASSERT_EQ(match->StartObservation(rules, &listener, nullptr), 1);
    CMatchMessage results;
    results.Type = CMatchMessage::kResults;
    results.ResultCode = 3;
    CMatchResultEntry winner;
    winner.Name = "Ranger";
    winner.IsWinner = 1;
    winner.Taken = 1;
    winner.Trophy = TrophyOf("Whitetail");
    winner.Trophy.weaponName = "BoltRifle2";
    winner.Trophy.secondName = "Rifle_Scope_3_9";
    results.Results = {winner};
    const std::vector<std::string> lines = CGameEventListener::ResultsReport(results);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[7], "   Game type : Single player");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "            Weapon   : BoltRifle2"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "            Scope    : Rifle_Scope_3_9"),
              lines.end());
    // Another game type is named by its name.
    match->GetMatchAgent()->GetParameters().parameters.SetValue(kParamGameType, 1);
    EXPECT_EQ(CGameEventListener::ResultsReport(results)[7], "   Game type : Most_Points");
}

// The vote carries the level as the match names it (the profile's path, or a
// name); the question shows the profile's display name, and a level the
// database lacks is "Undefined".
TEST_F(GameEventListenerMatchTest, AChangeOfLevelAsksForTheLevelByItsDisplayName) {
    struct Case {
        const char* carried;
        int season;
        const char* question;
    };
    const Case cases[] = {
        {"Data\\World\\Levels\\Kansas\\Profile.txt", 2,
         "Change the hunting area to Kansas (Post-rut)?"},
        {"Kansas", 1, "Change the hunting area to Kansas (Rut)?"},
        {"Nowhere", 0, "Change the hunting area to Undefined (Pre-rut)?"},
    };
    for (const Case& c : cases) {
        CVoteMessage vote;
        vote.Type = CVoteMessage::kChangeMap;
        vote.MapName = c.carried;
        vote.MapByte = c.season;
        EXPECT_EQ(CGameEventListener::VoteQuestion(vote), c.question) << c.carried;
    }
}

class GameEventListenerTest : public ScreensTest {
protected:
    void SetUp() override { StartUi(); }
    CGameEventListener listener;
};

// What a player's log holds of each event, and at which level ("@N@" normal,
// "@D@" debug): the connection's start and a player's entry into the game are
// debug lines, the message of the day only a box, and the dedicated server's
// lines ("*** Match ended: ...") debug lines beside the interface's own. The
// interface's "[ui]" trace is left out.
TEST_F(GameEventListenerTest, EachEventWritesItsLinesAtTheirLevels) {
    struct Case {
        const char* what;
        std::function<void()> event;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"connecting", [&] { listener.OnConnecting("10.0.0.1:23457"); },
         {"@D@*** Connecting to \"10.0.0.1:23457\"..."}},
        {"connected", [&] { listener.OnConnectionEstablished(); },
         {"@N@>>> Connection established."}},
        {"the message of the day", [&] { listener.OnMessageOfTheDay("Welcome to the camp"); }, {}},
        {"a player connecting", [&] { listener.OnPlayerConnecting("Ann"); },
         {"@N@Player Ann is connecting...", "@N@>>> Player \"Ann\" is connecting..."}},
        {"a player joined", [&] { listener.OnPlayerJoined("Ann"); },
         {"@D@*** Player \"Ann\" joined the match.", "@N@>>> Player \"Ann\" joined the match."}},
        {"a player entered the game", [&] { listener.OnPlayerEnteredGame("Ann"); },
         {"@D@>>> Player \"Ann\" has entered the game."}},
        {"a player left", [&] { listener.OnPlayerLeft("Ann"); },
         {"@D@*** Player \"Ann\" left the match.", "@N@>>> Player \"Ann\" disconnected."}},
        {"the match started", [&] { listener.OnMatchStarted(); }, {"@D@*** Match started..."}},
        {"the game started", [&] { listener.OnGameStarted(); }, {"@D@*** Game started..."}},
        {"knocked out", [&] { listener.OnKnockedOut("Ann", 2.6f); },
         {"@D@*** Player \"Ann\" knocked-out during 3s!"}},
        {"the end of the hunting area", [&] { listener.OnInGameError(5); },
         {"@D@*** You have reached the end of the hunting area."}},
        {"the game finished", [&] { listener.OnGameFinished(); }, {"@D@*** Game finished..."}},
        {"the match ended", [&] { listener.OnMatchEnded(ExitReason::kFinishedByUser); },
         {"@D@*** Match has ended. Reason: Finished by user.",
          "@D@*** Match ended: Finished by user."}},
    };
    uint64_t mark = m_engine->GetServices()->log->GetTextBuffer().LastSerial();
    for (const Case& c : cases) {
        c.event();
        std::vector<std::string> lines;
        for (const std::string& line : log_lines::Tagged(*m_engine->GetServices()->log, mark, &mark))
            if (line.rfind("@D@[ui] ", 0) != 0)
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << c.what;
    }
    // The message of the day was the text of its box.
    EXPECT_TRUE(std::any_of(ui->GetOverlays().begin(), ui->GetOverlays().end(), [](const auto& box) {
        auto* text = dynamic_cast<TextControl*>(box->FindControl(IDC_TEXT_QR_MESSAGE_TEXT, 1));
        return text && std::string(text->GetText()) == "Welcome to the camp";
    }));
}

TEST_F(GameEventListenerTest, PeerTextIsOnlyAnArgumentAndChatGoesToTheHistory) {
    listener.OnChatLine("Guest%n", "%s%d%n hello");
    EXPECT_EQ(LogCount("Guest%n: %s%d%n hello"), 1);
    ASSERT_EQ(ui->GetChatEntries().size(), 1u);
    EXPECT_EQ(ui->GetChatEntries()[0].second, "%s%d%n hello");
    listener.OnServerMessage("restart soon");
    EXPECT_EQ(LogCount("Server: restart soon"), 1);
    // The end of the match empties the history and saves the profiles.
    listener.OnMatchEnded(ExitReason::kFinishedByUser);
    EXPECT_TRUE(ui->GetChatEntries().empty());
    EXPECT_EQ(LogCount("*** Match ended: Finished by user."), 1);
    ASSERT_FALSE(shell.commands.empty());
    EXPECT_EQ(shell.commands.back().first, 5);
}

TEST_F(GameEventListenerTest, ConnectingShowsItsBoxUntilTheMatchStarts) {
    listener.OnConnecting("127.0.0.1:1");
    EXPECT_EQ(ui->IsConnecting(), 1);
    ASSERT_TRUE(ui->HasOverlayScreens());
    EXPECT_EQ(ui->GetOverlays().back()->GetId(), IDC_SCREEN_QR_MESSAGE_CONNECTING);
    Frame();
    EXPECT_TRUE(ui->HasOverlayScreens());
    // Keys read for the game are held back while a box is open.
    EXPECT_EQ(listener.IsKeyDown(0x11), 0);
    listener.OnMatchStarted();
    EXPECT_EQ(ui->IsConnecting(), 0);
    Frame();
    EXPECT_FALSE(ui->HasOverlayScreens());
}

// A client dropped after a damaged message joins again without pressing OK: the
// old match's box goes when the new match begins, whether it was on screen or
// still waiting for its delay, and a box of the player's own stays.
TEST_F(GameEventListenerTest, TheBoxOfAFinishedMatchClosesWhenTheNextBegins) {
    struct Case {
        const char* what;
        bool shownFirst;  // the end box on screen before the start, else queued
        bool connect;     // the start: a connection, else a match started here
    };
    const Case cases[] = {
        {"shown, connecting again", true, true},
        {"shown, a match started", true, false},
        {"queued, connecting again", false, true},
        {"queued, a match started", false, false},
    };
    auto shows = [&](const char* text) {
        for (const auto& overlay : ui->GetOverlays()) {
            auto* line =
                dynamic_cast<TextControl*>(overlay->FindControl(IDC_TEXT_QR_MESSAGE_TEXT, 1));
            if (line && std::string(line->GetText()) == text)
                return true;
        }
        return false;
    };
    const char* damaged = "The connection was closed after a damaged message.";
    for (const Case& c : cases) {
        ShowMessageBox("QR_MessageBox.sss", "A box of the player's own", nullptr, 0, 0.0f);
        listener.OnMatchEnded(ExitReason::kBadPacket);
        if (c.shownFirst) {
            ASSERT_TRUE(FramesUntil([&] { return shows(damaged); })) << c.what;
        }
        if (c.connect)
            listener.OnConnecting("127.0.0.1:1");
        else
            listener.OnMatchStarted();
        for (int i = 0; i < 50; ++i) Frame();  // a second, past the box's delay
        EXPECT_FALSE(shows(damaged)) << c.what;
        EXPECT_TRUE(ui->GetDelayedBoxes().empty()) << c.what;
        EXPECT_TRUE(shows("A box of the player's own")) << c.what;
        EXPECT_EQ(ui->GetOverlays().back()->GetId() == IDC_SCREEN_QR_MESSAGE_CONNECTING, c.connect)
            << c.what;
        listener.OnMatchStarted();  // the connecting box closes with the start
        while (ui->HasOverlayScreens()) {
            ui->GetOverlays().back()->Close();
            Frame();
        }
    }
}

TEST_F(GameEventListenerTest, AVoteIsLoggedAndKeptUntilItEnds) {
    CVoteMessage vote;
    vote.Type = CVoteMessage::kTimeLimit;
    vote.Value = 30;
    listener.OnVoteStarted("Hostess", vote);
    EXPECT_EQ(LogCount(">>> Hostess has called a vote:"), 1);
    EXPECT_EQ(LogCount("    Change the time limit to 30 minutes?"), 1);
    EXPECT_EQ(ui->GetVoteQuestion(), "Change the time limit to 30 minutes?");
    // A kick of an agent that is not a player (none here) leaves the question empty.
    vote.Type = CVoteMessage::kKick;
    listener.OnVoteStarted("Hostess", vote);
    EXPECT_EQ(ui->GetVoteQuestion(), "");
    listener.OnVoteEnded(1);
    EXPECT_EQ(LogCount(">>> Vote passed."), 1);
    EXPECT_EQ(LogCount("The vote passed."), 2);  // the old line and the chat line
    EXPECT_EQ(ui->GetVoteCaller(), "");
}

TEST_F(GameEventListenerTest, TheHostsSendingNoticeCountsDownAndHoldsTheMenuBack) {
    ui->RequestScreen(kScreenMainMenu);
    ASSERT_EQ(Frame(), 1);
    BaseControl* menu = ui->GetActiveScreen();
    auto text = [&] {
        auto* line =
            dynamic_cast<TextControl*>(menu->FindControl(IDC_TEXT_QR_MULTI_SENDING_INFO, 1));
        return line ? std::string(line->GetText()) : std::string("(none)");
    };
    EXPECT_EQ(listener.OnSendingInfo(4.0f), 1);
    ASSERT_NE(menu->FindControl(IDC_SCREEN_QR_MULTI_SENDING_INFO, 1), nullptr);
    EXPECT_EQ(ui->IsSendingInfoOpen(), 1);
    EXPECT_EQ(menu->GetDisableCount(), 1);
    EXPECT_EQ(text(), "Sending information to the hunters... 4");
    EXPECT_EQ(listener.OnSendingInfo(2.4f), 1);
    EXPECT_EQ(text(), "Sending information to the hunters... 2");
    EXPECT_EQ(listener.OnSendingInfo(0.0f), 1);
    EXPECT_EQ(ui->IsSendingInfoOpen(), 0);
    EXPECT_EQ(menu->GetDisableCount(), 0);
    Frame();
    EXPECT_EQ(menu->FindControl(IDC_SCREEN_QR_MULTI_SENDING_INFO, 1), nullptr);
    EXPECT_EQ(LogCount("*** Sending information to clients... (2s)"), 1);
}

// A language file whose texts carry conversions that do not match what the
// game fills in: nothing crashes, the texts are shown as they are.
class HostileLanguageTest : public GameEventListenerTest {
protected:
    void SetUp() override {
        StartUi();
        const char* hostile =
            "[Congratulations_s_!] %s%d%n\n"
            "[You_just_bagged_a_d_lb_s_s_s!] %n%n%n\n"
            "[The_antlers_score_f_points.] %s%d%n\n"
            "[Sending_info] %s%d%n\n"
            "[match_finished_reason_msg_box_End_of_day.] %s%d%n\n"
            "[Change_time-limit_to_d_minutes?] %s%d%n\n";
        base.WriteFile("Game/Data/Languages/English/Screens.txt", hostile);
        ReleaseLanguage();
        LoadLanguage(GetLanguageName());
    }
};

TEST_F(HostileLanguageTest, TextsWithWrongConversionsAreShownLiterally) {
    TrophyRecord buck = TrophyOf("Whitetail");
    buck.weight = 180.0f;
    buck.score = 150.0f;
    listener.OnTrophy(CObjectRef(), buck);
    EXPECT_EQ(LogCount("%s%d%n"), 2);  // the congratulation and the score line
    EXPECT_EQ(LogCount("%n%n%n"), 1);
    CVoteMessage vote;
    vote.Type = CVoteMessage::kTimeLimit;
    vote.Value = 30;
    listener.OnVoteStarted("Hostess", vote);
    EXPECT_EQ(ui->GetVoteQuestion(), "%s%d%n");
    // The match-finished box shows the text as it is.
    ui->OnMatchFinished(1);
    for (int i = 0; i < 40 && !ui->HasOverlayScreens(); ++i) Frame(0.02);
    ASSERT_TRUE(ui->HasOverlayScreens());
    auto* text = dynamic_cast<TextControl*>(
        ui->GetOverlays().back()->FindControl(IDC_TEXT_QR_MESSAGE_TEXT, 1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetText()), "%s%d%n");
    Frame();
}

}  // namespace
