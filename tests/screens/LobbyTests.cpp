// The lobby page on the real UI manager: the chat history placed as list lines
// (a long entry wrapped, a cleared history refilled), Enter sending the chat
// line, the waiting indicator stepping with the manager's clock, the online
// notice of the first lobby fading out, the end-of-game reason, and the results
// captions of a buck and a doe.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "agents/TrophyRecord.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "gui/TextInput.h"
#include "match/MatchMessage.h"
#include "screens/menu/MenuPages.h"
#include "screens/trophy/ChatInfoScreen.h"
#include "tests/screens/ScreensFixture.h"

namespace {

class LobbyTest : public screens_test::ScreensTest {
protected:
    void SetUp() override { StartUi(); }
    // The host's lobby page on the blank screen.
    CChatInfoScreen* OpenLobby(int page = kPageHostLobby) {
        std::unique_ptr<BaseControl> made = MakeMenuPage(*ui, page, 0);
        auto* lobby = dynamic_cast<CChatInfoScreen*>(made.get());
        if (lobby == nullptr)
            return nullptr;
        ui->GetActiveScreen()->AddChild(std::move(made), 1);  // as the main menu adds its page
        return lobby->Init() ? lobby : nullptr;
    }
    std::string Shown(BaseControl& root, int id) {
        auto* text = dynamic_cast<TextControl*>(root.FindControl(id, 1));
        return text ? text->GetText() : "(none)";
    }
    List& Chat(BaseControl& lobby) {
        return *static_cast<List*>(lobby.FindControl(IDC_LIST_QR_CHATINFO_CHAT, 1));
    }
};

}  // namespace

TEST(LobbyResults, TheCaptionsTellABuckFromADoe) {
    TrophyRecord t;
    t.speciesName = "Whitetail";
    t.gender = 0;
    t.weight = 127.6f;
    t.antlerType = 1;
    t.score = 131.5f;
    std::string caption, points;
    const struct {
        int gender, antlerType, recordFlag;
        const char* caption;
        const char* points;
    } cases[] = {
        {0, 1, 0, "128lb [antler_type_Non-Typical] Whitetail buck", "131.500 points"},
        {0, 0, 1, "128lb [antler_type_Typical] Whitetail buck", "131.500 points \"World Record\""},
        {0, 9, 0, "128lb [antler_type_General] Whitetail buck", "131.500 points"},  // unknown type
        {1, 4, 0, "128 lb, Whitetail doe!", ""},
        {2, 4, 0, "128 lb, Whitetail doe!", ""},
    };
    for (const auto& c : cases) {
        t.gender = c.gender;
        t.antlerType = c.antlerType;
        t.recordFlag = c.recordFlag;
        DescribeResultTrophy(t, &caption, &points);
        EXPECT_EQ(caption, c.caption) << c.gender << " " << c.antlerType;
        EXPECT_EQ(points, c.points);
    }
}

TEST_F(LobbyTest, TheChatHistoryIsPlacedAndEnterSendsTheLine) {
    ui->AddChatEntry("Ann", "hello");
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    Frame();
    Frame();
    ASSERT_EQ(Chat(*lobby).GetLineCount(), 1);
    auto* first = dynamic_cast<TextControl*>(Chat(*lobby).GetLineControl(0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetText(), "Ann: hello");
    // A long entry becomes several lines, all at once, the last one selected.
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "word ";
    ui->AddChatEntry("Bob", longText);
    Frame();
    EXPECT_GT(Chat(*lobby).GetLineCount(), 2);
    EXPECT_EQ(Chat(*lobby).GetSelectedLine(), Chat(*lobby).GetLineCount() - 1);
    // A cleared history empties the list and refills it.
    ui->ClearChatEntries();
    ui->AddChatEntry("Cy", "again");
    Frame();
    Frame();
    ASSERT_EQ(Chat(*lobby).GetLineCount(), 1);
    EXPECT_STREQ(dynamic_cast<TextControl*>(Chat(*lobby).GetLineControl(0, 0))->GetText(),
                 "Cy: again");
    // Enter on an empty line sends nothing; on a typed one it sends it as chat.
    auto* input = dynamic_cast<TextInput*>(lobby->FindControl(IDC_TEXTINPUT_QR_CHATINFO_CHAT, 1));
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsFocused());
    Key(screens_test::kVkEnter);
    Frame();
    EXPECT_TRUE(shell.commands.empty());
    for (char c : std::string("hi all")) Post(kWmChar, static_cast<uint64_t>(c));
    Key(screens_test::kVkEnter);
    Frame();
    ASSERT_EQ(shell.commands.size(), 1u);
    EXPECT_EQ(shell.commands[0], std::make_pair(1, std::string("hi all")));
    EXPECT_STREQ(input->GetText(), "");
    EXPECT_TRUE(input->IsFocused());
}

