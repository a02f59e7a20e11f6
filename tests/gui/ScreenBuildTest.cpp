// A small screen built from a script and driven by window messages: controls
// found by id, focus moving with Tab and the mouse, a list that scrolls and
// selects, a wrapped text, and the framebuffer it draws.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gfx/Grfx.h"
#include "gui/List.h"
#include "gui/Rect.h"
#include "gui/Text.h"
#include "support/LogLines.h"
#include "tests/gui/GuiFixture.h"

using gui_test::GuiTest;

namespace {

// Only the two texts with CanFocus and the list take the focus; the panel and the story do not.
const char* const kScript =
    "QR_SMALL\n"
    "Rect IDC_RECT_QR_SMALL_PANEL {\n"
    "    Left = 0.05; Top = 0.05; Right = 0.95; Bottom = 0.95;\n"
    "    Color = 30 40 60 255; DrawBorder = TRUE; ColorBorder = 200 200 80 255;\n"
    "}\n"
    "Text IDC_TEXT_QR_SMALL_STORY {\n"
    "    Left = 0.1; Top = 0.1; Right = 0.5; Bottom = 0.6; Multiline = TRUE; TextClip = TRUE;\n"
    "    FontSize = 20; Text = The buck crossed the creek at dawn and stopped to listen.;\n"
    "    HAlign = Left; VAlign = Top; Color = 240 230 200 255;\n"
    "}\n"
    "List IDC_LIST_QR_SMALL_AREAS {\n"
    "    Left = 0.55; Top = 0.1; Right = 0.9; Bottom = 0.42; ListLineHeight = 0.08;\n"
    "    DrawBorder = TRUE; ColorBorder = 255 255 255 96; CanFocus = TRUE;\n"
    "}\n"
    "Text IDC_TEXT_QR_SMALL_OK {\n"
    "    Left = 0.1; Top = 0.7; Right = 0.3; Bottom = 0.8; CanFocus = TRUE; Text = OK; FontSize = "
    "24;\n"
    "    DrawBackground = TRUE; ColorBackground = 60 90 60 255;\n"
    "}\n"
    "Text IDC_TEXT_QR_SMALL_BACK {\n"
    "    Left = 0.35; Top = 0.7; Right = 0.55; Bottom = 0.8; CanFocus = TRUE; Text = Back; "
    "FontSize = 24;\n"
    "}\n"
    "TextControl IDC_TEXT_QR_SMALL_TEMPLATE { Text = never built; }\n";

}  // namespace

class ScreenBuildTest : public GuiTest {
protected:
    void SetUp() override {
        StartUi(320, 240);
        screen = BuildScreen(kScript);
        story = static_cast<Text*>(Find(Id("IDC_TEXT_QR_SMALL_STORY")));
        areas = static_cast<List*>(Find(Id("IDC_LIST_QR_SMALL_AREAS")));
        ok = Find(Id("IDC_TEXT_QR_SMALL_OK"));
        back = Find(Id("IDC_TEXT_QR_SMALL_BACK"));
        ASSERT_TRUE(story && areas && ok && back);
        // Six rows in a list that shows four, so the list has to scroll.
        for (const char* area : {"Kansas", "Oregon", "Texas", "Maine", "Idaho", "Utah"}) {
            auto t = std::make_unique<Text>(ui.get(), 0);
            t->Init();
            t->SetText(area);
            t->Properties().SetInt(kPropFontSize, 24);
            areas->InsertLine(std::move(t), -1, 0.0f);
        }
    }
    BaseControl* screen = nullptr;
    Text* story = nullptr;
    List* areas = nullptr;
    BaseControl* ok = nullptr;
    BaseControl* back = nullptr;
};

TEST_F(ScreenBuildTest, TheScriptGivesTheScreenItsControls) {
    EXPECT_EQ(screen->GetName(), "QR_SMALL");
    EXPECT_EQ(screen->GetId(), Id("QR_SMALL"));
    EXPECT_EQ(screen->GetChildCount(), 5);  // the TextControl chunk builds nothing
    // These numbers are the ones the reader hands out for this folder.
    EXPECT_EQ(Id("IDC_LIST_QR_SMALL_AREAS"), 1000);
    EXPECT_EQ(Id("QR_SMALL"), 1006);
    EXPECT_EQ(story->GetType(), kControlText);
    // At 320x240, 0.1 of the width is 32 and 0.7 of the height is 168.
    EXPECT_EQ(ok->GetPixelRect().left, 32);
    EXPECT_EQ(ok->GetPixelRect().top, 168);
    EXPECT_GT(story->GetTotalLines(), 2);  // wrapped into the box
}

