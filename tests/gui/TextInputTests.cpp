// The text input: typing, editing with the keys, the length limit, the caret
// that stays in the box and clear of the letters beside it, the caret of a
// filled field, and texts that look like formats.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/Grfx.h"
#include "gui/TextInput.h"
#include "tests/gui/ControlsFixture.h"

using gui_test::ControlsTest;

class TextInputTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        input = Get<TextInput>("IDC_TEXTINPUT_QR_C_NAME");
        Click(20, 150);
        Frame();
        ASSERT_TRUE(input->IsFocused());
        screen->Take();
        sounds->played.clear();
    }
    void Type(const std::string& s) {
        for (char c : s) Char(static_cast<uint8_t>(c));
        Frame();
    }
    // The columns of the field where drawing the caret changes the picture, and
    // the columns the text covers without it: [first, last] each, -1 when none.
    struct CaretColumns {
        int caretLeft = -1, caretRight = -1, textLeft = -1, textRight = -1;
    };
    CaretColumns MeasureCaret() {
        const UiRect box = input->GetPixelRect();
        auto frame = [&](int caretShown) {
            input->ResetBlink(caretShown);
            Draw();
            std::vector<std::vector<int>> columns;
            for (int x = box.left; x < box.right; ++x)
                for (int y = box.top; y < box.bottom; ++y) columns.push_back(Pixel(x, y));
            return columns;
        };
        const auto without = frame(0), with = frame(1);
        const int height = box.bottom - box.top;
        const std::vector<int> ground = without[static_cast<size_t>(height) / 2];  // left edge
        CaretColumns m;
        for (int x = 0; x < box.right - box.left; ++x)
            for (int y = 0; y < height; ++y) {
                const size_t i = static_cast<size_t>(x * height + y);
                if (without[i] != ground) {
                    m.textLeft = m.textLeft < 0 ? x : m.textLeft;
                    m.textRight = x;
                }
                if (with[i] != without[i]) {
                    m.caretLeft = m.caretLeft < 0 ? x : m.caretLeft;
                    m.caretRight = x;
                }
            }
        return m;
    }
    TextInput* input = nullptr;
};

TEST_F(TextInputTest, TakesTypedTextAndEditsWithTheKeys) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string text;
        int caret;
    };
    const std::vector<Step> steps = {
        {"typed", [&] { Type("Buck"); }, "Buck", 4},
        {"left twice",
         [&] {
             Key(gui_test::kVkLeft);
             Key(gui_test::kVkLeft);
             Frame();
         },
         "Buck", 2},
        {"typed in the middle", [&] { Type("!"); }, "Bu!ck", 3},
        {"backspace",
         [&] {
             Key(gui_test::kVkBack);
             Frame();
         },
         "Buck", 2},
        {"delete",
         [&] {
             Key(gui_test::kVkDelete);
             Frame();
         },
         "Buk", 2},
        {"home",
         [&] {
             Key(gui_test::kVkHome);
             Frame();
         },
         "Buk", 0},
        {"backspace at the start",
         [&] {
             Key(gui_test::kVkBack);
             Frame();
         },
         "Buk", 0},
        {"end",
         [&] {
             Key(gui_test::kVkEnd);
             Frame();
         },
         "Buk", 3},
        {"delete at the end",
         [&] {
             Key(gui_test::kVkDelete);
             Frame();
         },
         "Buk", 3},
        {"right at the end",
         [&] {
             Key(gui_test::kVkRight);
             Frame();
         },
         "Buk", 3},
        {"refused characters",
         [&] {
             Char(233);
             Char(9);
             Char(13);
             Char(127);
             Frame();
         },
         "Buk", 3},
        {"a space", [&] { Type(" "); }, "Buk ", 4},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(input->GetText(), s.text) << s.what;
        EXPECT_EQ(input->GetCaret(), s.caret) << s.what;
    }
    // Every change told the screen and sounded; keys went on to the screen too.
    int changes = 0;
    for (const std::string& e : screen->Take()) changes += e == "text IDC_TEXTINPUT_QR_C_NAME";
    EXPECT_EQ(changes, 4 + 1 + 1 + 1 + 1);
    EXPECT_EQ(sounds->played, std::vector<int>(8, 2));
}

TEST_F(TextInputTest, RefusesPastItsLimitSilently) {
    input->SetMaxLength(8);
    Type("abcdefghij");
    EXPECT_STREQ(input->GetText(), "abcdefgh");
    EXPECT_EQ(sounds->played.size(), 8u);
    input->SetText("ab");
    EXPECT_EQ(input->GetCaret(), 2);  // pulled back to the new length
}

