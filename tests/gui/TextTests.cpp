// The text control: word wrapping and line counts, clipping, scrolling, the
// first shown character, the outline and the colours it draws with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gfx/Grfx.h"
#include "gui/List.h"
#include "gui/Text.h"
#include "tests/gui/GuiFixture.h"

using gui_test::GuiTest;

class TextTest : public GuiTest {
protected:
    void SetUp() override {
        StartUi(320, 240);
        BuildScreen(
            "QR_TEXT\nText IDC_T { Left = 0.1; Top = 0.1; Right = 0.9; Bottom = 0.9;"
            " Multiline = TRUE; }");
        text = static_cast<Text*>(Find(Id("IDC_T")));
        ASSERT_NE(text, nullptr);
    }
    int Width(const char* s) {
        int w = 0, h = 0;
        drawing->GetTextSize(s, text->GetFontSize(), &w, &h, 0);
        return w;
    }
    int LineHeight() {
        int w = 0, h = 0;
        drawing->GetTextSize("@GCXQ", text->GetFontSize(), &w, &h, 0);
        return h;
    }
    // Gives the text a pixel box (left, top) of the given size.
    void Box(int left, int top, int width, int height) {
        text->SetRect(left / 320.0f, top / 240.0f, (left + width) / 320.0f,
                      (top + height) / 240.0f);
        ASSERT_EQ(text->GetPixelWidth(), width);
        ASSERT_EQ(text->GetPixelHeight(), height);
    }
    std::vector<tagDrawCall> TextCalls() {
        std::vector<tagDrawCall> out;
        for (const tagDrawCall& c : grfx->GetDrawCalls())
            if (c.kind == tagDrawCall::kText || c.kind == tagDrawCall::kTextFS)
                out.push_back(c);
        return out;
    }
    Text* text = nullptr;
};

TEST_F(TextTest, TwoWordsInANarrowBoxTakeTwoLines) {
    // Room for the border, "Hello " and half of "World". (Lines are counted when
    // the text or a rectangle property changes.)
    Box(10, 10, 3 + Width("Hello ") + Width("World") / 2, 200);
    text->SetText("Hello World");
    EXPECT_EQ(text->GetTotalLines(), 2);
    ASSERT_EQ(text->GetWords().size(), 2u);
    EXPECT_EQ(text->GetWords()[0], "Hello ");  // the blank stays with its word
    text->SetText("a\n");
    EXPECT_EQ(text->GetTotalLines(), 2);  // a line feed at the end adds an empty line
    EXPECT_EQ(text->GetWords(), (std::vector<std::string>{"a", "\n", ""}));
}

TEST_F(TextTest, ClippedLinesScrollSoThatTheEndCanShow) {
    text->Properties().SetBool(kPropTextClip, 1);
    Box(10, 10, 300, 3 + LineHeight() + 2);
    text->SetText("one\ntwo\nthree");
    EXPECT_EQ(text->GetVisibleLines(), 1);
    EXPECT_EQ(text->GetTotalLines(), 3);
    EXPECT_EQ(text->ScrollToFraction(1.0f), 1);
    EXPECT_EQ(text->GetFirstLine(), 2);  // the last line shows
    EXPECT_EQ(text->ScrollToFraction(0.5f), 1);
    EXPECT_EQ(text->GetFirstLine(), 1);
    EXPECT_EQ(text->ScrollToFraction(0.0f), 1);
    EXPECT_EQ(text->GetFirstLine(), 0);
    grfx->SetRecording(true);
    text->ScrollToFraction(1.0f);
    text->Properties().SetBool(kPropDrawTextBorder, 0);
    text->Render(1.0f, 1, 0);
    const auto calls = TextCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "three");
    text->Properties().SetBool(kPropMultiline, 0);
    EXPECT_EQ(text->ScrollToFraction(1.0f), 0);
}

