// The main menu: the splash and the preload, the first page, a page that is not
// part of the program, the quit box and the quit.
#include <gtest/gtest.h>

#include "gui/ScreenIds.h"
#include "screens/ScreenHooks.h"
#include "screens/menu/MainMenuScreen.h"
#include "screens/menu/MenuPages.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

class MainMenuTest : public ScreensTest {
protected:
    void SetUp() override {
        StartUi();
        ui->RequestScreen(kScreenMainMenu);
        ASSERT_EQ(Frame(), 1);
        menu = ui->GetMainMenu();
        ASSERT_NE(menu, nullptr);
    }
    // Frames until the splash is gone and the menu takes input.
    void PassTheSplash() {
        ASSERT_TRUE(FramesUntil([&] {
            return ui->IsPreloaded() && !menu->FindControl(IDC_SCREEN_QR_SPLASH, 0);
        }));
    }

    CMainMenuScreen* menu = nullptr;
};

TEST_F(MainMenuTest, TheSplashShowsWhileTheInterfaceIsPreloaded) {
    EXPECT_NE(menu->FindControl(IDC_SCREEN_QR_SPLASH, 0), nullptr);
    EXPECT_FALSE(ui->IsPreloaded());
    PassTheSplash();
    for (int i = 0; i < UIManager::kInterfaceTextures; ++i)
        EXPECT_GE(ui->GetInterfaceTexture(i), 0) << i;
    EXPECT_EQ(LogCount("Preloading UIManager resource"), 0);
    // A menu built later shows no splash.
    ui->RequestScreen(kScreenBlank);
    Frame();
    ui->RequestScreen(kScreenMainMenu);
    Frame();
    EXPECT_EQ(ui->GetMainMenu()->FindControl(IDC_SCREEN_QR_SPLASH, 0), nullptr);
}

TEST_F(MainMenuTest, APageThatIsNotPartOfTheProgramIsRefusedPlainly) {
    PassTheSplash();
    // The blank page's fade-in chose the hunter page.
    ASSERT_TRUE(FramesUntil([&] { return menu->GetSubScreen() != nullptr; }));
    ASSERT_TRUE(FramesUntil([&] { return menu->GetCurrentIndex() == kPageHunter; }));
    EXPECT_EQ(menu->GetSubScreen()->GetId(), IDC_SCREEN_QR_HUNTER);
    // The playback list is not part of the program yet: its button is refused
    // with one plain line, and the menu stays as it is.
    menu->OnCommand(menu->FindControl(IDC_BUTTON_QR_PLAYBACK, 1));
    ASSERT_TRUE(FramesUntil([&] { return LogCount("QR_Playback.sss") > 0; }));
    EXPECT_EQ(LogCount("Could not create the screen based on the script "
                       "data\\interface\\screens\\English\\QR_Playback.sss."),
              1);
    EXPECT_EQ(menu->GetSubScreen(), nullptr);
    EXPECT_EQ(ui->GetActiveScreen(), menu);
    EXPECT_EQ(menu->GetJoinScreen(), nullptr);
}

TEST_F(MainMenuTest, TheMenuButtonsFollowTheGamePhase) {
    PassTheSplash();
    // Without a match (phase 0) every page button is on, the trophy room too.
    for (int id : {IDC_BUTTON_QR_HUNTER, IDC_BUTTON_QR_EQUIPMENT, IDC_BUTTON_QR_LOCATION,
                   IDC_BUTTON_QR_RULES, IDC_BUTTON_QR_JOIN, IDC_BUTTON_QR_HOST_GAME,
                   IDC_BUTTON_QR_PLAYBACK, IDC_BUTTON_QR_TROPHY_ROOM})
        EXPECT_TRUE(menu->FindControl(id, 1)->IsEnabled()) << id;
    EXPECT_EQ(menu->FindControl(IDC_BUTTON_QR_HUNT, 1)->Properties().GetText(kPropImageFile),
              "Data\\Interface\\2D\\Screens\\icon_hunt.tex");
}

TEST_F(MainMenuTest, EscapeOpensTheQuitBoxAndQuittingEndsTheProgram) {
    PassTheSplash();
    Key(screens_test::kVkEscape);
    Frame();
    BaseControl* box = menu->GetQuitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetId(), IDC_SCREEN_QR_MAIN_QUIT);
    // Escape again closes the box instead of opening a second one.
    Key(screens_test::kVkEscape);
    ASSERT_TRUE(FramesUntil([&] { return menu->GetQuitBox() == nullptr; }));
    Key(screens_test::kVkEscape);
    Frame();
    box = menu->GetQuitBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return box->GetFadeMode() == kFadeShown; }));
    Click(*box->FindControl(IDC_BUTTON_QR_COOP_EXIT, 1));
    // The menu fades out, then asks the engine to end the program (the quit
    // message the window pump hands the engine).
    ASSERT_TRUE(FramesUntil([&] {
        present_test::Pump();
        return m_engine->IsCloseRequested() != 0;
    }));
    EXPECT_EQ(menu->GetState(), CMainMenuScreen::kQuitting);
}

TEST(MenuPages, EveryIndexHasItsEntry) {
    for (int index = 0; index < kMenuPageCount; ++index) {
        const MenuPageEntry* entry = FindMenuPage(index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->index, index);
    }
    EXPECT_EQ(FindMenuPage(-1), nullptr);
    EXPECT_EQ(FindMenuPage(kMenuPageCount), nullptr);
    EXPECT_NE(FindMenuPage(kPageBlank)->make, nullptr);
}

}  // namespace
