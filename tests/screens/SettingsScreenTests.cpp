// The settings pages in-process: the rows built from the tables, the live
// settings, the apply question and its answers (from the menu, the UI manager's
// switch and the game menu), the presets, and the key-binding cells.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "common/MachineSettings.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/List.h"
#include "gui/ScreenIds.h"
#include "gui/Slider.h"
#include "gui/Text.h"
#include "profile/PlayerProfile.h"
#include "screens/menu/KeyBindControl.h"
#include "screens/menu/MainMenuScreen.h"
#include "screens/menu/SettingsScreen.h"
#include "support/TextFit.h"
#include "tests/screens/ScreensFixture.h"

using screens_test::ScreensTest;

namespace {

// Opens the main menu and one of its settings pages, then reads both the page's working copy and
// the shell's settings in use.
class SettingsScreenTest : public ScreensTest {
protected:
    void OpenPage(int index, int width = 640, int height = 480, const char* language = "English") {
        // The Medium preset is set before the UI starts, so every test begins from the same values
        // in use.
        shell.settings.SetPreset(PresetMedium, 1);
        StartUi(width, height, language);
        ui->RequestScreen(kScreenMainMenu);
        ASSERT_EQ(Frame(), 1);
        menu = ui->GetMainMenu();
        // Pages are only switched once preloading is done, the splash is gone and the menu is
        // idle, otherwise GoToScreen may be taken while the menu is still busy.
        ASSERT_TRUE(FramesUntil([&] {
            return ui->IsPreloaded() && !menu->FindControl(IDC_SCREEN_QR_SPLASH, 0) &&
                   menu->GetState() == CMainMenuScreen::kIdle;
        }));
        GoTo(index);
    }
    // Waits on the index, the idle state and the fully faded-in sub-screen. `page` is only valid
    // after this, and it is null when the sub-screen is not a settings page.
    void GoTo(int index) {
        menu->GoToScreen(index);
        ASSERT_TRUE(FramesUntil([&] {
            return menu->GetCurrentIndex() == index && menu->GetState() == CMainMenuScreen::kIdle &&
                   menu->GetSubScreen() && menu->GetSubScreen()->GetFadeMode() == kFadeShown;
        }));
        page = dynamic_cast<CSettingsScreen*>(menu->GetSubScreen());
        ASSERT_NE(page, nullptr);
    }
    // The dynamic_cast answers null when the row's control is of another kind, so a null here also
    // catches a row built with the wrong control.
    List* Choice(int setting) const { return dynamic_cast<List*>(page->FindRowControl(setting)); }
    Slider* SliderOf(int setting) const {
        return dynamic_cast<Slider*>(page->FindRowControl(setting));
    }
    // Sends the button's command straight to the page, as a click would, then runs one frame so
    // its effects appear.
    void Press(int id) {
        BaseControl* button = page->FindControl(id, 1);
        ASSERT_NE(button, nullptr) << id;
        page->OnCommand(button);
        Frame();
    }
    // Reads the settings in use held by the shell, not the page's working copy. Comparing the two
    // shows whether a change has been applied.
    int32_t Value(int index) const { return shell.settings.GetValues()[index]; }

