// The join page in-process: the search in each mode, the rows the shell's pump
// hands over, the wait that runs out, joining with and without a password, the
// address box, and leaving the page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "gui/TextInput.h"
#include "screens/menu/JoinScreen.h"
#include "screens/menu/MainMenuScreen.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

// Command numbers the join page sends to the shell, as the pairs (number, argument) recorded in
// shell.commands. A search sends stop (12) and then start (11) with the mode's argument. Joining
// sends connect (13) with the address, followed by ", password" when a password was typed.
constexpr int kJoinTestSearchStart = 11, kJoinTestSearchStop = 12, kJoinTestConnect = 13;

// Each test opens the page through OpenJoin. Until then menu, join and list stay null.
class JoinScreenTest : public ScreensTest {
protected:
    // The mode and address go into the first profile before StartUi, so the page finds them when
    // it opens. The menu is moved to the join page only after preloading is done, the splash is
    // gone and the menu is idle.
    void OpenJoin(int mode, const std::string& address = "") {
        SetJoinMode(shell.profiles[0], mode);
        SetJoinAddress(shell.profiles[0], address);
        StartUi();
        ui->RequestScreen(kScreenMainMenu);
        ASSERT_EQ(Frame(), 1);
        menu = ui->GetMainMenu();
        ASSERT_TRUE(FramesUntil([&] {
            return ui->IsPreloaded() && !menu->FindControl(IDC_SCREEN_QR_SPLASH, 0) &&
                   menu->GetState() == CMainMenuScreen::kIdle;
        }));
        // Clears what the main menu sent, so the counts and back() checks in the tests see only
        // the join page's own commands.
        shell.commands.clear();
        menu->GoToScreen(kPageJoin);
        ASSERT_TRUE(FramesUntil([&] { return menu->GetCurrentIndex() == kPageJoin; }));
        // The sub-screen must be a CJoinScreen and the same object the menu reports as its join
        // screen.
        join = dynamic_cast<CJoinScreen*>(menu->GetSubScreen());
        ASSERT_NE(join, nullptr);
        ASSERT_EQ(menu->GetJoinScreen(), join);
        list = dynamic_cast<List*>(join->FindControl(IDC_LIST_QR_JOIN_SERVERS, 0));
        ASSERT_NE(list, nullptr);
        // Until the page's fade-in ends its controls take no clicks.
        ASSERT_TRUE(FramesUntil([&] { return join->GetFadeMode() == kFadeShown; }));
    }
    std::string Cell(int row, int column) const {
        const auto* text = dynamic_cast<const TextControl*>(list->GetLineControl(row, column));
        return text ? text->GetText() : "<none>";
    }
    // Unlike Cell, this dereferences the title control unchecked, so the page must have it as a
    // text control.
    std::string Title() const {
        return dynamic_cast<TextControl*>(join->FindControl(IDC_TEXTBOX_QR_JOIN_LIST_TITLE, 1))
            ->GetText();
    }
    static ServerRecord Server(const std::string& name, const std::string& version, int password,
                               int ping = 12) {
        ServerRecord r;
        r.address = "192.168.7." + std::to_string(name.size());
        r.hostName = name;
        r.version = version;
        r.mapName = "Kansas";
        r.gameType = "Most_Points";
        r.players = 2;
        r.maxPlayers = 8;
        r.ping = ping;
        r.password = password;
        return r;
    }
    // Each comparison adds 0 or 1, so this counts the recorded commands with that number.
    int CountCommands(int number) const {
        int n = 0;
        for (const auto& c : shell.commands) n += c.first == number;
        return n;
    }

    CMainMenuScreen* menu = nullptr;
    CJoinScreen* join = nullptr;
    List* list = nullptr;
};