TEST_F(TextTest, ASingleLineStartsAtItsFirstCharacter) {
    text->Properties().SetBool(kPropMultiline, 0);
    text->Properties().SetBool(kPropDrawTextBorder, 0);
    text->SetText("abc");
    text->SetFirstChar(9);
    grfx->SetRecording(true);
    text->Render(1.0f, 1, 0);
    EXPECT_EQ(text->GetFirstChar(), 3);
    ASSERT_EQ(TextCalls().size(), 1u);
    EXPECT_EQ(TextCalls()[0].text, "");
    // Clipped to the width: the longest start that fits with the border.
    text->Properties().SetBool(kPropTextClip, 1);
    text->SetFontSize(40);
    text->SetFirstChar(0);
    text->SetText("abcdefghijklmnopqrstuvwxyz");
    Box(10, 10, 3 + Width("abcdefg") + 1, 40);
    EXPECT_EQ(text->ClipToWidth("abcdefghijklmnopqrstuvwxyz"), "abcdefg");
}

// Where Render puts each piece, worked out here from the box, the border and the
// measured widths: a one-line text centred and right-aligned in a bordered box,
// a multi-line one wrapped, broken ("\r\n": a line feed alone keeps going from
// where the line before ended), scrolled by a line and clipped at the bottom.
// Runs() answers the same pieces (the text-fit checks place them).
TEST_F(TextTest, EachPieceIsDrawnWhereTheBoxAndTheWidthsPutIt) {
    struct Drawn {
        std::string text;
        int x, y;
    };
    const auto drawnAsExpected = [&](const std::vector<Drawn>& expected) {
        grfx->ClearDrawCalls();
        grfx->SetRecording(true);
        text->Render(1.0f, 1, 0);
        const std::vector<tagDrawCall> calls = TextCalls();
        const std::vector<Text::Run> runs = text->Runs();
        if (calls.size() != expected.size() || runs.size() != expected.size())
            return ::testing::AssertionFailure() << calls.size() << " drawn, " << runs.size()
                                                 << " runs, " << expected.size() << " expected";
        for (size_t i = 0; i < expected.size(); ++i) {
            const Drawn& e = expected[i];
            if (calls[i].text != e.text || calls[i].x != e.x || calls[i].y != e.y ||
                runs[i].text != e.text)
                return ::testing::AssertionFailure()
                       << "\"" << calls[i].text << "\" drawn at " << calls[i].x << "," << calls[i].y
                       << " (run \"" << runs[i].text << "\"), expected \"" << e.text << "\" at "
                       << e.x << "," << e.y;
        }
        return ::testing::AssertionSuccess();
    };
    constexpr int kBorder = 4;
    text->Properties().SetBool(kPropDrawTextBorder, 0);
    text->Properties().SetInt(kPropBorderWidth, kBorder);
    text->Properties().SetBool(kPropMultiline, 0);
    text->SetText("One line");
    int lineW = 0, lineH = 0;
    drawing->GetTextSize("One line", text->GetFontSize(), &lineW, &lineH, 0);
    const UiRect r = text->GetPixelRect();
    const int inLeft = r.left + kBorder, inTop = r.top + kBorder;
    const int inRight = r.right - kBorder, inBottom = r.bottom - kBorder;
    ASSERT_LT(lineW, inRight - inLeft);
    ASSERT_LT(lineH, inBottom - inTop);
    text->Properties().SetText(kPropHAlign, "C");
    text->Properties().SetText(kPropVAlign, "C");
    EXPECT_TRUE(drawnAsExpected({{"One line", inLeft + (inRight - inLeft - lineW) / 2,
                                  inTop + (inBottom - inTop - lineH) / 2}}));
    text->Properties().SetText(kPropHAlign, "R");
    text->Properties().SetText(kPropVAlign, "B");
    EXPECT_TRUE(drawnAsExpected({{"One line", inRight - lineW, inBottom - lineH}}));

    text->Properties().SetBool(kPropMultiline, 1);
    text->Properties().SetBool(kPropTextClip, 1);
    Box(10, 10, kBorder + Width("three words ") + kBorder, kBorder + 2 * (LineHeight() + kBorder));
    text->SetText("three words wrapped\r\nover five lines of text");
    EXPECT_EQ(text->GetTotalLines(), 4);  // "three words", "wrapped", "over five lines", "of text"
    EXPECT_EQ(text->ScrollToFraction(0.5f), 1);
    EXPECT_EQ(text->GetFirstLine(), 1);
    // The second and third lines, each from the left inside the border.
    const int left = 10 + kBorder, top = 10 + kBorder;
    const int second = top + LineHeight() + kBorder;
    EXPECT_TRUE(drawnAsExpected({{"wrapped", left, top},
                                 {"over ", left, second},
                                 {"five ", left + Width("over "), second},
                                 {"lines ", left + Width("over ") + Width("five "), second}}));
}