    CMainMenuScreen* menu = nullptr;
    CSettingsScreen* page = nullptr;
};

// The page probes the display with these arguments too, so its mode list has the same size as
// `modes`.
TEST_F(SettingsScreenTest, TheVideoPageBuildsItsRowsFromTheTablesAndTheDisplayModes) {
    OpenPage(kPageSettingsVideo);
    EXPECT_FALSE(page->IsControlsPage());
    EXPECT_EQ(page->GetCategory(), SettingsCategoryVideo);
    std::vector<DisplayMode> modes;
    ASSERT_TRUE(ProbeVideoModes(nullptr, &modes, 0, 60, 1.2f, 1.4f));
    EXPECT_EQ(page->GetDisplayModes().size(), modes.size());
    auto* mode = dynamic_cast<List*>(page->FindRowControl(SettingVideoHRes));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetLineCount(), static_cast<int>(modes.size()));
    // The selected mode line indexes `modes`, and settings 0 and 1 hold the width and height in
    // use.
    const DisplayMode& shown = modes[static_cast<size_t>(mode->GetSelectedLine())];
    EXPECT_EQ(std::make_pair(shown.width, shown.height), std::make_pair(Value(0), Value(1)));
    ASSERT_NE(Choice(SettingTextureDetail), nullptr);
    EXPECT_EQ(Choice(SettingTextureDetail)->GetLineCount(), 4);
    EXPECT_EQ(Choice(SettingTextureDetail)->GetSelectedLine(), Value(SettingTextureDetail));
    EXPECT_EQ(Choice(SettingTextureBits)->GetSelectedLine(),
              Value(SettingTextureBits) == 32 ? 1 : 0);
    EXPECT_NE(dynamic_cast<CheckBox*>(page->FindRowControl(SettingFSAA)), nullptr);
    EXPECT_NE(SliderOf(SettingGamma), nullptr);
    EXPECT_NE(Choice(SettingDistanceUnit), nullptr);
    // A sound setting has no row on the video page.
    EXPECT_EQ(page->FindRowControl(SettingMasterVol), nullptr);  // a sound setting
    // Twelve rows fill the first list, the other eleven the second.
    auto* first = dynamic_cast<List*>(page->FindControl(IDC_LIST_QR_SETTINGS_VALUES1, 1));
    auto* second = dynamic_cast<List*>(page->FindControl(IDC_LIST_QR_SETTINGS_VALUES2, 1));
    // The page's video settings are split 12 and 11 over the two value lists.
    EXPECT_EQ(first->GetLineCount(), 12);
    EXPECT_EQ(second->GetLineCount(), 11);
}

// Selecting a line changes only the working copy. Leaving with that change pending raises the
// apply question and holds the destination until it is answered.
TEST_F(SettingsScreenTest, LeavingAfterATextureChangeAsksOnceAndApplyingGoesOn) {
    OpenPage(kPageSettingsVideo);
    const int before = Value(SettingTextureDetail);
    Choice(SettingTextureDetail)->SelectLine(3);
    Frame();
    EXPECT_EQ(page->GetWorkingSettings()[SettingTextureDetail], 3);
    EXPECT_EQ(Value(SettingTextureDetail), before);  // not in use until applied
    // The credits button does not switch pages while a change is pending. It opens the question,
    // stores kPageCredits as the continuation and makes the menu inactive.
    menu->OnCommand(menu->FindControl(IDC_BUTTON_QR_CREDITS, 1));
    Frame();
    ASSERT_NE(page->GetQuestionBox(), nullptr);
    EXPECT_EQ(page->GetPendingContinuation(), kPageCredits);
    EXPECT_EQ(menu->GetCurrentIndex(), kPageSettingsVideo);
    EXPECT_TRUE(menu->IsInactive());
    // A second leave request is refused without a second box.
    menu->GoToScreen(kPageSettingsAudio);
    Frame();
    int boxes = 0;
    for (int i = 0; i < page->GetChildCount(); ++i)
        boxes += page->GetChild(i)->GetId() == IDC_SCREEN_QR_SETTINGS_APPLY &&
                 !page->GetChild(i)->IsClosed();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(page->GetPendingContinuation(), kPageCredits);
    // Apply and go on: applied once, kept, and the continuation runs once.
    Click(*page->GetQuestionBox()->FindControl(IDC_BUTTON_QR_SETTINGS_ASK_USE_GO, 1));
    ASSERT_TRUE(FramesUntil([&] { return shell.applyCalls > 0; }));
    EXPECT_EQ(shell.applyCalls, 1);
    EXPECT_EQ(Value(SettingTextureDetail), 3);
    EXPECT_EQ(page->GetPendingContinuation(), -1);
    // The continuation opens the credits page.
    ASSERT_TRUE(FramesUntil([&] { return menu->GetCurrentIndex() == kPageCredits; }));
    EXPECT_FALSE(menu->IsInactive());
}

