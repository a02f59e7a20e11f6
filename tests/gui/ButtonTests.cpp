// Buttons, check boxes, images and image buttons on a script-built screen: what
// a click, a held button, the keyboard and disabling do to their looks, sounds
// and notifications.
#include <gtest/gtest.h>

#include "engine/gfx/Grfx.h"
#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/Image.h"
#include "support/TempBase.h"
#include "tests/gui/ControlsFixture.h"

using gui_test::ControlsTest;

namespace {
// Gives the control's Color property as text, or "none" for a null control, so a missing part
// fails the comparison instead of crashing the test.
std::string ColourOf(BaseControl* c) {
    return c ? c->Properties().GetText(kPropColor) : "none";
}
}  // namespace

// Each step acts, runs a frame, renders the button so its label picks up the state, then checks
// the label's colour, its top, the sounds played and the screen's events.
TEST_F(ControlsTest, AButtonPressesWithSoundsAndShowsItsState) {
    auto* ok = Get<Button>("IDC_BUTTON_QR_C_OK");
    // The label is a child of the button, found by kLabelId; it has no name, so its notifications
    // never reach the event list.
    BaseControl* label = ok->FindControl(Button::kLabelId, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(static_cast<Text*>(label)->GetText(), "OK");
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string colour;
        float top;  // the label's relative top
        std::vector<int> sounds;
        std::vector<std::string> events;
    };
    // The button's scripted Top (1/24). While held, the label sits 0.002 lower, which gives the
    // pressed look a shift.
    const float top = 0.04166667f;
    // Idle shows ColorInactive because the button has no focus yet. A press plays sound 1, and the
    // release plays 0 and sends the command. After that the button is focused and shows Color.
    // Enter gives the same pair through the keyboard, plus a key13 notification on key down.
    const std::vector<Step> steps = {
        {"idle", [] {}, "200 200 200 255", top, {}, {}},
        {"down", [&] { Down(50, 20); }, "255 0 0 255", top + 0.002f, {1}, {}},
        {"up", [&] { Up(50, 20); }, "255 255 0 255", top, {0}, {"command IDC_BUTTON_QR_C_OK"}},
        {"enter",
         [&] { Post(kWmKeyDown, gui_test::kVkEnter, 0); },
         "255 0 0 255",
         top + 0.002f,
         {1},
         {"key13 IDC_BUTTON_QR_C_OK"}},
        {"enter up",
         [&] { Post(kWmKeyUp, gui_test::kVkEnter, 0); },
         "255 255 0 255",
         top,
         {0},
         {"command IDC_BUTTON_QR_C_OK"}},
        {"disabled",
         [&] {
             // Once disabled, a press shows ColorDisabled with no sound and no event.
             ok->SetEnabled(0, 0);
             Down(50, 20);
         },
         "90 90 90 255",
         top,
         {},
         {}},
    };
    for (const Step& s : steps) {
        // Cleared on each step, so each step compares only its own sounds.
        sounds->played.clear();
        s.act();
        Frame(0.5);  // presses half a second apart: no double clicks
        ok->Render(1.0f, 1, 0);
        EXPECT_EQ(ColourOf(label), s.colour) << s.what;
        EXPECT_NEAR(label->GetRect().top, s.top, 1e-6f) << s.what;
        EXPECT_EQ(sounds->played, s.sounds) << s.what;
        // Take also empties the list, so the next step starts with no events.
        EXPECT_EQ(screen->Take(), s.events) << s.what;
    }
}

TEST_F(ControlsTest, AButtonsLabelIsDrawnOncePerFrame) {
    auto* ok = Get<Button>("IDC_BUTTON_QR_C_OK");
    ok->Properties().SetBool(kPropDrawTextBorder, 0);  // reaches the label too
    // Recording is turned on, so this render's draw calls can be counted.
    grfx->SetRecording(true);
    ok->Render(1.0f, 1, 0);
    int texts = 0;
    for (const tagDrawCall& c : grfx->GetDrawCalls())
        texts += c.kind == tagDrawCall::kText && c.text == "OK";
    // Exactly one text call with "OK": the button's render does not draw its label's text twice.
    EXPECT_EQ(texts, 1);
}

