// The UI manager: the top-level switch, the delayed and stacked message boxes,
// the input while a box is open, the loading bars, and the game phase table.
#include <gtest/gtest.h>

#include <cstdio>

#include "gui/ScreenIds.h"
#include "gui/TextControl.h"
#include "screens/GamePhase.h"
#include "screens/MessageBox.h"
#include "screens/menu/MainMenuScreen.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

// Each row gives the five inputs and the expected phase. The second check ties IsInGamePhase to
// the phase value: it must be true for 9 and above and false below. Rows with run modes 2, 6 and 7
// all expect 0, whatever their flags.
TEST(GamePhase, FromRunModeAgentsGameAndMenu) {
    struct Case {
        int runMode;
        bool agent, started, matchAgent, menu;
        int phase;
    } cases[] = {
        {0, false, false, false, true, 4},   {0, true, true, true, false, 11},
        {1, false, true, true, false, 3},    {1, true, true, true, true, 6},
        {1, true, true, true, false, 10},    {3, true, true, true, true, 5},
        {3, true, true, true, false, 9},     {3, false, true, true, false, 2},
        {3, false, false, true, false, 1},   {3, false, false, false, false, 0},
        {4, false, true, true, true, 8},     {4, false, true, true, false, 13},
        {5, false, true, true, true, 7},     {5, false, true, true, false, 12},
        {2, true, true, true, false, 0},     {6, false, false, false, true, 0},
        {7, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        GamePhaseInput in;
        in.runMode = c.runMode;
        in.hasAgent = c.agent;
        in.gameStarted = c.started;
        in.hasMatchAgent = c.matchAgent;
        in.menuMode = c.menu;
        EXPECT_EQ(ComputeGamePhase(in), c.phase) << "run mode " << c.runMode;
        EXPECT_EQ(IsInGamePhase(ComputeGamePhase(in)), c.phase >= 9);
    }
}

// Fixture that starts the UI before each test. Both helpers read the last entry of the overlay
// list, which these tests treat as the box on top.
class UIManagerTest : public ScreensTest {
protected:
    void SetUp() override { StartUi(); }

    // Returns -1 when no overlay is open, so a comparison with a screen id fails instead of
    // reading an empty list.
    int OverlayIdOnTop() const {
        return ui->GetOverlays().empty() ? -1 : ui->GetOverlays().back()->GetId();
    }
    // Returns an empty string when the id is not found or the control is not a TextControl, so a
    // wrong id shows up as a text mismatch.
    std::string BoxText(int id) const {
        auto* text = dynamic_cast<TextControl*>(ui->GetOverlays().back()->FindControl(id, 1));
        return text ? text->GetText() : "";
    }
};

// Both requests let the frame report 1. The same screen object stays active and the open line is
// logged only once, so asking for the screen already up does not rebuild it.
TEST_F(UIManagerTest, RequestingTheKindUpAlreadyChangesNothing) {
    ui->RequestScreen(kScreenMainMenu);
    ASSERT_EQ(Frame(), 1);
    BaseControl* menu = ui->GetActiveScreen();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetId(), IDC_SCREEN_QR_MAIN);
    EXPECT_EQ(ui->GetScreenKind(), kScreenMainMenu);
    EXPECT_EQ(ui->IsWorldShown(), 0);
    EXPECT_EQ(shell.music, "Media\\Main.wav");
    ui->RequestScreen(kScreenMainMenu);
    ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(ui->GetActiveScreen(), menu);
    EXPECT_EQ(LogCount("[ui] opened screen \"IDC_SCREEN_QR_MAIN\""), 1);
}

// The frame reports 0 here, where a successful switch reports 1, and the build error is logged
// once.
TEST_F(UIManagerTest, AScreenThatCannotBeBuiltFailsTheUpdate) {
    // Without its script the trophy room does not build: its switch fails and
    // stays asked.
    std::remove(base.HostPath("Game/Data/Interface/Screens/English/QR_TrophyRoom.sss").c_str());
    ui->RequestScreen(kScreenTrophyRoom);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(ui->GetRequestedScreen(), kScreenTrophyRoom);
    EXPECT_EQ(LogCount("Could not create the screen based on the script"), 1);
}

// Twenty-four steps of 0.02 s sum to 0.48 s, still under the 0.5 s delay. The box is only required
// to be up after two more steps, at 0.52 s, so the frame that lands near 0.50 s is left unchecked
// against float rounding.
TEST_F(UIManagerTest, DelayedBoxesAppearWhenTheirDelayHasRunOut) {
    ShowMessageBox("QR_MessageBox.sss", "first", "title", 0, 0.5f);
    EXPECT_FALSE(ui->HasOverlayScreens());
    for (int i = 0; i < 24; ++i) Frame(0.02);  // 0.48 s summed
    EXPECT_FALSE(ui->HasOverlayScreens());
    Frame(0.02);
    Frame(0.02);
    ASSERT_TRUE(ui->HasOverlayScreens());
    EXPECT_EQ(OverlayIdOnTop(), IDC_SCREEN_QR_MSGBOX);
    EXPECT_EQ(BoxText(IDC_TEXT_QR_MESSAGE_TEXT), "first");
    EXPECT_EQ(BoxText(IDC_TEXT_QR_MESSAGE_TITLE), "title");
}

