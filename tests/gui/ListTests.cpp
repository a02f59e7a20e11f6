// Lists: rows and columns, selection and scrolling by keys, wheel and a linked
// scroll bar, the selection sound, and the single-row list.
#include <gtest/gtest.h>

#include "engine/gfx/Grfx.h"
#include "gui/ControlLine.h"
#include "gui/List.h"
#include "gui/Text.h"
#include "tests/gui/GuiFixture.h"

using gui_test::GuiTest;

namespace {

// Stands for a scroll bar: keeps the position a list reports.
class Bar : public BaseControl {
public:
    using BaseControl::BaseControl;
    void SetScrollFraction(float f) override { position = f; }
    float position = -1.0f;
};

}  // namespace

class ListTest : public GuiTest {
protected:
    void SetUp() override {
        StartUi(320, 240);
        BuildScreen(
            "QR_LIST\n"
            "List IDC_L { Left = 0.1; Top = 0.1; Right = 0.6; Bottom = 0.5; DrawBorder = TRUE;"
            " ColorBorder = 0 0 255 128; }\n"
            "SingleList IDC_S { Left = 0.7; Top = 0.1; Right = 0.9; Bottom = 0.2; }\n");
        list = static_cast<List*>(Find(Id("IDC_L")));
        single = static_cast<SingleList*>(Find(Id("IDC_S")));
        ASSERT_TRUE(list && single);
    }
    std::unique_ptr<Text> Cell(const std::string& s) {
        auto t = std::make_unique<Text>(ui.get(), 0);
        t->Init();
        t->SetText(s.c_str());
        return t;
    }
    void Fill(List* l, int rows) {
        for (int i = 0; i < rows; ++i) l->InsertLine(Cell("row " + std::to_string(i)), -1, 0.0f);
    }
    List* list = nullptr;
    SingleList* single = nullptr;
};

TEST_F(ListTest, SelectingScrollsTheRowIntoViewAndTellsTheBar) {
    Fill(list, 25);
    Bar bar(ui.get(), 0);
    list->SetLinkedControl(&bar);
    EXPECT_EQ(list->SelectLine(20), 1);
    EXPECT_EQ(list->GetVisibleLines(), 10);
    EXPECT_EQ(list->GetFirstLine(), 11);
    EXPECT_FLOAT_EQ(bar.position, 11.0f / 15.0f);
    EXPECT_EQ(list->GetSelectedLine(), 20);
    EXPECT_EQ(list->SelectLine(25), 0);
    EXPECT_EQ(list->ScrollToFraction(0.5f), 1);
    EXPECT_EQ(list->GetFirstLine(), 7);  // toInt(12.5) = 12, minus 5
    list->SetLinkedControl(nullptr);
}

TEST_F(ListTest, ALinkIsForgottenWithItsPartner) {
    Fill(list, 25);
    {
        Bar bar(ui.get(), 0);
        list->SetLinkedControl(&bar);
    }
    EXPECT_EQ(list->GetLinkedControl(), nullptr);
    EXPECT_EQ(list->SelectLine(20), 1);
}

TEST_F(ListTest, RowsTakeColumns) {
    EXPECT_EQ(list->InsertLine(Cell("c"), -1, 0.0f), 0);
    EXPECT_EQ(list->InsertLine(Cell("d"), 0, 0.1f), 0);
    EXPECT_EQ(list->GetLineCount(), 1);
    EXPECT_NE(list->GetLineControl(0, 1), nullptr);
    EXPECT_EQ(list->GetLineControl(1, 0), nullptr);
    ControlLine row(ui.get(), 0);
    row.SetRect(0.0f, 0.0f, 1.0f, 0.1f);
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

TEST_F(ListTest, KeysAndTheWheelMoveTheSelectionWithASound) {
    Fill(list, 12);
    ui->SetFocus(list);
    Key(gui_test::kVkDown);  // no selection yet: the first row
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 0);
    EXPECT_EQ(sounds->played, std::vector<int>{4});
    Key(gui_test::kVkUp);  // on the first row: nothing, no sound
    Frame();
    EXPECT_EQ(sounds->played.size(), 1u);
    Key(gui_test::kVkEnd);
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 11);
    EXPECT_EQ(list->GetFirstLine(), 2);
    Key(gui_test::kVkDown);
    Frame();
    EXPECT_EQ(sounds->played.size(), 2u);
    Key(33);  // page up
    Frame();
    EXPECT_EQ(list->GetSelectedLine(), 1);
    EXPECT_EQ(list->GetFirstLine(), 0);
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
    Fill(list, 2);
    EXPECT_EQ(list->SelectLine(1), 1);
    Frame();
    EXPECT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetSelectedLine(), 1);
}

TEST_F(ListTest, ASingleListShowsOnlyItsSelectedRow) {
    Fill(single, 3);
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