// With applyAnswer 0 the shell refuses the apply. The setting in use keeps its old value, the
// error box opens, the question and its continuation are dropped, and the menu stays on this page
// even after 20 frames.
TEST_F(SettingsScreenTest, AFailingApplyStaysOnThePageAndAsksAgainNextTime) {
    OpenPage(kPageSettingsVideo);
    shell.applyAnswer = 0;
    const int before = Value(SettingShadowsQuality);
    // Picks a line different from the current one, so there is always a change to ask about.
    Choice(SettingShadowsQuality)->SelectLine(before == 0 ? 2 : 0);
    Frame();
    menu->GoToScreen(kPageSettingsAudio);
    Frame();
    ASSERT_NE(page->GetQuestionBox(), nullptr);
    Press(IDC_BUTTON_QR_SETTINGS_ASK_USE_GO);
    Frame();
    EXPECT_EQ(shell.applyCalls, 1);
    EXPECT_EQ(Value(SettingShadowsQuality), before);
    ASSERT_TRUE(ui->HasOverlayScreens());  // the error box
    EXPECT_EQ(page->GetQuestionBox(), nullptr);
    EXPECT_EQ(page->GetPendingContinuation(), -1);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(menu->GetCurrentIndex(), kPageSettingsVideo);
    EXPECT_EQ(menu->GetSubScreen(), page);
    EXPECT_FALSE(menu->IsInactive());
    // The change is still not applied: leaving asks again.
    ui->RemoveOverlays(IDC_SCREEN_QR_MSGBOX);
    menu->GoToScreen(kPageSettingsAudio);
    Frame();
    EXPECT_NE(page->GetQuestionBox(), nullptr);
}

// ASK_EDIT closes the question and keeps the change in the working copy. DISCARD goes on to the
// held page without calling ApplySettings and leaves the setting in use as it was.
TEST_F(SettingsScreenTest, DiscardGoesOnWithoutApplyingAndStayKeepsTheChange) {
    OpenPage(kPageSettingsVideo);
    const int before = Value(SettingTerrainDetail);
    Choice(SettingTerrainDetail)->SelectLine(before == 3 ? 0 : 3);
    Frame();
    menu->GoToScreen(kPageSettingsAudio);
    Frame();
    Press(IDC_BUTTON_QR_SETTINGS_ASK_EDIT);
    EXPECT_EQ(page->GetQuestionBox(), nullptr);
    EXPECT_EQ(page->GetPendingContinuation(), -1);
    EXPECT_NE(page->GetWorkingSettings()[SettingTerrainDetail], before);
    menu->GoToScreen(kPageSettingsAudio);
    Frame();
    Press(IDC_BUTTON_QR_SETTINGS_ASK_DISCARD);
    ASSERT_TRUE(FramesUntil([&] { return menu->GetCurrentIndex() == kPageSettingsAudio; }));
    EXPECT_EQ(shell.applyCalls, 0);
    EXPECT_EQ(Value(SettingTerrainDetail), before);
}

// Escape reaches the page before the menu's quit box, and the question is opened with
// kContinueQuitBox as its continuation.
TEST_F(SettingsScreenTest, EscapeAsksBeforeQuittingAndAgainAnswersStay) {
    OpenPage(kPageSettingsVideo);
    const int before = Value(SettingTerrainDetail);
    Choice(SettingTerrainDetail)->SelectLine(before == 3 ? 0 : 3);
    Frame();
    // The menu's Escape would open the quit box: the page asks first, and the
    // same key does not answer the question it opened.
    Key(screens_test::kVkEscape);
    Frame();
    ASSERT_NE(page->GetQuestionBox(), nullptr);
    EXPECT_EQ(page->GetPendingContinuation(), kContinueQuitBox);
    // The second Escape is sent only once the box is fully shown, so it is the box's key and acts
    // as "stay".
    ASSERT_TRUE(FramesUntil([&] { return page->GetQuestionBox()->GetFadeMode() == kFadeShown; }));
    // Escape again closes the question as its "stay" button does.
    Key(screens_test::kVkEscape);
    Frame();
    EXPECT_EQ(page->GetQuestionBox(), nullptr);
    EXPECT_EQ(page->GetPendingContinuation(), -1);
    EXPECT_EQ(menu->GetQuitBox(), nullptr);
    EXPECT_FALSE(menu->IsInactive());
    EXPECT_NE(page->GetWorkingSettings()[SettingTerrainDetail], before);  // kept to apply later
}

