// Lists: rows and columns, selection by a click, by keys, wheel and a linked
// scroll bar, the selection sound, and the single-row list.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/Grfx.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/ScriptProperty.h"
#include "gui/Text.h"
#include "tests/gui/GuiFixture.h"

using gui_test::GuiTest;

namespace {

// Stands for a scroll bar: keeps the position a list reports.
class Bar : public BaseControl {
public:
    using BaseControl::BaseControl;
    // The list reports its first visible row here as a fraction of the rows it can scroll through;
    // the -1 start shows whether any report came at all.
    void SetScrollFraction(float f) override { position = f; }
    float position = -1.0f;
};

}  // namespace

// The script's list spans 0.1 to 0.5 of the height, and the tests below find room for ten rows in
// it; the single list is a second, smaller box.
class ListTest : public GuiTest {
protected:
    void SetUp() override {
        StartUi(320, 240);
        BuildScreen(
            "QR_LIST\n"
            "List IDC_L { Left = 0.1; Top = 0.1; Right = 0.6; Bottom = 0.5; DrawBorder = TRUE;"
            " ColorBorder = 0 0 255 128; }\n"
            "SingleList IDC_S { Left = 0.7; Top = 0.1; Right = 0.9; Bottom = 0.2; }\n");
        // The casts take the script's control types as given; the ASSERT then ends SetUp early if
        // either id found nothing.
        list = static_cast<List*>(Find(Id("IDC_L")));
        single = static_cast<SingleList*>(Find(Id("IDC_S")));
        ASSERT_TRUE(list && single);
    }
    std::unique_ptr<Text> Cell(const std::string& s) {
        // Each cell is a plain Text, so it takes no focus unless a test sets kPropCanFocus on it.
        auto t = std::make_unique<Text>(ui.get(), 0);
        t->Init();
        t->SetText(s.c_str());
        return t;
    }
    void Fill(List* l, int rows) {
        // A row argument of -1 starts a new row at the end, so each call adds one row holding one
        // cell.
        for (int i = 0; i < rows; ++i) l->InsertLine(Cell("row " + std::to_string(i)), -1, 0.0f);
    }
    List* list = nullptr;
    SingleList* single = nullptr;
};

TEST_F(ListTest, SelectingScrollsTheRowIntoViewAndTellsTheBar) {
    // With 25 rows and 10 in view, selecting row 20 puts it at the bottom of the window, so the
    // first row shown is 20 - 10 + 1 = 11 and the bar gets 11 / (25 - 10).
    Fill(list, 25);
    Bar bar(ui.get(), 0);
    list->SetLinkedControl(&bar);
    EXPECT_EQ(list->SelectLine(20), 1);
    EXPECT_EQ(list->GetVisibleLines(), 10);
    EXPECT_EQ(list->GetFirstLine(), 11);
    EXPECT_FLOAT_EQ(bar.position, 11.0f / 15.0f);
    EXPECT_EQ(list->GetSelectedLine(), 20);
    // Rows run from 0 to 24, so 25 is refused with 0 and nothing changes.
    EXPECT_EQ(list->SelectLine(25), 0);
    // Half of 25 rows is 12.5, and half of the 10 visible rows is taken off so that spot lands
    // mid-window.
    EXPECT_EQ(list->ScrollToFraction(0.5f), 1);
    EXPECT_EQ(list->GetFirstLine(), 7);  // toInt(12.5) = 12, minus 5
    list->SetLinkedControl(nullptr);
}

TEST_F(ListTest, ALinkIsForgottenWithItsPartner) {
    Fill(list, 25);
    {
        // The bar dies at the end of the block, so the list must drop its link then; the later
        // selection would otherwise report to a gone control.
        Bar bar(ui.get(), 0);
        list->SetLinkedControl(&bar);
    }
    EXPECT_EQ(list->GetLinkedControl(), nullptr);
    EXPECT_EQ(list->SelectLine(20), 1);
}

TEST_F(ListTest, RowsTakeColumns) {
    // The first call starts row 0 and answers its index. The second names row 0 and adds a second
    // column of width 0.1 to it instead of a new row.
    EXPECT_EQ(list->InsertLine(Cell("c"), -1, 0.0f), 0);
    EXPECT_EQ(list->InsertLine(Cell("d"), 0, 0.1f), 0);
    EXPECT_EQ(list->GetLineCount(), 1);
    EXPECT_NE(list->GetLineControl(0, 1), nullptr);
    EXPECT_EQ(list->GetLineControl(1, 0), nullptr);
    ControlLine row(ui.get(), 0);
    row.SetRect(0.0f, 0.0f, 1.0f, 0.1f);
    // In a row of width 1, a width of 0.1 stays 0.1, -0.5 comes out as 0.5, and 0 takes what is
    // left: 1 - 0.1 - 0.5 = 0.4, ending at the row's right edge.
    row.AddControl(Cell("a"), 0.1f);
    row.AddControl(Cell("b"), -0.5f);
    row.AddControl(Cell("c"), 0.0f);
    const float widths[] = {0.1f, 0.5f, 0.4f};
    for (int i = 0; i < 3; ++i) {
        const UiRectF r = row.GetChildAt(i)->GetRect();
        EXPECT_NEAR(r.right - r.left, widths[i], 1e-6f) << i;
    }
    EXPECT_NEAR(row.GetChildAt(2)->GetRect().right, 1.0f, 1e-6f);
}