TEST_F(ScreenBuildTest, FocusMovesWithTabAndTheMouse) {
    // The Tab order is list, OK, Back. From OK, two Tabs go to Back and then wrap round to the
    // list.
    Key(gui_test::kVkTab);
    Frame();
    EXPECT_EQ(ui->GetFocusedControl(), areas);
    Key(gui_test::kVkTab);
    Frame();
    EXPECT_EQ(ui->GetFocusedControl(), ok);
    Key(gui_test::kVkTab);
    Key(gui_test::kVkTab);  // past the last: round to the first
    Frame();
    EXPECT_EQ(ui->GetFocusedControl(), areas);
    // With Shift held, Tab steps backwards, from the list to the last control, Back.
    Post(kWmKeyDown, gui_test::kVkShift, 0);
    Key(gui_test::kVkTab);
    Post(kWmKeyUp, gui_test::kVkShift, 0);
    Frame();
    EXPECT_EQ(ui->GetFocusedControl(), back);
    // OK covers x 32 to 96 and y 168 to 192, so the point lies inside it.
    Click(40, 175);  // on OK
    Frame();
    EXPECT_EQ(ui->GetFocusedControl(), ok);
    EXPECT_TRUE(ok->IsFocused());
    EXPECT_FALSE(back->IsFocused());
}

TEST_F(ScreenBuildTest, TheListScrollsAndSelects) {
    // The list covers x 176 to 288 from y 24, with rows 0.08 × 240 = 19.2 pixels tall, so y 40
    // falls on row 0.
    Click(200, 40);  // the list's first row: the list takes the focus, the row is selected
    Frame();
    EXPECT_EQ(ui->GetFocusedControl(), areas);
    EXPECT_EQ(areas->GetSelectedLine(), 0);
    for (int i = 0; i < 4; ++i) Key(gui_test::kVkDown);
    Frame();
    EXPECT_EQ(areas->GetSelectedLine(), 4);
    // The list is 0.32 tall with rows of 0.08, so four rows show; row 4 at the bottom gives 4 - 4
    // + 1 = 1 as the first row.
    EXPECT_EQ(areas->GetVisibleLines(), 4);
    EXPECT_EQ(areas->GetFirstLine(), 1);
    // One notch back moves to row 5 and scrolls one row further, to 2.
    Move(200, 60);
    Wheel(false);
    Frame();
    EXPECT_EQ(areas->GetSelectedLine(), 5);
    EXPECT_EQ(areas->GetFirstLine(), 2);
    ExpectFrame("small screen", 0x868171cd6d5c8ae4ull);
}

TEST_F(GuiTest, TheManagerLogsEveryErrorOfTheScriptFolder) {
    StartUi(320, 240);
    // A lacks its '=', B is an empty but valid chunk, and C names an unknown type; the whole
    // folder then answers 0.
    base.WriteFile("Game/Data/Interface/Screens/English/QR_A.sss", "QR_A\nText IDC_A { Text }");
    base.WriteFile("Game/Data/Interface/Screens/English/QR_B.sss", "QR_B\nText IDC_B { }");
    base.WriteFile("Game/Data/Interface/Screens/English/QR_C.sss", "QR_C\nKnob IDC_C { }");
    EXPECT_EQ(ui->ParseScriptFolder(kScreens), 0);
    // Each error is logged at level E, followed by a line naming its file; B still gets an id.
    const std::vector<std::string> errors = log_lines::AtLevel(*m_engine->GetServices()->log, 'E');
    const std::vector<std::string> expected = {
        "missing token '='", "Error parsing file Data\\Interface\\Screens\\English\\QR_A.sss",
        "invalid control type \"Knob\"",
        "Error parsing file Data\\Interface\\Screens\\English\\QR_C.sss"};
    for (const std::string& e : expected)
        EXPECT_NE(std::find(errors.begin(), errors.end(), e), errors.end()) << e;
    EXPECT_GT(Id("IDC_B"), 0);
}

TEST_F(GuiTest, ARectsBorderAndItsRenderPass) {
    StartUi(800, 600);
    BuildScreen(
        "QR_R\nRect IDC_R { Left = 0.25; Top = 0.25; Right = 0.5; Bottom = 0.5;"
        " DrawBorder = TRUE; BorderWidth = 1; ExplicitRender = TRUE; }\n"
        "Rect IDC_CHILDLESS { }");
    BaseControl* r = Find(Id("IDC_R"));
    ASSERT_NE(r, nullptr);
    // The child Rect added here draws in pass 0.
    r->AddChild(std::make_unique<Rect>(ui.get(), 5), 1);
    grfx->SetRecording(true);
    // ExplicitRender makes the rect draw only in pass 1.
    r->Render(1.0f, 1, 0);
    EXPECT_TRUE(grfx->GetDrawCalls().empty());  // not its pass: not even its children
    r->Render(1.0f, 1, 1);
    ASSERT_EQ(grfx->GetDrawCalls().size(), 2u);     // border, fill (the child is in pass 0)
    // The rect's left edge is 0.25 × 800 = 200, and its one-pixel border starts just outside it.
    EXPECT_EQ(grfx->GetDrawCalls()[0].x, 200 - 1);  // round(800 / 1500) = 1
    // A border width of 3 scales by 800 / 1500 to 1.6.
    EXPECT_EQ(BorderPixels(*drawing, 3), 2);        // round(1.6)
    EXPECT_EQ(BorderPixels(*drawing, 0), 1);        // at least one
}
