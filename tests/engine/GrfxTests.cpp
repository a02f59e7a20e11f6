// The software framebuffer: fills, lines, outlines, blits, clipping, bad numbers,
// textures, gamma and the pictures of the 3D view.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/gfx/detail/Image.h"
#include "engine/gfx/detail/Pcx.h"
#include "tests/engine/PresentFixture.h"

using present_test::Engine;
using Rgba = std::vector<int>;

namespace {

CImage SolidImage(int w, int h, std::vector<std::array<uint8_t, 4>> texels, int format) {
    CImage img;
    img.width = w;
    img.height = h;
    img.format = format;
    for (const auto& t : texels) img.rgba.insert(img.rgba.end(), t.begin(), t.end());
    return img;
}

}  // namespace

class Grfx : public Engine {};

TEST_F(Grfx, VideoModeComesFromTheSetupRecordAndDefaultsTo800x600) {
    Start(64, 48);
    int w = 0, h = 0, d = 0;
    EXPECT_EQ(grfx->GetVideoMode(&w, &h, &d), 1);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(d, 32);
    TearDown();
    Start(0, 0);
    EXPECT_EQ(grfx->GetVideoMode(&w, &h, nullptr), 1);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST_F(Grfx, DedicatedServerHasNoModeAndDrawsNothing) {
    Start(64, 48, true);
    int w = -1;
    EXPECT_EQ(grfx->GetVideoMode(&w, nullptr, nullptr), 0);
    EXPECT_EQ(w, 0);
    grfx->FillScreen(1, 1, 255, 0, 0);
    grfx->Blit2D(-1, 0, 0, 10, 10, 255, 1, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 1);
    EXPECT_TRUE(grfx->GetFramebuffer().empty());
}

TEST_F(Grfx, FilledAndClippedRectangles) {
    Start(64, 48);
    grfx->FillScreen(0, 1, 10, 20, 30);
    EXPECT_EQ(Pixel(0, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(63, 47), (Rgba{10, 20, 30, 255}));

    tagRect r{5, 6, 9, 8};  // right and bottom outside
    grfx->FillRect(&r, 1, 200, 100, 50, 0);
    EXPECT_EQ(Pixel(5, 6), (Rgba{200, 100, 50, 0}));
    EXPECT_EQ(Pixel(8, 7), (Rgba{200, 100, 50, 0}));
    EXPECT_EQ(Pixel(9, 7), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(8, 8), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(4, 6), (Rgba{10, 20, 30, 255}));

    // Half off every edge, and one with extreme corners: the visible part only.
    tagRect clipped{-10, -10, 3, 2};
    grfx->FillRect(&clipped, 1, 1, 2, 3, 255);
    EXPECT_EQ(Pixel(0, 0), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(Pixel(2, 1), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(Pixel(3, 1), (Rgba{10, 20, 30, 255}));
    tagRect huge{INT_MIN, 40, INT_MAX, INT_MAX};
    grfx->FillRect(&huge, 1, 9, 9, 9, 255);
    EXPECT_EQ(Pixel(0, 40), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(Pixel(63, 47), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(Pixel(63, 39), (Rgba{10, 20, 30, 255}));

    // fillColor 0 leaves the pixels alone.
    grfx->FillRect(&r, 0, 0, 0, 0, 0);
    EXPECT_EQ(Pixel(5, 6), (Rgba{200, 100, 50, 0}));
}

TEST_F(Grfx, LinesOffTheEdgeAreClippedAndEndsAreIncluded) {
    Start(64, 48);
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->DrawLine(-100, 10, 1000, 10, 255, 255, 255, 255);
    for (int x = 0; x < 64; ++x) EXPECT_EQ(Pixel(x, 10)[0], 255) << x;
    EXPECT_EQ(Pixel(5, 9)[0], 0);
    EXPECT_EQ(Pixel(5, 11)[0], 0);

    // A diagonal from far off screen crosses the screen on the true diagonal.
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->DrawLine(-1000000, -1000000, 1000000, 1000000, 0, 255, 0, 255);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(Pixel(i, i)[1], 255) << i;
    EXPECT_EQ(Pixel(1, 0)[1], 0);

    // Extreme integers: no crash, nothing outside.
    grfx->DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MIN, 1, 1, 1, 255);
    grfx->DrawLine(INT_MAX, INT_MAX, INT_MIN, 5, 1, 1, 1, 255);

    // Both ends of a short line, and a single point.
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->DrawLine(3, 30, 7, 32, 0, 0, 255, 255);
    EXPECT_EQ(Pixel(3, 30)[2], 255);
    EXPECT_EQ(Pixel(7, 32)[2], 255);
    grfx->DrawLine(60, 1, 60, 1, 0, 0, 255, 255);
    EXPECT_EQ(Pixel(60, 1)[2], 255);
}

TEST_F(Grfx, RectangleOutlineBlendsEachPixelOnce) {
    Start(64, 48);
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->DrawRectangle(10, 10, 20, 15, 255, 255, 255, 128);
    const int once = (255 * 128 + 127) / 255;
    for (int x = 10; x <= 20; ++x) {
        EXPECT_EQ(Pixel(x, 10)[0], once) << x;
        EXPECT_EQ(Pixel(x, 15)[0], once) << x;
    }
    for (int y = 11; y < 15; ++y) {
        EXPECT_EQ(Pixel(10, y)[0], once) << y;
        EXPECT_EQ(Pixel(20, y)[0], once) << y;
        EXPECT_EQ(Pixel(15, y)[0], 0) << y;
    }
    // Partly off screen.
    grfx->DrawRectangle(60, -5, 70, 5, 0, 255, 0, 255);
    EXPECT_EQ(Pixel(60, 0)[1], 255);
    EXPECT_EQ(Pixel(63, 5)[1], 255);
    EXPECT_EQ(Pixel(61, 1)[1], 0);
}

TEST_F(Grfx, StretchedBlitWithAlphaAndTint) {
    Start(64, 48);
    // 2 x 2 texture: red, green / blue, white.
    const int tex = grfx->CreateTexture(
        "quad",
        SolidImage(
            2, 2,
            {{{255, 0, 0, 255}}, {{0, 255, 0, 255}}, {{0, 0, 255, 255}}, {{255, 255, 255, 255}}},
            kTextureOpaque));
    ASSERT_GE(tex, 1);
    grfx->FillScreen(0, 1, 0, 0, 0);
    // Nearest sampling, stretched to 8 x 8 at (4, 4), full alpha, tint halves green.
    grfx->Blit2D(tex, 4, 4, 8, 8, 255, 0, 255, 128, 255, 0, nullptr, 0, 0, 0, 0, 1);
    EXPECT_EQ(Pixel(4, 4), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(11, 4), (Rgba{0, 128, 0, 255}));
    EXPECT_EQ(Pixel(4, 11), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(11, 11), (Rgba{255, 128, 255, 255}));
    EXPECT_EQ(Pixel(12, 12), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(3, 3), (Rgba{0, 0, 0, 255}));

    // Half alpha over black: half the colour. Mirrored left-right.
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->Blit2D(tex, 0, 0, 4, 4, 128, 0, 255, 255, 255, 1, nullptr, 0, 0, 0, 0, 1);
    EXPECT_EQ(Pixel(0, 0), (Rgba{0, 128, 0, 255}));
    EXPECT_EQ(Pixel(3, 0), (Rgba{128, 0, 0, 255}));

    // Stretched far past the edges with bilinear sampling: clipped, no crash.
    grfx->Blit2D(tex, -100000, -100000, 200000, 200000, 255, 1, 255, 255, 255, 0, nullptr, 0, 0, 0,
                 0, 1);
    grfx->Blit2D(tex, INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, 255, 1, 255, 255, 255, 0, nullptr,
                 0, 0, 0, 0, 1);
}

TEST_F(Grfx, TextureMinusOneFillsTheBoxAndUnknownTexturesShowTheMissingOne) {
    Start(64, 48);
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->Blit2D(-1, 2, 3, 5, 4, 255, 1, 10, 20, 30, 0, nullptr, 0, 0, 0, 0, 1);
    EXPECT_EQ(Pixel(2, 3), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(6, 6), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(Pixel(7, 6), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(6, 7), (Rgba{0, 0, 0, 255}));

    // An index never given out draws the magenta checkerboard of texture 0.
    ASSERT_NE(grfx->GetTextureInfo(0), nullptr);
    EXPECT_EQ(grfx->GetTextureInfo(12345), nullptr);
    grfx->Blit2D(12345, 20, 20, 16, 16, 255, 0, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 1);
    EXPECT_EQ(Pixel(20, 20), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(Pixel(24, 20), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(grfx->ReleaseTexture(0), 0);
}

TEST_F(Grfx, MaskTexturesTakeTheirColourFromTheSecondColour) {
    Start(64, 48);
    const int mask =
        grfx->CreateTexture("mask", SolidImage(1, 1, {{{0, 0, 0, 255}}}, kTextureMask));
    ASSERT_EQ(grfx->GetTextureInfo(mask)->format, 3);
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->Blit2D(mask, 0, 0, 4, 4, 255, 1, 40, 80, 120, 0, nullptr, 0, 40, 80, 120, 1);
    EXPECT_EQ(Pixel(1, 1), (Rgba{40, 80, 120, 255}));
    // Additive blending adds to what is there.
    grfx->Blit2D(-1, 0, 0, 2, 2, 255, 1, 100, 100, 100, 0, nullptr, 1, 0, 0, 0, 0);
    EXPECT_EQ(Pixel(0, 0), (Rgba{140, 180, 220, 255}));
}

TEST_F(Grfx, BadNumbersDrawNothing) {
    Start(64, 48);
    const int tex = grfx->CreateTexture("one", SolidImage(1, 1, {{{255, 255, 255, 255}}}, 0));
    grfx->FillScreen(0, 1, 0, 0, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float bad[][8] = {
        {nan, 1, 1, 1, 1, 0, 0, 0},
        {0, 1, inf, 1, 1, 0, 0, 0},
        {0, 1, 1, 1, 1, 0, 0, -1e30f},
    };
    for (const auto& uv : bad) {
        grfx->Blit2D(tex, 0, 0, 64, 48, 255, 1, 255, 255, 255, 0, uv, 0, 0, 0, 0, 1);
        EXPECT_EQ(Pixel(10, 10), (Rgba{0, 0, 0, 255}));
    }
    // Repeated coordinates tile the texture.
    const float tiled[8] = {0, 3, 3, 3, 3, 0, 0, 0};
    grfx->Blit2D(tex, 0, 0, 64, 48, 255, 1, 255, 255, 255, 0, tiled, 0, 0, 0, 0, 1);
    EXPECT_EQ(Pixel(10, 10), (Rgba{255, 255, 255, 255}));
    // Zero and negative boxes.
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->Blit2D(-1, 5, 5, 0, 10, 255, 1, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 1);
    grfx->Blit2D(-1, 5, 5, -10, 10, 255, 1, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 1);
    EXPECT_EQ(Pixel(5, 5), (Rgba{0, 0, 0, 255}));
    // Gamma that is not a number is ignored.
    grfx->SetGamma(nan);
    EXPECT_FLOAT_EQ(grfx->GetGamma(), 0.5f);
}

TEST_F(Grfx, GammaShapesThePresentedImageOnly) {
    Start(8, 8);
    grfx->FillScreen(0, 1, 64, 128, 255);
    grfx->ShowVirtualScreen();
    const auto& shown = grfx->GetPresentedImage();
    EXPECT_EQ(shown[0], 64);  // 0.5 is neutral
    EXPECT_EQ(shown[1], 128);
    grfx->SetGamma(1.0f);
    grfx->ShowVirtualScreen();
    EXPECT_EQ(shown[0], static_cast<int>(std::lround(255.0 * std::sqrt(64 / 255.0))));
    EXPECT_EQ(shown[2], 255);
    EXPECT_EQ(Pixel(0, 0)[0], 64);  // the framebuffer keeps what was drawn
    grfx->SetGamma(100.0f);
    EXPECT_FLOAT_EQ(grfx->GetGamma(), 4.0f);
}

TEST_F(Grfx, RecorderKeepsTheCallsInOrder) {
    Start(16, 16);
    grfx->SetRecording(true);
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->Blit2D(7, 1, 2, 3, 4, 200, 1, 9, 8, 7, 0, nullptr, 0, 0, 0, 0, 1);
    grfx->DrawLine(0, 0, 5, 5, 1, 2, 3, 4);
    const auto& calls = grfx->GetDrawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, tagDrawCall::kFillScreen);
    EXPECT_EQ(calls[1].kind, tagDrawCall::kBlit);
    EXPECT_EQ(calls[1].texture, 7);
    EXPECT_EQ(calls[1].w, 3);
    EXPECT_EQ(calls[1].a, 200);
    EXPECT_EQ(calls[2].kind, tagDrawCall::kLine);
    EXPECT_EQ(calls[2].h, 5);
}

TEST_F(Grfx, SetVideoModeMakesANewFramebuffer) {
    Start(16, 16);
    EXPECT_EQ(grfx->SetVideoMode(32, 24, 16, 0.75f, 1, 0, 2), 1);
    int w = 0, h = 0, d = 0;
    grfx->GetVideoMode(&w, &h, &d);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    EXPECT_EQ(d, 16);
    EXPECT_FLOAT_EQ(grfx->GetGamma(), 0.75f);
    EXPECT_EQ(grfx->GetFramebuffer().size(), 32u * 24u * 4u);
    EXPECT_EQ(grfx->SetVideoMode(0, 24, 32, 0.5f, 0, 0, 0), 0);
    EXPECT_EQ(grfx->SetVideoMode(100000, 24, 32, 0.5f, 0, 0, 0), 0);
    grfx->GetVideoMode(&w, &h, nullptr);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(engine->GetDisplay(), grfx);
}

// A frame that repeats the last one from a full fill is not drawn again; every
// other frame is, and reading always sees what the calls drew.
TEST_F(Grfx, RepeatedFramesAreNotDrawnAgain) {
    Start(16, 16);
    const int tex = grfx->CreateTexture("dot", SolidImage(1, 1, {{{200, 10, 10, 255}}}, 0));
    auto frame = [&](int x) {
        grfx->FillScreen(0, 1, 0, 0, 50);
        grfx->Blit2D(tex, x, 2, 2, 2, 255, 0, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 0);
        grfx->ShowVirtualScreen();
    };
    frame(2);
    frame(2);
    frame(2);
    EXPECT_EQ(grfx->GetRepeatedFrameCount(), 2);
    EXPECT_EQ(Pixel(2, 2), (Rgba{200, 10, 10, 255}));
    frame(6);  // a change is drawn
    EXPECT_EQ(grfx->GetRepeatedFrameCount(), 2);
    EXPECT_EQ(Pixel(2, 2), (Rgba{0, 0, 50, 255}));
    EXPECT_EQ(Pixel(6, 2), (Rgba{200, 10, 10, 255}));

    // Without a full fill first a frame adds to what is there: always drawn.
    for (int i = 0; i < 2; ++i) {
        grfx->Blit2D(-1, 0, 0, 1, 1, 128, 0, 255, 255, 255, 0, nullptr, 1, 0, 0, 0, 0);
        grfx->ShowVirtualScreen();
    }
    EXPECT_EQ(grfx->GetRepeatedFrameCount(), 2);
    EXPECT_EQ(Pixel(0, 0), (Rgba{255, 255, 255, 255}));  // 128 added twice, held at 255

    // A fill over the whole framebuffer by FillRect counts as a full fill too.
    tagRect all{-5, -5, 100, 100};
    for (int i = 0; i < 2; ++i) {
        grfx->FillRect(&all, 1, 1, 2, 3, 4);
        grfx->ShowVirtualScreen();
    }
    EXPECT_EQ(grfx->GetRepeatedFrameCount(), 3);
    EXPECT_EQ(Pixel(15, 15), (Rgba{1, 2, 3, 4}));
}

// Headless, with nothing reading what is presented, frames are kept undrawn: a
// frame that fills the whole framebuffer makes the ones before it needless, so
// reading the pixels draws only what they still need; a frame that adds to the
// one before keeps it. The presented image is that of the last present.
TEST_F(Grfx, FramesNobodyReadsAreDrawnOnlyWhenThePixelsAreRead) {
    Start(16, 16);
    const int tex = grfx->CreateTexture("dot", SolidImage(1, 1, {{{200, 10, 10, 255}}}, 0));
    for (int i = 0; i < 50; ++i) {
        grfx->FillScreen(0, 1, 0, 0, i);
        grfx->Blit2D(tex, i % 16, 3, 1, 1, 255, 0, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 0);
        grfx->ShowVirtualScreen();
    }
    EXPECT_EQ(grfx->GetDrawnCallCount(), 0);
    EXPECT_EQ(Pixel(49 % 16, 3), (Rgba{200, 10, 10, 255}));
    EXPECT_EQ(Pixel(0, 3), (Rgba{0, 0, 49, 255}));
    EXPECT_EQ(grfx->GetDrawnCallCount(), 2);

    // Frames that add to the picture are drawn in turn when it is read.
    for (int i = 0; i < 3; ++i) {
        grfx->Blit2D(-1, 0, 0, 1, 1, 50, 0, 255, 255, 255, 0, nullptr, 1, 0, 0, 0, 0);
        grfx->ShowVirtualScreen();
    }
    EXPECT_EQ(grfx->GetDrawnCallCount(), 2);
    EXPECT_EQ(Pixel(0, 0), (Rgba{150, 150, 199, 255}));  // 50 added three times
    EXPECT_EQ(grfx->GetDrawnCallCount(), 5);

    // The presented image is the last frame presented, not the one begun after it.
    grfx->FillScreen(0, 1, 0, 80, 0);
    grfx->ShowVirtualScreen();
    grfx->FillScreen(0, 1, 0, 0, 80);
    const std::vector<uint8_t>& shown = grfx->GetPresentedImage();
    EXPECT_EQ(Rgba(shown.begin(), shown.begin() + 4), (Rgba{0, 80, 0, 255}));
    EXPECT_EQ(Pixel(0, 0), (Rgba{0, 0, 80, 255}));
}

// The calls kept for later still draw a texture released before they were drawn.
TEST_F(Grfx, ReleasingATextureDrawsTheCallsThatUseIt) {
    Start(8, 8);
    const int tex = grfx->CreateTexture("dot", SolidImage(1, 1, {{{9, 99, 199, 255}}}, 0));
    grfx->FillScreen(0, 1, 0, 0, 0);
    grfx->Blit2D(tex, 0, 0, 8, 8, 255, 0, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 0);
    EXPECT_EQ(grfx->ReleaseTexture(tex), 1);
    EXPECT_EQ(Pixel(3, 3), (Rgba{9, 99, 199, 255}));
}

// The presented image is made when it is first read, as it was presented: with
// the gamma of that moment, whatever was drawn after it.
TEST_F(Grfx, ThePresentedImageIsTheFramebufferAsShown) {
    struct Case {
        const char* name;
        bool fullFillAfter;  // the next frame paints every pixel
    };
    for (const Case& c : {Case{"full fill after", true}, Case{"partial draw after", false}}) {
        SCOPED_TRACE(c.name);
        Start(8, 8);
        EXPECT_EQ(grfx->GetPresentCount(), 0);
        grfx->FillScreen(0, 1, 64, 0, 0);
        grfx->ShowVirtualScreen();
        grfx->SetGamma(1.0f);
        if (c.fullFillAfter)
            grfx->FillScreen(0, 1, 0, 200, 0);
        else
            grfx->Blit2D(-1, 0, 0, 2, 2, 255, 0, 0, 200, 0, 0, nullptr, 0, 0, 0, 0, 0);
        EXPECT_EQ(Pixel(0, 0), (Rgba{0, 200, 0, 255}));
        const std::vector<uint8_t>& shown = grfx->GetPresentedImage();
        ASSERT_EQ(shown.size(), 8u * 8u * 4u);
        EXPECT_EQ(Rgba(shown.begin(), shown.begin() + 4), (Rgba{64, 0, 0, 255}));  // gamma 0.5
        EXPECT_EQ(Rgba(shown.end() - 4, shown.end()), (Rgba{64, 0, 0, 255}));
        // Once read, it follows every present.
        grfx->ShowVirtualScreen();
        EXPECT_EQ(shown[1], static_cast<int>(std::lround(255.0 * std::sqrt(200 / 255.0))));
        TearDown();
    }
}

TEST_F(Grfx, BeforeAnyPresentThePresentedImageIsTheBlackFramebuffer) {
    Start(4, 2);
    grfx->FillScreen(0, 1, 255, 255, 255);
    grfx->SetGamma(2.0f);
    EXPECT_EQ(grfx->GetPresentedImage(),
              std::vector<uint8_t>({0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                    0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    EXPECT_EQ(grfx->SetVideoMode(2, 1, 32, 0.0f, 0, 0, 0), 1);
    EXPECT_EQ(grfx->GetPresentedImage(), std::vector<uint8_t>({0, 0, 0, 255, 0, 0, 0, 255}));
}

// A picture (the 3D view) goes in among the other calls, in their order: copied
// with its alpha or blended over, clipped, and, as a new picture each time,
// never taken for a repeated frame, even when it covers the whole framebuffer.
TEST_F(Grfx, PicturesAreCopiedOrBlendedInOrderAndClipped) {
    Start(16, 16);
    auto picture = [](int w, int h, std::array<uint8_t, 4> rgba) {
        auto p = std::make_shared<CPixelImage>();
        p->width = w;
        p->height = h;
        for (int i = 0; i < w * h; ++i) p->rgba.insert(p->rgba.end(), rgba.begin(), rgba.end());
        return p;
    };
    grfx->FillScreen(0, 1, 0, 0, 100);
    grfx->DrawPixels(-2, -2, picture(4, 4, {200, 0, 0, 255}), 0);  // clipped to (0,0)-(2,2)
    grfx->DrawPixels(10, 10, picture(8, 8, {0, 200, 0, 0}), 1);    // clear: nothing shows
    grfx->DrawPixels(4, 4, picture(2, 2, {0, 200, 0, 128}), 1);    // half over the blue
    grfx->DrawPixels(8, 4, picture(2, 2, {0, 200, 0, 0}), 0);      // copied, alpha too
    grfx->FillRect(nullptr, 0, 0, 0, 0, 0);
    tagRect dot{0, 0, 1, 1};
    grfx->FillRect(&dot, 1, 9, 9, 9, 255);  // drawn after the picture: on top
    EXPECT_EQ(Pixel(0, 0), (Rgba{9, 9, 9, 255}));
    EXPECT_EQ(Pixel(1, 1), (Rgba{200, 0, 0, 255}));
    EXPECT_EQ(Pixel(2, 2), (Rgba{0, 0, 100, 255}));
    EXPECT_EQ(Pixel(12, 12), (Rgba{0, 0, 100, 255}));
    EXPECT_EQ(Pixel(4, 4), (Rgba{0, 100, 50, 255}));
    EXPECT_EQ(Pixel(8, 4), (Rgba{0, 200, 0, 0}));
    // A picture whose pixels do not fit its size draws nothing.
    auto bad = picture(2, 2, {1, 1, 1, 255});
    bad->rgba.resize(4);
    grfx->DrawPixels(12, 0, bad, 0);
    EXPECT_EQ(Pixel(12, 0), (Rgba{0, 0, 100, 255}));

    const int before = grfx->GetRepeatedFrameCount();
    for (int i = 0; i < 3; ++i) {
        grfx->DrawPixels(0, 0, picture(16, 16, {uint8_t(i), 0, 0, 255}), 0);
        grfx->ShowVirtualScreen();
        EXPECT_EQ(Pixel(5, 5), (Rgba{i, 0, 0, 255}));
    }
    EXPECT_EQ(grfx->GetRepeatedFrameCount(), before);
}