// A top-level screen request is also held while the question is open. Its continuation is
// kContinueTopLevel plus the requested screen, here kScreenBlank. Once DISCARD is pressed, the
// switch runs and the main menu is gone.
TEST_F(SettingsScreenTest, TheTopLevelSwitchAndTheGameMenuWaitForTheAnswer) {
    OpenPage(kPageSettingsVideo);
    Choice(SettingModelsDetail)->SelectLine(Value(SettingModelsDetail) == 0 ? 1 : 0);
    Frame();
    ui->RequestScreen(kScreenBlank);
    Frame();
    EXPECT_EQ(ui->GetMainMenu(), menu);  // the switch waits
    EXPECT_EQ(page->GetPendingContinuation(), kContinueTopLevel + kScreenBlank);
    Press(IDC_BUTTON_QR_SETTINGS_ASK_DISCARD);
    Frame();
    EXPECT_EQ(ui->GetMainMenu(), nullptr);
    EXPECT_EQ(ui->GetScreenKind(), kScreenBlank);
}

// Gamma is applied as the slider moves, so the setting in use is already 80. With nothing pending,
// leaving asks nothing.
TEST_F(SettingsScreenTest, GammaIsLiveAndLeavingAfterItAsksNothing) {
    OpenPage(kPageSettingsVideo);
    SliderOf(SettingGamma)->SetValue(80);
    Frame();
    EXPECT_EQ(Value(SettingGamma), 80);
    menu->GoToScreen(kPageSettingsAudio);
    Frame();
    EXPECT_EQ(page->GetQuestionBox(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return menu->GetCurrentIndex() == kPageSettingsAudio; }));
}

// With gammaAnswer 0 the engine refuses the new gamma. The setting, the slider and the working
// copy all go back to the old value, and the error box opens. The choice between 10 and 20
// guarantees a real change.
TEST_F(SettingsScreenTest, AGammaTheEngineRefusesIsShownRevertedWithTheErrorBox) {
    OpenPage(kPageSettingsVideo);
    shell.gammaAnswer = 0;
    const int before = Value(SettingGamma);
    SliderOf(SettingGamma)->SetValue(before == 10 ? 20 : 10);
    Frame();
    EXPECT_EQ(Value(SettingGamma), before);
    EXPECT_EQ(SliderOf(SettingGamma)->GetValue(), before);
    EXPECT_EQ(page->GetWorkingSettings()[SettingGamma], before);
    EXPECT_TRUE(ui->HasOverlayScreens());
}

// The interface volume also acts at once: a slider value of 40 gives a UI volume of 0.4.
TEST_F(SettingsScreenTest, TheInterfaceVolumeActsAtOnceAndPresetsKeepToTheirPage) {
    OpenPage(kPageSettingsAudio);
    EXPECT_EQ(page->FindRowControl(SettingTextureDetail), nullptr);
    ASSERT_NE(SliderOf(SettingInterfaceVol), nullptr);
    SliderOf(SettingInterfaceVol)->SetValue(40);
    Frame();
    EXPECT_EQ(Value(SettingInterfaceVol), 40);
    EXPECT_FLOAT_EQ(ui->GetUIVolume(), 0.4f);
    // The Low preset on the sound page changes only sound settings.
    const auto videoBefore = page->GetWorkingSettings();
    Press(IDC_BUTTON_QR_SETTINGS_PRESET_LOW);
    EXPECT_EQ(page->GetWorkingSettings()[SettingAudioQuality], 0);
    EXPECT_EQ(Choice(SettingAudioQuality)->GetSelectedLine(), 0);
    for (int i = 0; i < SettingsCount; ++i) {
        if (GetSettingInfo(i)->category != SettingsCategoryAudio) {
            EXPECT_EQ(page->GetWorkingSettings()[static_cast<size_t>(i)],
                      videoBefore[static_cast<size_t>(i)])
                << i;
        }
    }
}

// Ultra's mode is taken from what the display offers. DisplayModes::Has confirms it, and no error
// box is raised.
TEST_F(SettingsScreenTest, AVideoPresetTakesAModeTheDisplayOffers) {
    OpenPage(kPageSettingsVideo);
    Press(IDC_BUTTON_QR_SETTINGS_PRESET_ULTRA);
    const auto& w = page->GetWorkingSettings();
    EXPECT_EQ(w[SettingTextureDetail], 3);
    EXPECT_TRUE(DisplayModes::Has(w[SettingVideoHRes], w[SettingVideoVRes], w[SettingVideoBits]));
    EXPECT_FALSE(ui->HasOverlayScreens());
}