TEST_F(LobbyTest, TheWaitingTextStepsAndTheNoticeShowsInTheFirstLobbyOnly) {
    ui->SetConnecting(1);  // waiting for the server
    CChatInfoScreen* lobby = OpenLobby(kPageClientLobby);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_WAITING), "Waiting for the server");
    std::vector<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        Frame(0.02);
        const std::string text = Shown(*lobby, IDC_TEXT_QR_CHATINFO_WAITING);
        if (seen.empty() || seen.back() != text)
            seen.push_back(text);
    }
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[1], "Waiting for the server .");
    EXPECT_EQ(seen[2], "Waiting for the server . .");
    EXPECT_EQ(seen[3], "Waiting for the server . . .");
    EXPECT_EQ(seen[4], "Waiting for the server");
    ui->SetConnecting(0);
    Frame();
    EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_WAITING), "Server ready");
}

TEST_F(LobbyTest, TheOnlineNoticeFadesDuringItsFourthSecond) {
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    BaseControl* notice = lobby->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1);
    ASSERT_NE(notice, nullptr);
    for (int i = 0; i < 149; ++i) Frame(0.02);  // 2.98 s
    EXPECT_EQ(notice->GetAlpha(), 1.0f);
    for (int i = 0; i < 26; ++i) Frame(0.02);  // 3.5 s
    EXPECT_GT(notice->GetAlpha(), 0.4f);
    EXPECT_LT(notice->GetAlpha(), 0.6f);
    for (int i = 0; i < 30; ++i) Frame(0.02);
    EXPECT_EQ(lobby->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1), nullptr);
    // A second lobby of the run shows none.
    CChatInfoScreen* again = OpenLobby();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FindControl(IDC_SCREEN_QR_ESRB_ONLINE_NOTICE, 1), nullptr);
}

TEST_F(LobbyTest, TheEndReasonShowsForAFinishedHuntOnly) {
    const struct {
        int code;
        bool shown;
        const char* text;
    } cases[] = {{1, true, "The hunt has a winner!"},
                 {0, true, "The time limit was reached."},
                 {4, false, ""},
                 {-1, false, ""}};
    for (const auto& c : cases) {
        if (c.code >= 0)
            ui->SetGameResults(c.code, {});
        else
            ui->ClearGameResults();
        CChatInfoScreen* lobby = OpenLobby();
        ASSERT_NE(lobby, nullptr);
        BaseControl* reason = lobby->FindControl(IDC_TEXT_QR_CHATINFO_END_REASON, 1);
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->IsVisible(), c.shown) << c.code;
        if (c.shown) {
            EXPECT_EQ(Shown(*lobby, IDC_TEXT_QR_CHATINFO_END_REASON), c.text);
        }
        // Without a match the score table stays empty.
        EXPECT_EQ(
            static_cast<List*>(lobby->FindControl(IDC_LIST_QR_CHATINFO_SCORES, 1))->GetLineCount(),
            0);
        lobby->Close();
        Frame();
    }
}

TEST_F(LobbyTest, TheButtonsEndTheGameOrTheMatch) {
    CChatInfoScreen* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    lobby->OnCommand(lobby->FindControl(IDC_BUTTON_QR_HOST_LOBBY_FINISH, 1));
    lobby->OnCommand(lobby->FindControl(IDC_BUTTON_QR_JOIN_LOBBY_LEAVE, 1));
    ASSERT_EQ(shell.commands.size(), 3u);
    EXPECT_EQ(shell.commands[0].first, 16);
    EXPECT_EQ(shell.commands[1].first, 14);
    EXPECT_EQ(shell.commands[2].first, 14);
}
