// Fonts and text: the shipped fonts load as font textures, and the measured size
// of a text is exactly the box of the pixels that drawing it sets.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "engine/gfx/detail/Font.h"
#include "engine/gfx/detail/Pcx.h"
#include "support/TempBase.h"
#include "tests/engine/PresentFixture.h"

using present_test::Engine;

namespace {

const char* const kFonts[] = {"BigFont.pcx", "MediumFont.pcx"};

struct InkArea {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom outside
    bool Empty() const { return right < 0; }
};

}  // namespace

// The engine's text drawing (named apart from the interface's Text control, whose
// inline members share the link).
class EngineText : public Engine {
protected:
    // A mode 480 lines high: a widthScale of 1 is then the font's own shape.
    void SetUp() override { Start(1200, 480); }

    int LoadFont(const char* name) {
        const std::string bytes =
            ReadSourceFile(std::string("Game/Data/Interface/2D/Fonts/") + name);
        EXPECT_FALSE(bytes.empty()) << name;
        base.WriteFile(std::string("Game/Data/Interface/2D/Fonts/") + name, bytes);
        return grfx->LoadTexture((std::string("Data\\Interface\\2D\\Fonts\\") + name).c_str());
    }

    // The glyphs whose ink reaches the top row and the bottom row of their cells.
    std::string ExtremeGlyphs(int font) {
        const CFont* f = grfx->GetFont(font);
        const std::string bytes = ReadSourceFile(std::string("Game/Data/Interface/2D/Fonts/") +
                                                 (f->glyphHeight > 20 ? kFonts[0] : kFonts[1]));
        CImage img;
        std::string why;
        EXPECT_TRUE(
            DecodePcx(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &img, &why));
        std::string top, bottom;
        for (int c = 33; c < 256 && (top.empty() || bottom.empty()); ++c) {
            const uint8_t ch = static_cast<uint8_t>(c);
            if (!f->HasGlyph(ch))
                continue;
            bool atTop = false, atBottom = false;
            for (int x = 0; x < f->widths[ch]; ++x) {
                atTop |=
                    img.indices[static_cast<size_t>(f->CellY(ch)) * img.width + f->CellX(ch) + x] !=
                    0;
                atBottom |=
                    img.indices[static_cast<size_t>(f->CellY(ch) + f->glyphHeight - 1) * img.width +
                                f->CellX(ch) + x] != 0;
            }
            if (atTop && top.empty())
                top = std::string(1, static_cast<char>(c));
            if (atBottom && bottom.empty())
                bottom = std::string(1, static_cast<char>(c));
        }
        return top + bottom;
    }

    InkArea InkBox() {
        InkArea b;
        int w = 0, h = 0;
        grfx->GetVideoMode(&w, &h, nullptr);
        const auto& fb = grfx->GetFramebuffer();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (fb[(static_cast<size_t>(y) * w + x) * 4] != 0) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
            }
        }
        return b;
    }
};

TEST_F(EngineText, ShippedFontsLoadWithTwoGlyphHeights) {
    const int big = LoadFont(kFonts[0]);
    const int medium = LoadFont(kFonts[1]);
    ASSERT_GE(big, 1);
    ASSERT_GE(medium, 1);
    const tagTexture* bi = grfx->GetTextureInfo(big);
    const tagTexture* mi = grfx->GetTextureInfo(medium);
    ASSERT_TRUE(bi && mi);
    EXPECT_EQ(bi->format, 3);
    EXPECT_GT(bi->glyphHeight, mi->glyphHeight);
    EXPECT_GT(mi->glyphHeight, 8);
    // Every printable ASCII character and the Portuguese letters have glyphs.
    const CFont* f = grfx->GetFont(medium);
    for (int c = 32; c < 127; ++c) EXPECT_TRUE(f->HasGlyph(static_cast<uint8_t>(c))) << c;
    for (uint8_t c : {0xE3, 0xE7, 0xE9, 0xF5, 0xC7}) EXPECT_TRUE(f->HasGlyph(c)) << int(c);
    EXPECT_FALSE(f->HasGlyph('\n'));
}