TEST_F(ControlsTest, ACheckBoxTogglesAndShowsItsMark) {
    auto* box = Get<CheckBox>("IDC_CHECKBOX_QR_C_SOUND");
    BaseControl* mark = box->FindControl(CheckBox::kMarkId, 0);
    ASSERT_NE(mark, nullptr);
    // The box spans pixels 10..30 x 40..60, so (20, 50) is its middle. The click plays 1 on the
    // down and 0 on the release.
    Click(20, 50);
    Frame();
    EXPECT_EQ(box->IsChecked(), 1);
    EXPECT_EQ(sounds->played, (std::vector<int>{1, 0}));
    EXPECT_EQ(screen->Take(), std::vector<std::string>{"command IDC_CHECKBOX_QR_C_SOUND"});
    box->Render(1.0f, 1, 0);
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_EQ(ColourOf(mark), "255 255 255 255");  // focused by the click
    // Space on the focused box: sound 1 when queued, 0 when the press runs.
    sounds->played.clear();
    // Half a second later, so the space press is not taken as a double click.
    Frame(0.5);
    Key(gui_test::kVkSpace);
    Frame();
    EXPECT_EQ(box->IsChecked(), 0);
    EXPECT_EQ(sounds->played, (std::vector<int>{1, 0}));
    box->Render(1.0f, 1, 0);
    EXPECT_FALSE(mark->IsVisible());
    // An inactive box: no toggle, no sound, but the press still tells the screen.
    sounds->played.clear();
    screen->Take();
    // SetChecked sets the state directly, with no sound and no notification.
    box->SetChecked(1);
    Frame(0.5);
    box->Disable();
    // Disabled, the press leaves the check alone and plays nothing, yet the screen is still told.
    box->Press();
    EXPECT_EQ(box->IsChecked(), 1);
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_EQ(screen->Take(), std::vector<std::string>{"command IDC_CHECKBOX_QR_C_SOUND"});
    // Enable undoes the one Disable; SetEnabled then disables the box again, so the checked mark
    // shows ColorDisabled.
    box->Enable();
    box->SetEnabled(0, 0);
    box->Render(1.0f, 1, 0);
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_EQ(ColourOf(mark), "60 60 60 255");
}

// The image rectangle is 40 x 40 pixels. With its aspect kept, the drawn height is 40 x th / tw,
// rounded: a 64 x 32 texture gives (1280 + 32) / 64 = 20.
TEST_F(ControlsTest, AnImageKeepsItsAspectOnRequest) {
    auto* pic = Get<Image>("IDC_IMAGE_QR_C_PICTURE");
    ASSERT_GE(pic->GetImageHandle(), 0);
    const int tw = drawing->GetTextureWidth(pic->GetImageHandle());
    const int th = drawing->GetTextureHeight(pic->GetImageHandle());
    ASSERT_GT(tw, 0);
    pic->Properties().SetBool(kPropKeepAspectRatio, 1);
    // With the border off, the image is the only draw call.
    pic->Properties().SetBool(kPropDrawBorder, 0);
    grfx->SetRecording(true);
    pic->Render(1.0f, 1, 0);
    ASSERT_EQ(grfx->GetDrawCalls().size(), 1u);
    EXPECT_EQ(grfx->GetDrawCalls()[0].h, (40 * th + tw / 2) / tw);
    // Loading the same name again lets the old texture go and takes a new one.
    base.WriteFile("Game/Data/Fx/Only.tga", ReadSourceFile("Game/Data/Fx/Splash.tga"));
    EXPECT_EQ(pic->SetImage("Data\\Fx\\Only.tga", kPropImageFile), 1);
    const int before = pic->GetImageHandle();
    // Loading the same name again must give a different handle, not reuse the old one.
    EXPECT_EQ(pic->SetImage("Data\\Fx\\Only.tga", kPropImageFile), 1);
    EXPECT_NE(pic->GetImageHandle(), before);
    // A file that does not load draws nothing of the image.
    EXPECT_EQ(pic->SetImage("Data\\Fx\\Missing.tga", kPropImageFile), 0);
    grfx->ClearDrawCalls();
    pic->Render(1.0f, 1, 0);
    EXPECT_TRUE(grfx->GetDrawCalls().empty());
    // SetImage with a colour property is refused with 0.
    EXPECT_EQ(pic->SetImage("x", kPropColor), 0);
}

// The button spans pixels 100..140 x 10..50, and (120, 30) is its middle. Hover changes only the
// colour, holding swaps in ImagePressed, release with focus shows ImageFile in white, and
// disabling leaves no image.
TEST_F(ControlsTest, AnImageButtonShowsAFaceByState) {
    auto* go = Get<ImageButton>("IDC_IMAGEBUTTON_QR_C_GO");
    auto* face = static_cast<Image*>(go->FindControl(ImageButton::kFaceId, 0));
    ASSERT_NE(face, nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string image, colour;
    };
    const std::vector<Step> steps = {
        {"idle", [] {}, "Data\\Fx\\Raindrop.tga", "128 128 128 255"},
        {"under the cursor", [&] { Move(120, 30); }, "Data\\Fx\\Raindrop.tga", "0 255 0 255"},
        {"held", [&] { Down(120, 30); }, "Data\\Fx\\Snowflake.tga", "255 0 0 255"},
        {"released, focused",
         [&] {
             // The cursor leaves after the release, showing that the focused face does not depend
             // on hovering.
             Up(120, 30);
             Move(200, 200);
         },
         "Data\\Fx\\Splash.tga", "255 255 255 255"},
        {"disabled", [&] { go->SetEnabled(0, 0); }, "", "40 40 40 255"},
    };
    for (const Step& s : steps) {
        s.act();
        Frame();
        go->Render(1.0f, 1, 0);
        EXPECT_EQ(face->GetImageFile(), s.image) << s.what;
        EXPECT_EQ(ColourOf(face), s.colour) << s.what;
    }
    // Only the release produced a command over all the steps.
    EXPECT_EQ(screen->Take(), std::vector<std::string>{"command IDC_IMAGEBUTTON_QR_C_GO"});
}

TEST_F(ControlsTest, TheControlsScreenDraws) {
    // (60, 150) lies over the text input, so that frame shows the pointer there.
    Move(60, 150);
    Frame();
    ExpectFrame("controls", 0xfdc8ef29185ff372ull);
}