// A row closed and deleted, or taken out, is no longer a row; the others keep
// their order, also behind a control put in front of them.
TEST_F(ListTest, RowsNoLongerAmongItsChildrenAreForgottenAndTheRestKeepTheirOrder) {
    Fill(list, 5);
    std::vector<const ControlLine*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(list->GetLine(i));
    // A non-row child at index 0 must not count as a row, so the count stays 5 and row 4 stays
    // selectable.
    list->AddChild(Cell("not a row"), 0);
    EXPECT_EQ(list->SelectLine(4), 1);
    EXPECT_EQ(list->GetLineCount(), 5);
    // Row 1 goes by Close followed by DeleteMarkedChildren, and row 3 by RemoveChild; rows 0, 2
    // and 4 must remain as the new rows 0 to 2.
    list->GetLine(1)->Close();
    list->DeleteMarkedChildren();
    list->RemoveChild(list->GetLine(3));
    EXPECT_EQ(list->SelectLine(0), 1);
    ASSERT_EQ(list->GetLineCount(), 3);
    EXPECT_EQ(list->GetLine(0), rows[0]);
    EXPECT_EQ(list->GetLine(1), rows[2]);
    EXPECT_EQ(list->GetLine(2), rows[4]);
    EXPECT_EQ(list->InsertLine(Cell("row 5"), -1, 0.0f), 3);
}

TEST_F(ListTest, KeysAndTheWheelMoveTheSelectionWithASound) {
    Fill(list, 12);
    ui->SetFocus(list);
    // Each real move of the selection plays sound slot 4, the handle the fixture loaded for that
    // slot.
    Key(gui_test::kVkDown);  // no selection yet: the first row
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 0);
    EXPECT_EQ(sounds->played, std::vector<int>{4});
    Key(gui_test::kVkUp);  // on the first row: nothing, no sound
    Frame();
    EXPECT_EQ(sounds->played.size(), 1u);
    // End selects row 11 and scrolls so it is the bottom row: 11 - 10 + 1 = 2. Together with the
    // Down after it, which has nowhere to go, one sound is added.
    Key(gui_test::kVkEnd);
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 11);
    EXPECT_EQ(list->GetFirstLine(), 2);
    Key(gui_test::kVkDown);
    Frame();
    EXPECT_EQ(sounds->played.size(), 2u);
    // Page up goes ten rows back, 11 - 10 = 1, and scrolls to the top: the third sound.
    Key(33);  // page up
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 1);
    EXPECT_EQ(list->GetFirstLine(), 0);
    // The wheel acts on the list under the pointer. Two notches back and one forward leave the
    // selection one row further on, at 2, and each notch sounds: 3 + 3 = 6.
    Move(100, 40);
    Wheel(false);
    Wheel(false);
    Wheel(true);
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 2);
    EXPECT_EQ(sounds->played.size(), 6u);
}

TEST_F(ListTest, OnlyTheWindowOfRowsShows) {
    Fill(list, 25);
    // Rendering places the ten-row window at rows 11 to 20; rows outside it are hidden and also
    // disabled.
    list->SelectLine(20);
    list->Render(1.0f, 1, 0);
    for (int i = 0; i < 25; ++i) {
        const bool inside = i >= 11 && i < 21;
        EXPECT_EQ(list->GetLine(i)->IsVisible(), inside) << i;
        EXPECT_EQ(list->GetLine(i)->GetDisableCount() > 0, !inside) << i;
    }
    EXPECT_EQ(list->GetLine(11)->GetPixelRect().top, list->GetPixelRect().top);
    // Closing the rows empties the list; the rows go at the next input pass.
    list->CloseChildren();
    EXPECT_EQ(list->GetLineCount(), 0);
    // The closed rows still sit among the children until the frame, yet they no longer count as
    // rows, so the new rows are 0 and 1 and the frame keeps the selection on row 1.
    Fill(list, 2);
    EXPECT_EQ(list->SelectLine(1), 1);
    Frame();
    EXPECT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetSelectedLine(), 1);
}

