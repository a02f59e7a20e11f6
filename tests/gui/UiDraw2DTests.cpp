// The drawing object on the engine: pixel conversions, the font chosen for a
// size, text placement and measuring, caret metrics, textures, and mouse
// positions from window messages.
#include <gtest/gtest.h>

#include "engine/gfx/Grfx.h"
#include "engine/gfx/WindowMessages.h"
#include "gui/UIEvent.h"
#include "support/TempBase.h"
#include "tests/gui/GuiFixture.h"

using gui_test::GuiTest;

// No state of its own: StartUi, drawing, grfx, engine, base and Pixel all come from GuiTest.
class UiDraw2DTest : public GuiTest {};

TEST_F(UiDraw2DTest, ConvertsBetweenPixelsAndFractions) {
    StartUi(640, 480);
    EXPECT_EQ(drawing->RelToPixelX(0.5f), 320);
    EXPECT_EQ(drawing->RelToPixelX(0.5f / 640.0f), 0);  // half a pixel: to even
    // 1.5 pixels goes to 2, not 1, because halves round to the even neighbour, as at 0.5 above.
    EXPECT_EQ(drawing->RelToPixelX(1.5f / 640.0f), 2);
    EXPECT_EQ(drawing->RelToPixelY(0.25f), 120);
    EXPECT_FLOAT_EQ(drawing->PixelToRelX(160), 0.25f);
    int w = 0, h = 0;
    drawing->GetCaretSize(12, &w, &h);
    EXPECT_EQ(w, 2);   // round(1.92)
    EXPECT_EQ(h, 12);  // round(11.52)
}

TEST_F(UiDraw2DTest, CaretWidthFollowsTheScreenWidth) {
    StartUi(320, 240);
    int w = 0, h = 0;
    drawing->GetCaretSize(1, &w, &h);
    EXPECT_EQ(w, 1);  // round(0.96)
    EXPECT_EQ(h, 1);
    // A mode switched in place, without a new StartUi, must reach the next caret query: at 1024 by
    // 768, size 12 gives width 3, against 2 at 640 by 480.
    drawing->SetVideoMode(1024, 768, 32, 0.5f, 0, 0, 0);
    drawing->GetCaretSize(12, &w, &h);
    EXPECT_EQ(w, 3);  // round(3.072)
}

TEST_F(UiDraw2DTest, AFontSizeIsAShareOfTheScreenHeight) {
    StartUi(640, 480);
    // Size 12 at 480 high asks for 12 pixels, size 1 for the 6 pixel minimum.
    int w12 = 0, h12 = 0, w1 = 0, h1 = 0;
    drawing->GetTextSize("Hunt", 12, &w12, &h12, 0);
    drawing->GetTextSize("Hunt", 1, &w1, &h1, 0);
    EXPECT_EQ(h12, 12);
    EXPECT_EQ(h1, 6);
    EXPECT_GT(w12, w1);
    int fw = 0, fh = 0;
    // Only the last argument differs from the size-12 call above, and it is checked only to still
    // yield a width.
    drawing->GetTextSize("Hunt", 12, &fw, &fh, 1);
    EXPECT_GT(fw, 0);
}

