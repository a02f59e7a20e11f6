// The control base: events reach every control, presses and double clicks,
// fades, enable counts, lookups, focus keeping through deletions, tooltips, boxes
// kept on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/BaseControl.h"
#include "gui/Rect.h"
#include "gui/ScriptProperty.h"
#include "tests/gui/GuiFixture.h"

using gui_test::GuiTest;

namespace {

// A screen that writes down the notifications that reach it.
class LogScreen : public BaseControl {
public:
    using BaseControl::BaseControl;
    void OnCommand(BaseControl* c) override { Note("command", c); }
    void OnChildDoubleClick(BaseControl* c) override { Note("double", c); }
    void OnChildFadeEnd(BaseControl* c, int mode) override {
        Note("fade" + std::to_string(mode), c);
    }
    void OnChildKey(BaseControl* c, int key) override { Note("key" + std::to_string(key), c); }
    void OnChildMouseWheel(BaseControl* c, int fwd) override {
        Note("wheel" + std::to_string(fwd), c);
    }
    // The screen is a control too (its own presses are left out here).
    void Note(const std::string& what, BaseControl* c) {
        if (c != this)
            log.push_back(what + " " + c->GetName());
    }
    std::vector<std::string> log;
};

const char* const kTwoRects =
    "QR_TEST\n"
    "Rect IDC_A { Left = 0.1; Top = 0.1; Right = 0.5; Bottom = 0.5; CanFocus = TRUE; }\n"
    "Rect IDC_B { Left = 0.3; Top = 0.3; Right = 0.7; Bottom = 0.7; CanFocus = TRUE;\n"
    "             Tip = [tip_b]; }\n"
    "Rect IDC_C { Left = 0.8; Top = 0.0; Right = 1.0; Bottom = 0.2; Tip = A rather long tip; }\n";

}  // namespace

class BaseControlTest : public GuiTest {
protected:
    void SetUp() override {
        StartUi(320, 240);
        auto s = std::make_unique<LogScreen>(ui.get(), 0);
        screen = s.get();
        BuildScreenInto(std::move(s), kTwoRects);
        a = Find(Id("IDC_A"));
        b = Find(Id("IDC_B"));
        ASSERT_TRUE(a && b);
    }
    LogScreen* screen = nullptr;
    BaseControl* a = nullptr;
    BaseControl* b = nullptr;
};

TEST_F(BaseControlTest, EveryControlSeesEveryClick) {
    Click(128, 96);  // inside both
    Frame();
    EXPECT_EQ(screen->log, (std::vector<std::string>{"command IDC_A", "command IDC_B"}));
    screen->log.clear();
    // Down inside, up outside: no press, and pressed is cleared.
    Move(40, 30);
    Post(kWmLButtonDown, 0, MakeMouseLParam(40, 30));
    Frame();
    EXPECT_TRUE(a->IsPressed());
    Post(kWmLButtonUp, 0, MakeMouseLParam(300, 230));
    Frame();
    EXPECT_FALSE(a->IsPressed());
    EXPECT_TRUE(screen->log.empty());
}

TEST_F(BaseControlTest, ASecondPressWithinAThirdOfASecondIsADoubleClick) {
    Click(40, 30);
    Frame(0.1);
    Click(40, 30);
    Frame(0.29);
    Click(40, 30);
    Frame(0.31);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"command IDC_A", "double IDC_A",
                                                     "command IDC_A", "command IDC_A"}));
}

TEST_F(BaseControlTest, AFadeEndsOneTickAfterItsTime) {
    // Ticks of 1/16 s add up exactly.
    a->Fade(kFadeOut, 1.0f);
    for (int i = 0; i < 15; ++i) Frame(0.0625);
    EXPECT_EQ(a->GetFadeMode(), kFadeOut);
    EXPECT_NEAR(a->GetFadeAlpha(), 0.0625f, 1e-6f);
    Frame(0.0625);  // 1.0 s: the fade has run out, not reported yet
    EXPECT_EQ(a->GetFadeMode(), kFadeHidden);
    EXPECT_TRUE(screen->log.empty());
    Frame(0.0625);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"fade1 IDC_A"}));
    a->Fade(kFadeIn, 1.0f);
    Frame(0.0625);
    EXPECT_NEAR(a->GetFadeAlpha(), 0.0625f, 1e-6f);
    for (int i = 0; i < 16; ++i) Frame(0.0625);
    ASSERT_FALSE(screen->log.empty());
    EXPECT_EQ(screen->log.back(), "fade0 IDC_A");
    // A fade with no time ends at once instead of leaving the control fading.
    a->Fade(kFadeOut, 0.0f);
    Frame();
    EXPECT_EQ(a->GetFadeMode(), kFadeHidden);
    ASSERT_FALSE(screen->log.empty());
    EXPECT_EQ(screen->log.back(), "fade1 IDC_A");
}