TEST_F(TextInputTest, APastedFormatIsTakenLiterally) {
    Type("%s%n%x%%");
    EXPECT_STREQ(input->GetText(), "%s%n%x%%");
    grfx->SetRecording(true);
    input->Properties().SetBool(kPropDrawTextBorder, 0);
    input->Render(1.0f, 1, 0);
    bool drawn = false;
    for (const tagDrawCall& c : grfx->GetDrawCalls())
        drawn |= c.kind == tagDrawCall::kText && c.text == "%s%n%x%%";
    EXPECT_TRUE(drawn);
}

TEST_F(TextInputTest, TheCaretStaysInTheBoxAndBlinks) {
    Type("The quick brown fox jumps over the lazy dog");
    input->Render(1.0f, 1, 0);
    EXPECT_GT(input->GetFirstChar(), 0);  // scrolled so that the end shows
    Key(gui_test::kVkHome);
    Frame();
    EXPECT_EQ(input->GetFirstChar(), 0);
    Key(gui_test::kVkEnd);
    Frame();
    EXPECT_EQ(input->GetFirstChar(), 0);  // the next draw brings the caret in
    input->Render(1.0f, 1, 0);
    EXPECT_GT(input->GetFirstChar(), 0);
    // On for 0.5 s, off for 0.5 s.
    EXPECT_TRUE(input->IsCaretShown());
    Frame(0.0625);
    for (int i = 0; i < 8; ++i) Frame(0.0625);
    EXPECT_FALSE(input->IsCaretShown());
}

TEST_F(TextInputTest, ABoxOfNoWidthNeverLoops) {
    for (const float right : {0.03125f, 0.0f, -0.5f}) {
        input->SetRect(0.03125f, 0.58333333f, right, 0.66666667f);
        Type("more text than fits");
        Key(gui_test::kVkLeft);
        Frame();
        input->Render(1.0f, 1, 0);
        EXPECT_LE(input->GetFirstChar(), input->GetCaret());
    }
    EXPECT_EQ(std::string(input->GetText()).size(), 3 * 19u);
}

TEST_F(TextInputTest, TheTypedScreenDraws) {
    Type("Hunter 1");
    ExpectFrame("text input", 0x80ef4870ed403366ull);
}

TEST_F(TextInputTest, TheCaretInFrontOfTheFirstLetterLeavesItWhole) {
    // A bar over the stem of the first "n" made "noname" read "honame".
    Type("noname");
    Key(gui_test::kVkHome);
    Frame();
    const CaretColumns m = MeasureCaret();
    ASSERT_GE(m.textLeft, 0);
    ASSERT_GE(m.caretLeft, 0);
    EXPECT_GE(m.caretLeft, 0);  // inside the field
    EXPECT_LT(m.caretRight, m.textLeft) << "the caret reaches into the first letter";
}

TEST_F(TextInputTest, TheCaretAfterTheLastLetterLeavesItWhole) {
    // A bar over the right stroke of the last "d" made "second" read "secon|".
    Type("second");
    const CaretColumns m = MeasureCaret();
    ASSERT_GE(m.textRight, 0);
    ASSERT_GE(m.caretLeft, 0);
    EXPECT_GT(m.caretLeft, m.textRight) << "the caret reaches into the last letter";
    EXPECT_LT(m.caretRight, input->GetPixelWidth());  // inside the field
    // A text as wide as the field scrolls so that the caret after it still shows.
    Type(" second second second");
    const CaretColumns full = MeasureCaret();
    EXPECT_GT(input->GetFirstChar(), 0);
    EXPECT_GT(full.caretLeft, full.textRight);
    EXPECT_LT(full.caretRight, input->GetPixelWidth());
}

// A field its script or the program fills puts its caret after the new text
// (a text it shows already leaves the caret where the user put it): Backspace
// takes the last letter and typing goes on at the end.
TEST_F(TextInputTest, AFilledFieldPutsItsCaretAfterItsText) {
    struct Fill {
        const char* how;
        std::function<void()> fill;
        std::string text;
        int caret;
    };
    const std::vector<Fill> fills = {
        {"by its script", [&] { input->Properties().SetText(kPropText, "noname"); }, "noname", 6},
        {"by the program", [&] { input->SetText("WTNT_Ann_12_13"); }, "WTNT_Ann_12_13", 14},
        {"formatted", [&] { input->SetTextF("%d", 240); }, "240", 3},
        // The text it shows already: the caret stays where the user put it.
        {"with the text it shows",
         [&] {
             input->SetText("atv");
             Key(gui_test::kVkHome);
             Frame();
             input->SetText("atv");
         },
         "atv", 0},
    };
    for (const Fill& f : fills) {
        input->SetText("");
        f.fill();
        const std::string text = f.text;
        EXPECT_EQ(input->GetCaret(), f.caret) << f.how;
        Key(gui_test::kVkEnd);
        Key(gui_test::kVkBack);
        Frame();
        Type("x");
        EXPECT_EQ(input->GetText(), text.substr(0, text.size() - 1) + "x") << f.how;
    }
}