TEST_F(JoinScreenTest, EachModeSearchesItsOwnWayAndShowsTheSearchingLine) {
    struct Case {
        int mode;
        std::string argument, title;
    };
    OpenJoin(CJoinScreen::kModeLan);
    SetJoinAddress(shell.profiles[0], "10.0.0.5");
    // LAN searches with an empty argument, internet with the service's name, and address mode with
    // the profile's address set just above.
    for (const Case& c : {Case{CJoinScreen::kModeLan, "", "Games on the local network"},
                          Case{CJoinScreen::kModeInternet, "Listwell", "Games on the internet"},
                          Case{CJoinScreen::kModeAddress, "10.0.0.5", "Games at 10.0.0.5"}}) {
        SCOPED_TRACE(c.mode);
        // The LAN case checks the search OpenJoin already started. Internet goes through its mode
        // button. Address mode sets the profile's mode and calls StartSearch directly.
        if (c.mode == CJoinScreen::kModeInternet) {
            join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_MODE_INTERNET, 1));
        } else if (c.mode == CJoinScreen::kModeAddress) {
            SetJoinMode(shell.profiles[0], c.mode);
            join->StartSearch();
        }
        EXPECT_EQ(GetJoinMode(shell.profiles[0]), c.mode);
        // SearchStop, then SearchStart with the mode's argument.
        ASSERT_GE(shell.commands.size(), 2u);
        // The stop must come immediately before the start, which is the last command.
        EXPECT_EQ(shell.commands[shell.commands.size() - 2].first, kJoinTestSearchStop);
        EXPECT_EQ(shell.commands.back(), std::make_pair(kJoinTestSearchStart, c.argument));
        EXPECT_EQ(Title(), c.title);
        EXPECT_TRUE(join->IsSearching());
        Frame();
        ASSERT_EQ(list->GetLineCount(), 1);
        EXPECT_EQ(Cell(0, 0), "Searching for games...");
        // The mode's button is the lit one; the service's mark shows in internet mode only.
        const int buttons[] = {IDC_BUTTON_QR_JOIN_MODE_LAN, IDC_BUTTON_QR_JOIN_MODE_INTERNET,
                               IDC_BUTTON_QR_JOIN_MODE_ADDRESS};
        // Comparing m with c.mode assumes the three modes are 0, 1 and 2 in the order of buttons.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(join->FindControl(buttons[m], 1)->Properties().GetBool(kPropDrawBackground),
                      m == c.mode ? 1 : 0);
        EXPECT_EQ(join->FindControl(IDC_IMAGE_QR_JOIN_LISTWELL_LOGO, 1)->IsVisible(),
                  c.mode == CJoinScreen::kModeInternet);
    }
}

TEST_F(JoinScreenTest, ASearchThatCannotStartSaysSoAndSearchingAgainSearches) {
    OpenJoin(CJoinScreen::kModeLan);
    // With commandAnswer 0 the shell's answer to the start command fails, and the page shows its
    // could-not-start line instead of searching.
    shell.commandAnswer = 0;  // the shell could not search (the log said why)
    join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_MODE_INTERNET, 1));
    EXPECT_EQ(shell.commands.back(), std::make_pair(kJoinTestSearchStart, std::string("Listwell")));
    EXPECT_FALSE(join->IsSearching());
    EXPECT_TRUE(join->IsNothingFound());
    Frame();
    ASSERT_EQ(list->GetLineCount(), 1);
    EXPECT_EQ(Cell(0, 0), "The search could not start.");
    // No wait runs: the line stays, and a search again that starts searches.
    Frame(11.0);
    Frame();
    EXPECT_EQ(Cell(0, 0), "The search could not start.");
    shell.commandAnswer = 1;
    join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_REFRESH, 1));
    Frame();
    EXPECT_TRUE(join->IsSearching());
    EXPECT_EQ(Cell(0, 0), "Searching for games...");
}