TEST_F(UiDraw2DTest, MeasuringAlwaysAnswers) {
    StartUi(320, 240);
    UiDraw2D bare(grfx, engine);  // no font loaded
    // The outputs start at 77, so the zeros prove they were written and not left alone.
    int w = 77, h = 77;
    bare.GetTextSize("text", 12, &w, &h, 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    w = h = 77;
    // Null text also answers 0 by 0 on the fully loaded object.
    drawing->GetTextSize(nullptr, 12, &w, &h, 0);
    EXPECT_EQ(w + h, 0);
    int x = 5, y = 5;
    bare.GetCaretOffset("text", 100, 20, 0, 0, 12, 2, &x, &y);
    EXPECT_EQ(x + y, 0);
    // This object has neither graphics nor engine: queries answer 0, drawing does nothing, and
    // loading answers a negative handle.
    UiDraw2D none(nullptr, nullptr);
    EXPECT_EQ(none.GetVideoMode(&w, &h, nullptr), 0);
    EXPECT_EQ(none.PixelToRelX(10), 0.0f);
    none.DrawText("x", 0, 0, 10, 10, 0, 0, 12, CUiColor(), 0);
    EXPECT_LT(none.LoadTexture("Data\\x.tga"), 0);
}

TEST_F(UiDraw2DTest, TextIsAlignedInItsBox) {
    StartUi(320, 240);
    grfx->SetRecording(true);
    int w = 0, h = 0;
    drawing->GetTextSize("Wide text here", 30, &w, &h, 0);
    drawing->DrawText("Wide text here", 100, 50, 110, 60, 1, 1, 30, CUiColor(), 0);
    drawing->DrawText("Wide text here", 100, 50, 110, 60, 2, 2, 30, CUiColor(), 0);
    const auto& calls = grfx->GetDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The text is wider than the 10-pixel box, so 10 - w is negative and the shift rounds toward
    // minus infinity: with w = 25, -15 >> 1 is -8 and x is 92.
    EXPECT_EQ(calls[0].x, 100 + ((10 - w) >> 1));  // left of the box, rounded down
    EXPECT_EQ(calls[0].y, 50 + ((10 - h) >> 1));
    // Alignment 2 puts the text's right edge on the box's right edge, 110.
    EXPECT_EQ(calls[1].x, 110 - w);
    int x = 0, y = 0;
    drawing->GetCaretOffset("abc", 100, 20, 0, 0, 30, 99, &x, &y);
    int aw = 0, ah = 0;
    drawing->GetTextSize("abc", 30, &aw, &ah, 0);
    EXPECT_EQ(x, aw);  // an index past the end measures the whole text
    drawing->GetCaretOffset("abc", 100, 20, 0, 0, 30, 0, &x, &y);
    EXPECT_EQ(x, 0);
    // With right and bottom alignment in a 100 by 20 box, the caret after all three letters lands
    // on the right edge, (100 - aw) + aw = 100, and its top sits at 20 - ah.
    drawing->GetCaretOffset("abc", 100, 20, 2, 2, 30, 3, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 20 - ah);
}

TEST_F(UiDraw2DTest, TexturesLoadAndFill) {
    StartUi(320, 240);
    EXPECT_LT(drawing->LoadTexture("Data\\Interface\\missing.tga"), 0);
    // The loader reads from the temporary game tree, so a real font image is copied there under a
    // new name.
    base.WriteFile("Game/Data/Interface/2D/Fonts/Copy.pcx",
                   ReadSourceFile("Game/Data/Interface/2D/Fonts/MediumFont.pcx"));
    const int handle = drawing->LoadTexture("Data\\Interface\\2D\\Fonts\\Copy.pcx");
    ASSERT_GE(handle, 0);
    EXPECT_GT(drawing->GetTextureWidth(handle), 0);
    EXPECT_GT(drawing->GetTextureHeight(handle), 0);
    // Handle -1 fills the box with the colour.
    drawing->FillScreen(CUiColor(0, 0, 0));
    drawing->Blit(-1, 10, 10, 20, 20, CUiColor(200, 100, 50, 255));
    EXPECT_EQ(Pixel(15, 15), (std::vector<int>{200, 100, 50, 255}));
    // Pixel 25 stays black, so the last pair is the box's far corner (20, 20), not its size.
    EXPECT_EQ(Pixel(25, 15), (std::vector<int>{0, 0, 0, 255}));
    drawing->ReleaseTexture(handle);
}

TEST_F(UiDraw2DTest, MousePositionsComeInVideoPixels) {
    StartUi(320, 240);
    tagWindowMessage msg;
    msg.message = kWmLButtonDown;
    msg.lParam = MakeMouseLParam(100, 50);
    UIEvent e;
    ASSERT_TRUE(UIEvent::FromWindowMessage(drawing, msg, &e));
    EXPECT_EQ(e.type, kEventLeftDown);
    EXPECT_EQ(e.x, 100);
    // The client area is twice the mode, so 100, 50 is divided by 2 to 50, 25.
    drawing->SetClientSize(640, 480);  // a window twice the mode's size
    ASSERT_TRUE(UIEvent::FromWindowMessage(drawing, msg, &e));
    EXPECT_EQ(e.x, 50);
    EXPECT_EQ(e.y, 25);
    drawing->SetClientSize(0, 0);  // minimised: nothing to divide by
    ASSERT_TRUE(UIEvent::FromWindowMessage(drawing, msg, &e));
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 50);
    ASSERT_TRUE(UIEvent::FromWindowMessage(nullptr, msg, &e));
    EXPECT_EQ(e.x, 100);
    msg.message = kWmMouseWheel;
    // -120 as 16 bits, shifted into wParam's high word where the wheel delta is read; a negative
    // delta is a turn back.
    msg.wParam = static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16;
    ASSERT_TRUE(UIEvent::FromWindowMessage(drawing, msg, &e));
    EXPECT_EQ(e.type, kEventWheelBack);
    // A zero delta counts as forward.
    msg.wParam = 0;
    ASSERT_TRUE(UIEvent::FromWindowMessage(drawing, msg, &e));
    EXPECT_EQ(e.type, kEventWheelForward);
    msg.message = kWmChar;
    msg.wParam = 'q';
    ASSERT_TRUE(UIEvent::FromWindowMessage(drawing, msg, &e));
    EXPECT_EQ(e.key, 'q');
    msg.message = kWmQuit;
    // Quit is not converted, so FromWindowMessage answers false.
    EXPECT_FALSE(UIEvent::FromWindowMessage(drawing, msg, &e));
}