TEST_F(TextTest, TheOutlineIsAtLeastOnePixel) {
    text->Properties().SetBool(kPropMultiline, 0);
    text->SetText("x");
    grfx->SetRecording(true);
    text->Render(1.0f, 1, 0);
    // 1/1000 of 320 pixels rounds to 0: still one pixel all round, 8 outline
    // draws and the text.
    const auto calls = TextCalls();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].r + calls[0].g + calls[0].b, 0);
    EXPECT_EQ(calls[8].r, 255);
}

TEST_F(TextTest, ADisabledTextUsesItsDisabledColourAndNeverShines) {
    text->Properties().SetBool(kPropMultiline, 0);
    text->Properties().SetBool(kPropDrawTextBorder, 0);
    text->Properties().SetBool(kPropShineOnCursorOver, 1);
    text->Properties().SetText(kPropColor, "100 100 100 255");
    text->Properties().SetText(kPropColorDisabled, "10 20 30 128");
    text->SetText("x");
    Move(100, 100);
    Frame();
    ASSERT_TRUE(text->IsCursorOver());
    grfx->SetRecording(true);
    text->Render(1.0f, 1, 0);
    ASSERT_EQ(TextCalls().size(), 1u);
    EXPECT_EQ(TextCalls()[0].r, 164);  // lit up under the cursor
    grfx->ClearDrawCalls();
    text->SetEnabled(0, 0);
    text->Render(0.5f, 1, 0);
    ASSERT_EQ(TextCalls().size(), 1u);
    EXPECT_EQ(TextCalls()[0].r, 10);
    EXPECT_EQ(TextCalls()[0].a, 64);
}

TEST_F(TextTest, APercentInATextIsDrawnAsItIs) {
    text->Properties().SetBool(kPropMultiline, 0);
    text->Properties().SetBool(kPropDrawTextBorder, 0);
    text->SetText("%s%n%d 100%");
    grfx->SetRecording(true);
    text->Render(1.0f, 1, 0);
    ASSERT_EQ(TextCalls().size(), 1u);
    EXPECT_EQ(TextCalls()[0].text, "%s%n%d 100%");
}

TEST_F(TextTest, BackwardsBoxesFromAScriptEndTheirLoops) {
    BuildScreen(
        "QR_BACK\n"
        "Text IDC_B { Left = 0.9; Top = 0.9; Right = -5; Bottom = -9; Multiline = TRUE;"
        " TextClip = TRUE; BorderWidth = -40; TextBorderWidth = 99999; FontSize = -3;"
        " Text = a long text of several words that can never fit anywhere at all; }\n"
        "List IDC_L { Top = 0.5; Bottom = -0.5; ListLineHeight = -1; }\n",
        "QR_Back.sss");
    auto* t = static_cast<Text*>(Find(Id("IDC_B")));
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->GetTotalLines(), 1);
    EXPECT_EQ(t->Properties().GetInt(kPropTextBorderWidth), 10);
    EXPECT_EQ(t->Properties().GetInt(kPropBorderWidth), 0);
    EXPECT_EQ(t->GetFontSize(), 1);
    t->ScrollToFraction(1.0f);
    Frame();
    Draw();  // draws and returns
    auto* l = static_cast<List*>(Find(Id("IDC_L")));
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->GetLineHeight(), 0.001f);
}