TEST_F(BaseControlTest, AFadingOrHiddenControlTakesNoInput) {
    for (int mode : {kFadeHidden, kFadeOut, kFadeIn}) {
        a->Fade(mode, 5.0f);
        ui->SetFocus(a);
        Click(40, 30);
        Key(65);
        Frame();
        EXPECT_TRUE(screen->log.empty()) << mode;
    }
}

TEST_F(BaseControlTest, EnableCountsNest) {
    a->Disable();
    a->Disable();
    a->Enable();
    EXPECT_TRUE(a->IsInactive());
    a->SetDisabled(0);
    EXPECT_EQ(a->GetDisableCount(), 0);
    a->SetDisabled(1);
    a->SetDisabled(1);
    EXPECT_EQ(a->GetDisableCount(), 1);
    auto child = std::make_unique<BaseControl>(ui.get(), 77);
    BaseControl* raw = child.get();
    a->AddChild(std::move(child), 1);
    EXPECT_EQ(raw->GetDisableCount(), 1);  // copies its parent's
}

TEST_F(BaseControlTest, FindControlPrefersADirectChild) {
    auto outer = std::make_unique<BaseControl>(ui.get(), 5);
    outer->AddChild(std::make_unique<BaseControl>(ui.get(), 7), 1);
    BaseControl* grandchild = outer->GetChild(0);
    screen->AddChild(std::move(outer), 0);
    auto direct = std::make_unique<BaseControl>(ui.get(), 7);
    BaseControl* directRaw = direct.get();
    screen->AddChild(std::move(direct), 1);
    EXPECT_EQ(screen->FindControl(7, 1), directRaw);
    EXPECT_EQ(screen->FindControl(7, 0), directRaw);
    directRaw->Close();
    EXPECT_EQ(screen->FindControl(7, 0), nullptr);
    EXPECT_EQ(screen->FindControl(7, 1), grandchild);
}

TEST_F(BaseControlTest, DeletionsKeepTheFocusOnItsControl) {
    ui->SetFocus(b);
    ASSERT_EQ(screen->GetFocusedChild(), b);
    a->Close();
    Frame();
    EXPECT_EQ(screen->GetFocusedChild(), b);  // moved down with it
    screen->AddChild(std::make_unique<BaseControl>(ui.get(), 90), 0);
    EXPECT_EQ(screen->GetFocusedChild(), b);
    screen->RemoveChild(screen->GetChild(0));
    EXPECT_EQ(screen->GetFocusedChild(), b);
    b->Close();
    Frame();
    EXPECT_EQ(screen->GetFocusedChild(), nullptr);
    EXPECT_EQ(screen->GetFocusedChildIndex(), -1);
}

namespace {
// A filled square of the whole screen's middle in one colour.
std::unique_ptr<Rect> Square(UIManagerBase* ui, int id, const CUiColor& colour) {
    auto r = std::make_unique<Rect>(ui, id);
    r->Properties().SetColor(kPropColor, colour);
    r->SetRect(0.25f, 0.25f, 0.75f, 0.75f);
    return r;
}
}  // namespace