TEST_F(EngineText, MeasuredSizeEqualsTheDrawnInkForBothFontsAndSeveralScales) {
    const float scales[] = {0.5f, 1.0f, 1.7f, 3.0f};
    const float widthScales[] = {1.0f, 1.25f};
    for (const char* name : kFonts) {
        const int font = LoadFont(name);
        ASSERT_GE(font, 1);
        const std::string extremes = ExtremeGlyphs(font);
        ASSERT_EQ(extremes.size(), 2u) << name;
        // Starts and ends with ink at the cell edges (glyphs are cropped to their ink).
        const std::string text = extremes + "Quarrow, 1.0 (Hunt!)" + extremes;
        for (float s : scales) {
            for (float ws : widthScales) {
                grfx->FillScreen(0, 1, 0, 0, 0);
                int w = 0, h = 0;
                grfx->GetScaledTextSize(font, s, ws, &w, &h, "%s", text.c_str());
                grfx->DrawScaledText(7, 9, font, 255, 255, 255, 255, s, ws, "%s", text.c_str());
                const InkArea b = InkBox();
                SCOPED_TRACE(std::string(name) + " scale " + std::to_string(s) + " x " +
                             std::to_string(ws));
                ASSERT_FALSE(b.Empty());
                EXPECT_EQ(b.left, 7);
                EXPECT_EQ(b.top, 9);
                EXPECT_EQ(b.right - b.left, w);
                EXPECT_EQ(b.bottom - b.top, h);
            }
        }
    }
}

// A text measures and draws the same whichever text or font was laid out just
// before it (the layout of a run of equal calls is kept).
TEST_F(EngineText, ATextMeasuresTheSameAfterAnyOtherFontOrText) {
    const int fonts[] = {LoadFont(kFonts[0]), LoadFont(kFonts[1])};
    ASSERT_GE(fonts[0], 1);
    ASSERT_GE(fonts[1], 1);
    int alone[2] = {};
    for (int i = 0; i < 2; ++i) {
        grfx->GetScaledTextSize(fonts[1 - i], 1.5f, 1.0f, nullptr, nullptr, "%s", "x");
        grfx->GetScaledTextSize(fonts[i], 1.0f, 1.0f, &alone[i], nullptr, "%s", "Quarrow");
    }
    ASSERT_NE(alone[0], alone[1]) << "the two fonts measure alike";
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 2; ++i) {
            int w = 0;
            grfx->GetScaledTextSize(fonts[i], 1.0f, 1.0f, &w, nullptr, "%s", "Quarrow");
            EXPECT_EQ(w, alone[i]) << "font " << i;
            grfx->FillScreen(0, 1, 0, 0, 0);
            grfx->DrawScaledText(0, 0, fonts[i], 255, 255, 255, 255, 1.0f, 1.0f, "%s", "Quarrow");
            EXPECT_EQ(InkBox().right, alone[i]) << "font " << i;
        }
}

TEST_F(EngineText, FixedSizeTextStaysInsideItsMeasuredBox) {
    const int font = LoadFont(kFonts[1]);
    const CFont* f = grfx->GetFont(font);
    ASSERT_NE(f, nullptr);
    grfx->FillScreen(0, 1, 0, 0, 0);
    int w = 0, h = 0;
    grfx->GetScaledTextFSSize(font, 2.0f, 1.0f, &w, &h, "%s", "i1W.");
    EXPECT_EQ(w, (4 * f->fixedAdvance + 3 * f->spacing) * 2);
    EXPECT_EQ(h, f->glyphHeight * 2);
    grfx->DrawScaledTextFS(0, 0, font, 255, 255, 255, 255, 2.0f, 1.0f, "%s", "i1W.");
    const InkArea b = InkBox();
    EXPECT_GE(b.left, 0);
    EXPECT_LE(b.right, w);
    EXPECT_LE(b.bottom, h);
    // Proportional text of the same characters is narrower.
    int pw = 0;
    grfx->GetScaledTextSize(font, 2.0f, 1.0f, &pw, nullptr, "%s", "i1W.");
    EXPECT_LT(pw, w);
}