// Boxes with a zero delay are open at once, without a frame, so both are stacked before any input.
// After one Enter and one frame, the lower box's text is still there, which shows only the top box
// closed. Each close writes one log line.
TEST_F(UIManagerTest, StackedBoxesTakeTheInputTopFirst) {
    ShowMessageBox("QR_MessageBox.sss", "under", nullptr, 0, 0.0f);
    ShowMessageBox("QR_HuntWarning.sss", "over", nullptr, 0, 0.0f);
    ASSERT_EQ(ui->GetOverlays().size(), 2u);
    // Enter presses the OK button of the box on top only.
    Key(screens_test::kVkEnter);
    Frame();
    ASSERT_EQ(ui->GetOverlays().size(), 1u);
    EXPECT_EQ(BoxText(IDC_TEXT_QR_MESSAGE_TEXT), "under");
    Key(screens_test::kVkEnter);
    Frame();
    EXPECT_FALSE(ui->HasOverlayScreens());
    EXPECT_EQ(LogCount("[ui] closed message box"), 2);
}

// For each of these scripts, Escape alone must close the box, and the shell must receive no
// command.
TEST_F(UIManagerTest, EscapeClosesEveryBoxAButtonCloses) {
    for (const char* script : {"QR_MsgBoxDownload.sss", "QR_MessageBox.sss",
                               "QR_NotAllowedItem.sss", "QR_PlayerWithoutWeapon.sss"}) {
        ShowMessageBox(script, nullptr, nullptr, 0, 0.0f);
        ASSERT_TRUE(ui->HasOverlayScreens()) << script;
        Key(screens_test::kVkEscape);
        Frame();
        EXPECT_FALSE(ui->HasOverlayScreens()) << script;
        EXPECT_EQ(shell.commands.size(), 0u) << script;  // closed, nothing else done
    }
}

// Shift is pressed before the box opens and released while it is open. The key-up still has to
// clear the shift state, or shift would stay held after the box closes.
TEST_F(UIManagerTest, ShiftReleasedWhileABoxIsOpenDoesNotStayHeld) {
    KeyDown(screens_test::kVkShift);
    Frame();
    EXPECT_EQ(ui->IsShiftDown(), 1);
    ShowMessageBox("QR_MessageBox.sss", "box", nullptr, 0, 0.0f);
    KeyUp(screens_test::kVkShift);
    Frame();
    EXPECT_EQ(ui->IsShiftDown(), 0);
}

// A fourth argument of 1 opens the box immediately, and it counts as an overlay.
TEST_F(UIManagerTest, AnImmediateBoxLivesOneUpdate) {
    ShowMessageBox("QR_NoTitleNoButtonMsgBox.sss", "wait", nullptr, 1, 0.0f);
    EXPECT_TRUE(ui->HasOverlayScreens());
    // It only shows the program is busy: it takes no input.
    EXPECT_FALSE(ui->HasInputTakingOverlay());
    Frame();
    EXPECT_FALSE(ui->HasOverlayScreens());
    // Under a box opened while the work went on (the connection's own box), it
    // still goes at the next update, before the frame's keys, which reach the box
    // on top.
    ShowMessageBox("QR_NoTitleNoButtonMsgBox.sss", "wait", nullptr, 1, 0.0f);
    // One Enter and one frame clear both boxes: the busy box goes at the update, and the Enter
    // closes the box over it.
    ShowMessageBox("QR_MessageBox.sss", "over", nullptr, 0, 0.0f);
    EXPECT_TRUE(ui->HasInputTakingOverlay());
    Key(screens_test::kVkEnter);
    Frame();
    EXPECT_FALSE(ui->HasOverlayScreens());
}

// A box whose script cannot be loaded leaves the overlay list empty and logs the error exactly
// once.
TEST_F(UIManagerTest, AMissingBoxScriptIsLoggedAndNotShown) {
    ShowMessageBox("QR_NoSuchBox.sss", "x", nullptr, 0, 0.0f);
    EXPECT_FALSE(ui->HasOverlayScreens());
    EXPECT_EQ(LogCount("Error loading message box script \"QR_NoSuchBox.sss\"."), 1);
}