TEST_F(BaseControlTest, ABoxStaysOnTopOfWhatIsAddedAfterIt) {
    const CUiColor red(200, 0, 0), green(0, 200, 0), blue(0, 0, 200), grey(90, 90, 90);
    screen->AddChild(Square(ui.get(), 80, red), 1);  // a panel shown
    auto box = Square(ui.get(), 81, green);
    auto button = std::make_unique<BaseControl>(ui.get(), 84);
    button->Properties().SetBool(kPropCanFocus, 1);
    BaseControl* focused = button.get();
    box->AddChild(std::move(button), 1);
    screen->AddBox(std::move(box));
    ui->SetFocus(focused);
    // Added later, at the back and at the front: both go below the box.
    screen->AddChild(Square(ui.get(), 82, blue), 1);
    screen->AddChild(Square(ui.get(), 83, grey), 0);
    const int n = screen->GetChildCount();
    EXPECT_EQ(screen->GetChild(n - 1)->GetId(), 81);
    EXPECT_TRUE(screen->GetChild(n - 1)->IsBox());
    EXPECT_EQ(screen->GetChild(n - 2)->GetId(), 82);
    EXPECT_EQ(screen->GetFocusedChild()->GetId(), 81);  // the focus kept its control
    Draw();
    EXPECT_EQ(Pixel(160, 120), (std::vector<int>{0, 200, 0, 255}));  // the box is drawn last
    // A second box goes over the first; once it is closed, the first is on top again.
    screen->AddBox(Square(ui.get(), 85, red));
    EXPECT_EQ(screen->GetChild(screen->GetChildCount() - 1)->GetId(), 85);
    screen->GetChild(screen->GetChildCount() - 1)->Close();
    Frame();
    Draw();
    EXPECT_EQ(Pixel(160, 120), (std::vector<int>{0, 200, 0, 255}));
}

TEST_F(BaseControlTest, KeysAndWheelReachTheScreen) {
    ui->SetFocus(a);
    Key(65);
    Move(200, 150);  // over B only
    Wheel(true);
    Wheel(false);
    Frame();
    EXPECT_EQ(screen->log,
              (std::vector<std::string>{"key65 IDC_A", "wheel1 IDC_B", "wheel0 IDC_B"}));
}

TEST_F(BaseControlTest, ATooltipShowsAfterARestAndKeepsOnScreen) {
    BaseControl* c = Find(Id("IDC_C"));
    Move(310, 10);
    Frame(0.1);  // the rest starts with the next tick
    for (int i = 0; i < 6; ++i) Frame(0.1);
    c->Render(1.0f, 1, 0);
    EXPECT_EQ(ui->GetTooltipText(), "");  // 0.6 s is not enough
    Frame(0.1);
    Frame(0.1);
    c->Render(1.0f, 1, 0);
    int w = 0, h = 0;
    drawing->GetTextSize("A rather long tip", 8, &w, &h, 0);
    EXPECT_EQ(ui->GetTooltipText(), "A rather long tip");
    EXPECT_EQ(ui->GetTooltipX(), 320 - w);
    EXPECT_EQ(ui->GetTooltipY(), 10 + drawing->RelToPixelY(0.04f));
    EXPECT_GT(ui->GetTooltipOpacity(), 0.0f);
    const int tipY = ui->GetTooltipY();
    ExpectFrame("tooltip", 0xc73461b96ca8b57cull);
    // The framed box, not only its text, ends at the screen's right edge: its
    // black frame in the last column, its pale ground inside it.
    EXPECT_EQ(Pixel(319, tipY - 1), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(316, tipY - 1), (std::vector<int>{255, 255, 200, 255}));
}

TEST_F(BaseControlTest, LayoutIsRelativeToTheScreen) {
    EXPECT_EQ(a->GetPixelRect().left, 32);
    EXPECT_EQ(a->GetPixelRect().bottom, 120);
    b->SetYOffset(10);
    ui->LayoutControl(screen);
    EXPECT_EQ(b->GetPixelRect().top, 82);
    a->MoveTo(160, 120, 1, 1);
    EXPECT_EQ(a->GetPixelRect().left, 160 - 64);
    EXPECT_EQ(a->GetPixelRect().top, 120 - 48);
}

namespace {
// A screen that deletes the control whose press it is told about, and then all
// of its controls, while the press is still being handled.
class DeletingScreen : public BaseControl {
public:
    using BaseControl::BaseControl;
    void OnCommand(BaseControl* c) override {
        RemoveChild(c);
        DeleteChildren();
        ++commands;
    }
    int commands = 0;
};
}  // namespace

TEST_F(GuiTest, AHandlerMayDeleteTheControlWhoseEventItHandles) {
    StartUi(320, 240);
    auto s = std::make_unique<DeletingScreen>(ui.get(), 0);
    DeletingScreen* screen = s.get();
    BuildScreenInto(std::move(s), kTwoRects);
    Click(40, 30);
    Frame();
    EXPECT_EQ(screen->commands, 1);
    EXPECT_EQ(screen->GetChildCount(), 0);
}