// Columns are name, map, game type ("Most_Points" shown as "Most points"), players/max, ping and
// password, with "-" for none and "Yes" for one. An unmeasured ping shows "---".
TEST_F(JoinScreenTest, RowsReplaceTheSearchingLineAndShowEveryColumn) {
    OpenJoin(CJoinScreen::kModeLan);
    join->AddServerRow(Server("Oak Ridge", "1.0", 0, 35));
    join->AddServerRow(Server("Other", "0.9", 1, -1));
    Frame();
    EXPECT_FALSE(join->IsSearching());
    ASSERT_EQ(list->GetLineCount(), 2);
    const std::vector<std::string> first = {"Oak Ridge", "Kansas", "Most points", "2/8", "35", "-"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(0, c), first[static_cast<size_t>(c)]) << c;
    EXPECT_EQ(Cell(1, 4), "---");  // ping not measured
    EXPECT_EQ(Cell(1, 5), "Yes");
    // A server of another version gets the other row look.
    CUiColor ok, other, same;
    join->FindControl(IDC_TEXT_QR_JOIN_LIST_BASE_ERROR, 1)
        ->Properties()
        .GetColor(kPropColor, &other);
    join->FindControl(IDC_TEXT_QR_JOIN_LIST_BASE_OK, 1)->Properties().GetColor(kPropColor, &ok);
    list->GetLineControl(1, 0)->Properties().GetColor(kPropColor, &same);
    EXPECT_EQ(same.r, other.r);
    EXPECT_NE(ok.r, other.r);
    // It can still be joined; without a password at once.
    list->SelectLine(0);
    join->JoinSelected(nullptr);
    EXPECT_EQ(shell.commands.back(), std::make_pair(kJoinTestConnect, std::string("192.168.7.9")));
}

TEST_F(JoinScreenTest, TheWaitRunsOutAfterTenSecondsAndALateRowStillComes) {
    OpenJoin(CJoinScreen::kModeLan);
    // After 9.5 seconds the page is still searching. Six more tenths bring it to 10.1 seconds,
    // past the ten-second wait.
    Frame(9.0);
    Frame(0.5);
    EXPECT_TRUE(join->IsSearching());
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    EXPECT_TRUE(join->IsNothingFound());
    ASSERT_EQ(list->GetLineCount(), 1);
    EXPECT_EQ(Cell(0, 0), "No games found.");
    // Joining is refused while a message line shows.
    const size_t before = shell.commands.size();
    join->JoinSelected(nullptr);
    EXPECT_EQ(shell.commands.size(), before);
    // A row arriving after the wait ran out replaces "No games found." as the only line.
    join->AddServerRow(Server("Late", "1.0", 0));
    Frame();
    EXPECT_FALSE(join->IsNothingFound());
    ASSERT_EQ(list->GetLineCount(), 1);
    EXPECT_EQ(Cell(0, 0), "Late");
}

TEST_F(JoinScreenTest, APasswordServerAsksForThePasswordAndEnterJoinsWithIt) {
    OpenJoin(CJoinScreen::kModeLan);
    join->AddServerRow(Server("Locked", "1.0", 1));
    Frame();
    list->SelectLine(0);
    // For a server with a password, the join button opens the password box instead of sending a
    // connect.
    join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_GAME, 1));
    Frame();
    BaseControl* box = join->FindControl(IDC_SCREEN_QR_JOIN_PASSWORD, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(CountCommands(kJoinTestConnect), 0);
    auto* input = dynamic_cast<TextInput*>(box->FindControl(IDC_TEXTINPUT_QR_JOIN_PASSWORD, 1));
    ASSERT_NE(input, nullptr);
    // The box takes as long a password as a host can set.
    EXPECT_EQ(input->GetMaxLength(), 32);
    EXPECT_TRUE(input->IsFocused());
    EXPECT_TRUE(menu->IsInactive());
    // Enter with an empty password does nothing.
    Key(screens_test::kVkEnter);
    Frame();
    EXPECT_NE(join->FindControl(IDC_SCREEN_QR_JOIN_PASSWORD, 0), nullptr);
    // Each character arrives as a kWmChar message posted to the focused input.
    for (char ch : std::string("pine tree")) Post(kWmChar, static_cast<uint64_t>(ch));
    Frame();
    Key(screens_test::kVkEnter);
    Frame();
    // The connect argument is the address, a comma and a space, then the password. Closing the box
    // makes the menu active again.
    EXPECT_EQ(shell.commands.back(),
              std::make_pair(kJoinTestConnect, std::string("192.168.7.6, pine tree")));
    EXPECT_EQ(join->FindControl(IDC_SCREEN_QR_JOIN_PASSWORD, 0), nullptr);
    EXPECT_FALSE(menu->IsInactive());
    // Escape closes the box without joining.
    join->JoinSelected(nullptr);
    Frame();
    ASSERT_NE(join->FindControl(IDC_SCREEN_QR_JOIN_PASSWORD, 0), nullptr);
    const size_t before = shell.commands.size();
    Key(screens_test::kVkEscape);
    Frame();
    EXPECT_EQ(join->FindControl(IDC_SCREEN_QR_JOIN_PASSWORD, 0), nullptr);
    EXPECT_EQ(shell.commands.size(), before);
    // Escape closes only the password box and opens no quit box on the main menu.
    EXPECT_EQ(menu->GetQuitBox(), nullptr);
}