// The interface passes the mode's width over 640 as widthScale and a scale that
// grows with the mode's height: on every 4:3 mode its text keeps the font's shape
// and takes the same share of the screen; on a wider mode it widens with the
// screen. The console's unstretched widthScale keeps the shape on any mode.
TEST_F(EngineText, InterfaceTextKeepsItsShapeOnEveryFourByThreeMode) {
    const int font = LoadFont(kFonts[1]);
    const char* text = "Quarrow hunts";
    int w0 = 0, h0 = 0;
    grfx->SetVideoMode(640, 480, 32, 0.5f, 0, 0, 0);
    grfx->GetScaledTextSize(font, 1.0f, 1.0f, &w0, &h0, "%s", text);
    ASSERT_GT(w0, 0);
    struct Mode {
        int width, height;
        int expectedWidth;  // in multiples of the 640 x 480 width, times 100
    };
    for (const Mode& m : {Mode{1280, 960, 200}, Mode{1024, 768, 160}, Mode{1280, 720, 200}}) {
        SCOPED_TRACE(std::to_string(m.width) + "x" + std::to_string(m.height));
        ASSERT_EQ(grfx->SetVideoMode(m.width, m.height, 32, 0.5f, 0, 0, 0), 1);
        const float scale = m.height / 480.0f;
        int w = 0, h = 0;
        grfx->GetScaledTextSize(font, scale, m.width / 640.0f, &w, &h, "%s", text);
        EXPECT_NEAR(w, w0 * m.expectedWidth / 100.0, 13.0);
        EXPECT_NEAR(h, h0 * scale, 1.0);
        grfx->GetScaledTextSize(font, 1.0f, grfx->UnstretchedWidthScale(), &w, &h, "%s", text);
        EXPECT_NEAR(w, w0, 13.0);
        EXPECT_EQ(h, h0);
    }
}

TEST_F(EngineText, PercentSignsAreTextAndBadArgumentsDrawNothing) {
    const int font = LoadFont(kFonts[1]);
    int w1 = 0, w2 = 0, h = 0;
    grfx->GetScaledTextSize(font, 1.0f, 1.0f, &w1, &h, "%s", "100%d%s%n");
    grfx->GetScaledTextSize(font, 1.0f, 1.0f, &w2, &h, "100%%d%%s%%n");
    EXPECT_EQ(w1, w2);
    EXPECT_GT(w1, 0);
    // Control characters have no glyph and take no room.
    int w3 = 0;
    grfx->GetScaledTextSize(font, 1.0f, 1.0f, &w3, nullptr, "%s", "100\n%d%s%n\t");
    EXPECT_EQ(w3, w1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][2] = {{nan, 1.0f},  {1.0f, nan},
                              {0.0f, 1.0f}, {-1.0f, 1.0f},
                              {1e9f, 1.0f}, {1.0f, std::numeric_limits<float>::infinity()}};
    for (const auto& c : cases) {
        grfx->FillScreen(0, 1, 0, 0, 0);
        int w = -1, hh = -1;
        grfx->GetScaledTextSize(font, c[0], c[1], &w, &hh, "%s", "Hello");
        EXPECT_EQ(w, 0);
        EXPECT_EQ(hh, 0);
        grfx->DrawScaledText(0, 0, font, 255, 255, 255, 255, c[0], c[1], "%s", "Hello");
        EXPECT_TRUE(InkBox().Empty());
    }
    // Not a font: nothing.
    int w = -1;
    grfx->GetScaledTextSize(0, 1.0f, 1.0f, &w, nullptr, "%s", "Hello");
    EXPECT_EQ(w, 0);
    // Far off screen and at extreme positions: clipped, no crash.
    grfx->DrawScaledText(INT_MAX - 3, INT_MAX - 3, font, 255, 255, 255, 255, 1000.0f, 1000.0f, "%s",
                         "WWWWWWWWWW");
    grfx->DrawScaledText(INT_MIN, -50, font, 255, 255, 255, 255, 3.0f, 1.0f, "%s", "W");
}

TEST_F(EngineText, ABrokenFontIsRefused) {
    // A font strip whose grid would not fit the image.
    CFontSource src;
    src.glyphHeight = 4;
    src.widths = {2};
    src.coverage = {std::vector<uint8_t>(8, 255)};
    std::vector<uint8_t> pcx = EncodeFontPcx(src);
    ASSERT_FALSE(pcx.empty());
    base.WriteFile("Game/good.pcx", std::string(pcx.begin(), pcx.end()));
    EXPECT_GE(grfx->LoadTexture("good.pcx"), 1);
    // Byte 5 of the strip (glyph height) sits in the first RLE-coded line; rewrite
    // the image with a glyph height of 200.
    CImage img;
    std::string why;
    ASSERT_TRUE(DecodePcx(pcx.data(), pcx.size(), &img, &why));
    img.indices[5] = 200;
    const auto pal = GreyPalette();
    const auto bad = EncodePcx(img.width, img.height, 1, img.indices.data(), pal.data());
    base.WriteFile("Game/bad.pcx", std::string(bad.begin(), bad.end()));
    EXPECT_EQ(grfx->LoadTexture("bad.pcx"), -1);
}