// With progress 0.5 in phase 0, the phase bar is half its frame. The total bar is a quarter of its
// frame, half of the first of two phases.
TEST_F(UIManagerTest, LoadingBarsStayInsideTheirFrames) {
    ui->RequestScreen(kScreenMainMenu);
    ASSERT_EQ(Frame(), 1);
    BaseControl* screen = ui->GetActiveScreen();
    // The lambda captures screen by reference, so reassigning screen below redirects every later
    // width call.
    auto width = [&](int id) {
        const UiRectF r = screen->FindControl(id, 1)->GetRect();
        return r.right - r.left;
    };
    ui->SetLoadingProgress(0.5f, "half");
    ASSERT_NE(ui->GetLoadingScreen(), nullptr);
    EXPECT_EQ(ui->GetLoadingPhase(), 0);
    const float phaseFrame = width(IDC_RECT_QR_LOAD_PHASE_FRAME);
    const float totalFrame = width(IDC_RECT_QR_LOAD_TOTAL_FRAME);
    EXPECT_NEAR(width(IDC_RECT_QR_LOAD_PHASE_BAR), phaseFrame * 0.5f, 1e-5);
    EXPECT_NEAR(width(IDC_RECT_QR_LOAD_TOTAL_BAR), totalFrame * 0.25f, 1e-5);
    // More phases than two, and a fraction beyond 1: both bars end at their frame.
    ui->ShowLoadingScreen();
    ui->ShowLoadingScreen();
    ui->SetLoadingProgress(7.0f, "over");
    screen = ui->GetActiveScreen();
    EXPECT_EQ(ui->GetLoadingPhase(), 2);
    EXPECT_NEAR(width(IDC_RECT_QR_LOAD_PHASE_BAR), phaseFrame, 1e-5);
    EXPECT_NEAR(width(IDC_RECT_QR_LOAD_TOTAL_BAR), totalFrame, 1e-5);
    ui->HideLoadingScreen();
    // Hiding the loading screen clears the pointer that GetLoadingScreen returns.
    EXPECT_EQ(ui->GetLoadingScreen(), nullptr);
}

// With connecting set and the connecting box on top, showing the loading screen must also remove
// that box, leaving no overlay at all.
TEST_F(UIManagerTest, ShowingTheLoadingScreenRemovesTheConnectingBox) {
    ui->SetConnecting(1);
    ShowMessageBox("QR_ConnectingToServer.sss", "connecting", nullptr, 0, 0.0f);
    ASSERT_EQ(OverlayIdOnTop(), IDC_SCREEN_QR_MESSAGE_CONNECTING);
    ui->ShowLoadingScreen();
    EXPECT_FALSE(ui->HasOverlayScreens());
}

// Reason 1 queues one box with this text and title and a 0.5 s delay. Reasons 0, 17 and 19 queue
// nothing, but the last reason is still recorded.
TEST_F(UIManagerTest, TheMatchFinishedBoxFollowsTheReason) {
    ui->OnMatchFinished(1);
    ASSERT_EQ(ui->GetDelayedBoxes().size(), 1u);
    EXPECT_EQ(ui->GetDelayedBoxes()[0].first, "The hunting day is over.");
    EXPECT_EQ(ui->GetDelayedBoxes()[0].second, "Match finished");
    EXPECT_FLOAT_EQ(ui->GetDelayedBoxes()[0].delay, 0.5f);
    ui->ClearPending();
    for (int reason : {0, 17, 19}) ui->OnMatchFinished(reason);
    EXPECT_TRUE(ui->GetDelayedBoxes().empty());
    EXPECT_EQ(ui->GetLastMatchEndReason(), 19);
}

// The dialog is built from its script, and the raw pointer is kept before the unique pointer is
// moved into the screen, so its state can still be checked after closing. Disabling the screen
// once stands for the dialog taking the input.
TEST_F(UIManagerTest, ADialogOfTheScreenClosesOnceAndGivesTheInputBack) {
    ui->RequestScreen(kScreenMainMenu);
    ASSERT_EQ(Frame(), 1);
    BaseControl* screen = ui->GetActiveScreen();
    auto dialog = std::make_unique<BaseControl>(ui.get(), 0);
    ASSERT_TRUE(dialog->BuildScreen(GetScreenScriptPath("QR_MultiSendingInfo.sss")));
    BaseControl* shown = dialog.get();
    screen->AddChild(std::move(dialog), 1);
    screen->Disable();
    // The first close returns 1, marks the dialog closed and brings the disable count back to 0. A
    // second close returns 0 even though the child stays in the tree until the next frame removes
    // it.
    EXPECT_EQ(ui->CloseScreenDialog(IDC_SCREEN_QR_MULTI_SENDING_INFO), 1);
    EXPECT_TRUE(shown->IsClosed());
    EXPECT_EQ(screen->GetDisableCount(), 0);
    EXPECT_EQ(ui->CloseScreenDialog(IDC_SCREEN_QR_MULTI_SENDING_INFO), 0);
    Frame();
    EXPECT_EQ(screen->FindControl(IDC_SCREEN_QR_MULTI_SENDING_INFO, 1), nullptr);
    // An id with no matching dialog on the screen returns 0.
    EXPECT_EQ(ui->CloseScreenDialog(IDC_SCREEN_QR_INGAME_START_POINT), 0);
    // A dialog that left the screen enabled does not leave it more enabled.
    auto second = std::make_unique<BaseControl>(ui.get(), 0);
    ASSERT_TRUE(second->BuildScreen(GetScreenScriptPath("QR_MultiSendingInfo.sss")));
    screen->AddChild(std::move(second), 1);
    // This dialog never disabled the screen, so closing it must keep the count at 0 rather than
    // pushing it below.
    EXPECT_EQ(ui->CloseScreenDialog(IDC_SCREEN_QR_MULTI_SENDING_INFO), 1);
    EXPECT_EQ(screen->GetDisableCount(), 0);
}

}  // namespace