TEST_F(JoinScreenTest, TheAddressBoxRemembersTheAddressAndSearchesThere) {
    // In address mode with no address stored, neither opening the page nor refresh starts a
    // search, and the list stays empty.
    OpenJoin(CJoinScreen::kModeAddress);
    // No address yet: nothing is searched, refresh neither.
    EXPECT_EQ(CountCommands(kJoinTestSearchStart), 0);
    join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_REFRESH, 1));
    EXPECT_EQ(CountCommands(kJoinTestSearchStart), 0);
    EXPECT_EQ(list->GetLineCount(), 0);
    join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_MODE_ADDRESS, 1));
    Frame();
    BaseControl* box = join->FindControl(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS, 0);
    ASSERT_NE(box, nullptr);
    auto* input =
        dynamic_cast<TextInput*>(box->FindControl(IDC_TEXTINPUT_QR_JOIN_TYPED_ADDRESS, 1));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetMaxLength(), 32);
    // The address with its port is 15 characters, within the 32 the box takes.
    for (char ch : std::string("127.0.0.1:23460")) Post(kWmChar, static_cast<uint64_t>(ch));
    Frame();
    Click(*box->FindControl(IDC_BUTTON_QR_JOIN_TYPED_OK, 1));
    Frame();
    EXPECT_EQ(join->FindControl(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS, 0), nullptr);
    // OK stores the address and mode in the profile and starts a search with that address as
    // argument.
    EXPECT_EQ(GetJoinAddress(shell.profiles[0]), "127.0.0.1:23460");
    EXPECT_EQ(GetJoinMode(shell.profiles[0]), CJoinScreen::kModeAddress);
    EXPECT_EQ(shell.commands.back(),
              std::make_pair(kJoinTestSearchStart, std::string("127.0.0.1:23460")));
    EXPECT_EQ(Title(), "Games at 127.0.0.1:23460");
    // The box opens again with the address remembered.
    join->OnCommand(join->FindControl(IDC_BUTTON_QR_JOIN_MODE_ADDRESS, 1));
    Frame();
    box = join->FindControl(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(
        dynamic_cast<TextControl*>(box->FindControl(IDC_TEXTINPUT_QR_JOIN_TYPED_ADDRESS, 1))
            ->GetText(),
        "127.0.0.1:23460");
    Key(screens_test::kVkEscape);
    Frame();
    EXPECT_EQ(join->FindControl(IDC_SCREEN_QR_JOIN_TYPED_ADDRESS, 0), nullptr);
}

TEST_F(JoinScreenTest, LeavingThePageStopsTheSearch) {
    OpenJoin(CJoinScreen::kModeLan);
    // Cleared so that exactly one stop, the one sent on leaving, is counted.
    shell.commands.clear();
    menu->GoToScreen(kPageSettingsAudio);
    ASSERT_TRUE(FramesUntil([&] { return menu->GetCurrentIndex() == kPageSettingsAudio; }));
    Frame();
    EXPECT_EQ(CountCommands(kJoinTestSearchStop), 1);
    // After leaving, the menu no longer has a join screen.
    EXPECT_EQ(menu->GetJoinScreen(), nullptr);
}

TEST_F(JoinScreenTest, AMatchThatIsBeingJoinedStartsNoSearch) {
    // With a match marked active before the page opens, no search starts and the list has no
    // lines.
    shell.matchActive = 1;
    OpenJoin(CJoinScreen::kModeLan);
    EXPECT_EQ(CountCommands(kJoinTestSearchStart), 0);
    EXPECT_EQ(list->GetLineCount(), 0);
}

}  // namespace