TEST_F(ListTest, ASingleListShowsOnlyItsSelectedRow) {
    Fill(single, 3);
    // With nothing selected, the single list draws nothing at all; once row 2 is selected, that
    // row is moved to the list's own top and drawn last.
    grfx->SetRecording(true);
    single->Render(1.0f, 1, 0);
    EXPECT_TRUE(grfx->GetDrawCalls().empty());
    single->SelectLine(2);
    single->Render(1.0f, 1, 0);
    ASSERT_FALSE(grfx->GetDrawCalls().empty());
    EXPECT_EQ(grfx->GetDrawCalls().back().text, "row 2");
    EXPECT_EQ(single->GetLine(2)->GetRect().top, single->GetRect().top);
    EXPECT_FALSE(single->GetLine(0)->IsVisible());
    EXPECT_FALSE(single->Properties().HasProperty(kPropListLineHeight));
}

TEST_F(ListTest, AClickSelectsTheRowUnderItWhetherItsCellTakesTheFocusOrNot) {
    // Three focus-less text rows and a fourth row whose cell can take the focus; each entry in the
    // table clicks the middle of a row and checks the selection, the running sound count and the
    // focus.
    Fill(list, 3);  // plain texts: they take no focus
    auto focusing = Cell("row 3");
    focusing->Properties().SetBool(kPropCanFocus, 1);
    BaseControl* cell = focusing.get();
    list->InsertLine(std::move(focusing), -1, 0.0f);
    list->Render(1.0f, 1, 0);
    auto rowMiddle = [&](int row) {
        const UiRect r = list->GetLine(row)->GetPixelRect();
        return std::make_pair((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const struct {
        const char* what;
        int row;
        size_t sounds;
    } clicks[] = {{"a text row", 1, 1},
                  {"the row whose cell takes the focus", 3, 2},
                  {"a text row again", 0, 3},
                  {"the selected row: no sound", 0, 3}};
    for (const auto& c : clicks) {
        const auto [x, y] = rowMiddle(c.row);
        Click(x, y);
        Frame();
        EXPECT_EQ(list->GetSelectedLine(), c.row) << c.what;
        EXPECT_EQ(sounds->played.size(), c.sounds) << c.what;
        EXPECT_EQ(ui->GetFocusedControl(), list) << c.what;
    }
    // The table ends with row 0 selected; clicking row 3 selects it, and this time the
    // focus-taking cell gets the focus itself.
    const auto [x, y] = rowMiddle(3);
    Click(x, y);
    Frame();
    EXPECT_TRUE(cell->IsFocused());  // the focusing cell has the focus itself
    // The keys go on from the row clicked.
    Key(gui_test::kVkUp);
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 2);
}

namespace {
// A screen that writes down which row its list had selected when a double click
// reached it for the list.
class DoubleClickScreen : public BaseControl {
public:
    using BaseControl::BaseControl;
    // Only double clicks coming from a List are recorded, with that list's selection at the moment
    // the notice arrives.
    void OnChildDoubleClick(BaseControl* c) override {
        if (auto* l = dynamic_cast<List*>(c))
            played.push_back(l->GetSelectedLine());
    }
    std::vector<int> played;
};
}  // namespace

TEST_F(GuiTest, ADoubleClickActsOnTheRowClickedNotTheOneSelectedBefore) {
    StartUi(320, 240);
    auto s = std::make_unique<DoubleClickScreen>(ui.get(), 0);
    DoubleClickScreen* screen = s.get();
    BuildScreenInto(std::move(s),
                    "QR_PLAY\nList IDC_RECORDINGS { Left = 0.1; Top = 0.1; Right = 0.9; "
                    "Bottom = 0.9; ListLineHeight = 0.1; }\n");
    auto* recordings = static_cast<List*>(Find(Id("IDC_RECORDINGS")));
    for (const char* name : {"first", "second"}) {
        auto t = std::make_unique<Text>(ui.get(), 0);
        t->Init();
        t->SetText(name);
        recordings->InsertLine(std::move(t), -1, 0.0f);
    }
    // Row 0 is selected beforehand, so a recorded 1 shows that the first click's selection was
    // made before the double click was reported.
    recordings->SelectLine(0);
    const UiRect second = recordings->GetLine(1)->GetPixelRect();
    const int x = (second.left + second.right) / 2, y = (second.top + second.bottom) / 2;
    Click(x, y);
    // Each frame moves the fake clock 0.1 s, and the two clicks on the same spot then count as one
    // double click, recorded exactly once.
    Frame(0.1);
    Click(x, y);
    Frame(0.1);
    EXPECT_EQ(screen->played, std::vector<int>{1});
}