// The profile's controls fill 15 and 14 rows. The second argument of FindRowControl picks the cell
// column: 0 shows "W" for moving forward, while column 1 for moving left shows "-", the text of a
// cell with no key.
TEST_F(SettingsScreenTest, TheControlsPageShowsEveryControlOfTheProfile) {
    OpenPage(kPageSettingsControls);
    EXPECT_TRUE(page->IsControlsPage());
    auto* first = dynamic_cast<List*>(page->FindControl(IDC_LIST_QR_SETTINGS_CONTROLS1, 1));
    auto* second = dynamic_cast<List*>(page->FindControl(IDC_LIST_QR_SETTINGS_CONTROLS2, 1));
    EXPECT_EQ(first->GetLineCount(), 15);
    EXPECT_EQ(second->GetLineCount(), 14);
    auto* forward = dynamic_cast<CKeyBindControl*>(page->FindRowControl(kControlMoveForward, 0));
    ASSERT_NE(forward, nullptr);
    Frame();
    EXPECT_STREQ(forward->GetText(), "W");
    EXPECT_STREQ(
        dynamic_cast<CKeyBindControl*>(page->FindRowControl(kControlMoveLeft, 1))->GetText(), "-");
    // A check box writes the profile's word at once; the defaults come back.
    auto* invert = dynamic_cast<CheckBox*>(page->FindRowControl(kControlInvertMouse));
    ASSERT_NE(invert, nullptr);
    invert->SetChecked(1);
    Frame();
    EXPECT_EQ(shell.profiles[0].controls[kControlInvertMouse].primary, 1);
    Press(IDC_BUTTON_QR_SETTINGS_DEFAULTS);
    EXPECT_EQ(shell.profiles[0].controls[kControlInvertMouse].primary, 0);
    EXPECT_FALSE(invert->IsChecked());
}

TEST_F(SettingsScreenTest, ANewKeyLeavesItsOldActionAndAFunctionKeyIsRefused) {
    OpenPage(kPageSettingsControls);
    auto& controls = shell.profiles[0].controls;
    const int backwardKey = controls[kControlMoveBackward].primary;
    auto* forward = dynamic_cast<CKeyBindControl*>(page->FindRowControl(kControlMoveForward, 0));
    ui->SetFocus(forward);
    Key(screens_test::kVkEnter);
    Frame();
    ASSERT_TRUE(forward->IsCapturing());
    EXPECT_TRUE(ui->IsKeyCapture());
    Frame();
    EXPECT_STREQ(forward->GetText(), "??");
    EXPECT_EQ(forward->TakeKey(59), 0);  // F1
    EXPECT_TRUE(forward->IsCapturing());
    // The key taken was bound to moving backward, so moving forward gets it and moving backward is
    // left with -1, shown as "-".
    EXPECT_EQ(forward->TakeKey(backwardKey), 1);
    EXPECT_FALSE(forward->IsCapturing());
    EXPECT_FALSE(ui->IsKeyCapture());
    EXPECT_EQ(controls[kControlMoveForward].primary, backwardKey);
    EXPECT_EQ(controls[kControlMoveBackward].primary, -1);
    Frame();
    EXPECT_STREQ(
        dynamic_cast<CKeyBindControl*>(page->FindRowControl(kControlMoveBackward, 0))->GetText(),
        "-");
    // Escape ends a capture without a change, and the menu keeps its quit box shut.
    ui->SetFocus(forward);
    Key(screens_test::kVkEnter);
    Frame();
    ASSERT_TRUE(forward->IsCapturing());
    // Escape during a capture is taken by the cell: the binding stays and the menu opens no quit
    // box.
    Key(screens_test::kVkEscape);
    Frame();
    EXPECT_FALSE(forward->IsCapturing());
    EXPECT_EQ(controls[kControlMoveForward].primary, backwardKey);
    EXPECT_EQ(menu->GetQuitBox(), nullptr);
    // Delete clears the key.
    Key(46);
    Frame();
    EXPECT_EQ(controls[kControlMoveForward].primary, -1);
}

// The cell looks up the selected profile on every read and write, rather than keeping a pointer
// into the vector.
TEST_F(SettingsScreenTest, ACellFollowsTheSelectedProfileAndNeverWritesAGoneOne) {
    OpenPage(kPageSettingsControls);
    auto* forward = dynamic_cast<CKeyBindControl*>(page->FindRowControl(kControlMoveForward, 0));
    shell.profiles.emplace_back();
    shell.profiles[1].controls[kControlMoveForward].primary = 0x30;
    shell.SelectProfile(1);
    EXPECT_EQ(forward->GetBinding(), 0x30);
    forward->SetBinding(0x31);
    EXPECT_EQ(shell.profiles[1].controls[kControlMoveForward].primary, 0x31);
    // The profile list moves in memory (a profile removed): nothing dangles.
    shell.profiles.erase(shell.profiles.begin());
    shell.SelectProfile(0);
    EXPECT_EQ(forward->GetBinding(), 0x31);
    shell.SelectProfile(-1);
    EXPECT_EQ(forward->GetBinding(), -1);
    forward->SetBinding(0x32);  // no profile: nothing written
    EXPECT_EQ(shell.profiles[0].controls[kControlMoveForward].primary, 0x31);
}

// Every page the main menu opens, built as the player meets it, in both
// languages, at the smallest and a large screen: each text fits the cell its
// page gives it, the settings rows' labels, keys and choices (the language's
// texts in the scripts' cells) among them.
struct MenuTextsCase {
    const char* language;
    int width, height;
};

// Each parameter gives OpenPage a language and a screen size. The fixture's helpers are then
// reused to visit every page.
class MenuPageTexts : public SettingsScreenTest,
                      public ::testing::WithParamInterface<MenuTextsCase> {};

TEST_P(MenuPageTexts, FitTheirCells) {
    const MenuTextsCase c = GetParam();
    // Starts from the controls page, then walks through every page the main menu opens.
    OpenPage(kPageSettingsControls, c.width, c.height, c.language);
    for (int index :
         {kPageHunter, kPageEquip, kPageLocation, kPageJoin, kPageRules, kPageSettingsControls,
          kPageSettingsVideo, kPageSettingsAudio, kPagePlayback, kPageHost, kPageCredits}) {
        menu->GoToScreen(index);
        ASSERT_TRUE(FramesUntil([&] {
            return menu->GetCurrentIndex() == index && menu->GetState() == CMainMenuScreen::kIdle &&
                   menu->GetSubScreen() && menu->GetSubScreen()->GetFadeMode() == kFadeShown;
        })) << index;
        // Runs one more frame after the page is fully shown, before its texts are checked.
        Frame();
        BaseControl* shown = menu->GetSubScreen();
        // Visits the control tree depth first. Buttons are skipped, and Misfit answers an empty
        // string when a text fits its cell, so any other answer names the misfit.
        std::function<void(const BaseControl&)> visit = [&](const BaseControl& control) {
            for (int i = 0; i < control.GetChildCount(); ++i) visit(*control.GetChild(i));
            const auto* text = dynamic_cast<const Text*>(&control);
            if (!text || dynamic_cast<const Button*>(text))
                return;
            EXPECT_EQ(text_fit::Misfit(*text, *ui->GetDraw()), "")
                << c.language << " " << c.width << "x" << c.height << " page " << index << " \""
                << text->GetText() << "\"";
        };
        visit(*shown);
    }
}

// Test names join the language and the width, for example English_640. Each language's two sizes
// have different widths, so the names never repeat.
INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, MenuPageTexts,
                         ::testing::Values(MenuTextsCase{"English", 640, 480},
                                           MenuTextsCase{"English", 1024, 768},
                                           MenuTextsCase{"Portuguese", 640, 480},
                                           MenuTextsCase{"Portuguese", 1024, 768}),
                         [](const ::testing::TestParamInfo<MenuTextsCase>& info) {
                             return std::string(info.param.language) + "_" +
                                    std::to_string(info.param.width);
                         });

// Codes from 59 to 68 and 87 to 88 are refused, along with 25, 41 and -1. The neighbours 58, 69,
// 86 and 89 are accepted, as are 0, 1, 17, 0xC8 and 0xF0.
TEST(KeyBindKeys, TheGameKeepsTheFunctionKeysAndTwoOthers) {
    struct Case {
        int code;
        bool accepted;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{17, true},
                          Case{25, false}, Case{41, false}, Case{58, true}, Case{59, false},
                          Case{68, false}, Case{69, true}, Case{86, true}, Case{87, false},
                          Case{88, false}, Case{89, true}, Case{0xC8, true}, Case{0xF0, true}})
        EXPECT_EQ(IsBindableKey(c.code), c.accepted) << c.code;
}

}  // namespace
