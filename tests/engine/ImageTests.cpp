// Texture files: our PCX reader (valid, truncated, bad runs, bad headers) and the
// PNG / TGA / ".tex" loading through the graphics service.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/gfx/detail/Image.h"
#include "engine/gfx/detail/Pcx.h"
#include "tests/engine/PresentFixture.h"

using present_test::Engine;

namespace {

using Bytes = std::vector<uint8_t>;

// A 3 x 2 paletted image: indices 0..5, palette entry i = (i * 10, i * 20, i * 30).
Bytes PalettedPcx() {
    // One index byte per pixel, row by row.
    const uint8_t idx[6] = {0, 1, 2, 3, 4, 5};
    // 256 entries of three bytes. Only entries 0..5 are used; entry 5 is (50, 100, 150), which
    // ValidFilesDecode checks.
    std::vector<uint8_t> pal(768, 0);
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = static_cast<uint8_t>(i * 10);
        pal[i * 3 + 1] = static_cast<uint8_t>(i * 20);
        pal[i * 3 + 2] = static_cast<uint8_t>(i * 30);
    }
    // One plane with a palette.
    return EncodePcx(3, 2, 1, idx, pal.data());
}

// A 2 x 2 RGB image in three planes.
Bytes RgbPcx() {
    // Pixels given as RGB triples. The last pixel, (7, 8, 9), is checked after decoding.
    const uint8_t px[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 7, 8, 9};
    return EncodePcx(2, 2, 3, px, nullptr);
}

// A run-length coded 8-bit PCX written by hand: 4 x 1, one run of 4 bytes of 0xC5
// (a value with both top bits set must itself be written as a run).
Bytes HandPcx(std::function<void(Bytes&)> change = nullptr) {
    // A 128-byte header, zeroed. The test cases below name the fields: byte 0 is the manufacturer,
    // 1 the version, 2 the encoding and 3 the bits per plane.
    Bytes f(128, 0);
    f[0] = 0x0A;
    f[1] = 5;
    f[2] = 1;
    f[3] = 8;
    // xmin and ymin at 4 and 6 stay 0, so xmax 3 gives a width of 4 and ymax 0 a height of 1.
    f[8] = 3;   // xmax
    f[10] = 0;  // ymax
    // Byte 65 is the plane count. Bytes per line, at 66, must be at least the width.
    f[65] = 1;
    f[66] = 4;  // bytes per line
    // 0xC4 has both top bits set, so its low six bits are a count of 4, and the next byte 0xC5 is
    // the value. It is followed by the 0x0C palette marker and 768 palette bytes.
    f.push_back(0xC4);
    f.push_back(0xC5);
    f.push_back(0x0C);
    for (int i = 0; i < 768; ++i) f.push_back(static_cast<uint8_t>(i % 256));
    // Changes apply to the finished bytes. The data therefore sits at 128 and 129, the marker at
    // 130 (size 899 - 769), and the palette from 131.
    if (change)
        change(f);
    return f;
}

// Supplies local outputs when the caller passes none, so a test can ignore the image or the
// reason.
bool Decodes(const Bytes& b, CImage* img = nullptr, std::string* why = nullptr) {
    CImage local;
    std::string w;
    return DecodePcx(b.data(), b.size(), img ? img : &local, why ? why : &w);
}

}  // namespace

TEST(Pcx, ValidFilesDecode) {
    CImage img;
    ASSERT_TRUE(Decodes(PalettedPcx(), &img));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    // A colour palette gives an opaque image. Index 5 expands to (50, 100, 150) with alpha 255.
    EXPECT_EQ(img.format, kTextureOpaque);
    EXPECT_EQ(img.indices, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(img.rgba[5 * 4], 50);
    EXPECT_EQ(img.rgba[5 * 4 + 1], 100);
    EXPECT_EQ(img.rgba[5 * 4 + 2], 150);
    EXPECT_EQ(img.rgba[5 * 4 + 3], 255);

    // Three channels give an opaque image with alpha filled as 255. Bytes 12..15 are the fourth
    // pixel.
    ASSERT_TRUE(Decodes(RgbPcx(), &img));
    EXPECT_EQ(img.format, kTextureOpaque);
    EXPECT_EQ(std::vector<uint8_t>(img.rgba.begin() + 12, img.rgba.end()),
              (std::vector<uint8_t>{7, 8, 9, 255}));

    const uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Four channels give kTextureAlpha, and the alpha values are kept as written.
    ASSERT_TRUE(Decodes(EncodePcx(2, 1, 4, rgba, nullptr), &img));
    EXPECT_EQ(img.format, kTextureAlpha);
    EXPECT_EQ(img.rgba, (std::vector<uint8_t>(rgba, rgba + 8)));

    // The plain grey palette makes an alpha mask.
    const uint8_t grey[2] = {0, 200};
    const auto pal = GreyPalette();
    // Colour is zeroed and the index becomes the alpha: index 200 gives (0, 0, 0, 200).
    ASSERT_TRUE(Decodes(EncodePcx(2, 1, 1, grey, pal.data()), &img));
    EXPECT_EQ(img.format, kTextureMask);
    EXPECT_EQ(img.rgba, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 200}));

    // The single run expands to four bytes.
    ASSERT_TRUE(Decodes(HandPcx(), &img));
    EXPECT_EQ(img.indices, (std::vector<uint8_t>{0xC5, 0xC5, 0xC5, 0xC5}));
}

TEST(Pcx, EveryTruncationIsRefused) {
    for (const Bytes& whole : {PalettedPcx(), RgbPcx(), HandPcx()}) {
        // Every prefix, the empty one included, must fail; the palette at the end means even one
        // missing byte is refused.
        for (size_t n = 0; n < whole.size(); ++n) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(n));
            EXPECT_FALSE(Decodes(cut)) << "cut at " << n << " of " << whole.size();
        }
    }
}

TEST(Pcx, MalformedFilesAreRefusedWithAReason) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
    };
    // Each change breaks one field of an otherwise valid hand-written file.
    const Case cases[] = {
        {"run past the end of the image", [](Bytes& f) { f[128] = 0xC5; }},
        {"run of length 0", [](Bytes& f) { f[128] = 0xC0; }},
        {"run without its value", [](Bytes& f) { f.erase(f.begin() + 129); }},
        {"wrong manufacturer", [](Bytes& f) { f[0] = 0x0B; }},
        {"unknown version", [](Bytes& f) { f[1] = 6; }},
        {"not run-length encoded", [](Bytes& f) { f[2] = 0; }},
        {"4 bits per plane", [](Bytes& f) { f[3] = 4; }},
        {"two planes", [](Bytes& f) { f[65] = 2; }},
        {"xmax below xmin", [](Bytes& f) { f[4] = 9; }},
        {"line shorter than the width", [](Bytes& f) { f[66] = 3; }},
        {"too wide",
         [](Bytes& f) {
             // Sets xmax and bytes per line to the largest 16-bit value.
             f[8] = 0xFF;
             f[9] = 0xFF;
             f[66] = 0xFF;
             f[67] = 0xFF;
         }},
        {"palette marker missing", [](Bytes& f) { f[f.size() - 769] = 0x0D; }},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Decodes(HandPcx(c.change), nullptr, &why)) << c.what;
        // A refusal must also say why.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(Pcx, WriterRoundTripsLongRunsAndOddWidths) {
    // Width 101 is odd. The first 150 bytes cross a row end and exceed the 63 one run byte can
    // count, so the writer has to split them.
    std::vector<uint8_t> idx(101 * 3);
    // The later bytes take i's low eight bits, and many of them have both top bits set, so they
    // must be written as runs.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i < 150 ? 0xC7 : static_cast<uint8_t>(i);
    const auto pal = GreyPalette();
    CImage img;
    ASSERT_TRUE(Decodes(EncodePcx(101, 3, 1, idx.data(), pal.data()), &img));
    EXPECT_EQ(img.indices, idx);
    // Zero width and two planes both produce no bytes.
    EXPECT_TRUE(EncodePcx(0, 3, 1, idx.data(), pal.data()).empty());
    EXPECT_TRUE(EncodePcx(3, 3, 2, idx.data(), pal.data()).empty());
}

TEST(ImageFiles, PngAndTgaDecodeWithTheirFormats) {
    const uint8_t rgba[8] = {10, 20, 30, 255, 40, 50, 60, 128};
    CImage img;
    std::string why;
    const Bytes png = EncodePng(2, 1, rgba);
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), &img, &why)) << why;
    // The pixel with alpha 128 makes this kTextureAlpha.
    EXPECT_EQ(img.format, kTextureAlpha);
    EXPECT_EQ(img.rgba, Bytes(rgba, rgba + 8));
    const Bytes tga = EncodeTga(2, 1, rgba);
    ASSERT_TRUE(DecodeImage(tga.data(), tga.size(), &img, &why)) << why;
    EXPECT_EQ(img.rgba, Bytes(rgba, rgba + 8));

    // Damaged or foreign bytes are refused, never read past.
    for (size_t n : {size_t{8}, size_t{20}, png.size() - 5}) {
        // Prefixes of 8 bytes, 20 bytes, and all but the last 5.
        EXPECT_FALSE(DecodeImage(png.data(), n, &img, &why)) << n;
    }
    const Bytes junk = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(DecodeImage(junk.data(), junk.size(), &img, &why));
    const Bytes jpeg = EncodeJpeg(2, 1, rgba, 90);
    EXPECT_FALSE(DecodeImage(jpeg.data(), jpeg.size(), &img, &why));
    // DecodeImage refuses JPEG bytes even though DecodeJpeg reads them.
    EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), &img));
}

class Textures : public Engine {};

TEST_F(Textures, LoadByContentWithTexNamesAndRefuseBrokenFiles) {
    Start(16, 16);
    const uint8_t rgba[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    const Bytes png = EncodePng(2, 2, rgba);
    const Bytes pcx = PalettedPcx();
    // The .tex files hold PNG and PCX bytes, so the format comes from the content. Paths below
    // differ in case and separators and leave out Game/.
    base.WriteFile("Game/Data/Interface/2D/Common/Icon.tex", std::string(png.begin(), png.end()));
    base.WriteFile("Game/Data/Map.tex", std::string(pcx.begin(), pcx.end()));
    // 140 bytes of the PCX, which cuts it short.
    base.WriteFile("Game/Data/Broken.pcx", std::string(pcx.begin(), pcx.begin() + 140));
    base.WriteFile("Game/Data/Empty.tga", "");

    // Lookup ignores case and accepts backslashes.
    const int icon = grfx->LoadTexture("data\\interface\\2d\\common\\ICON.tex");
    ASSERT_GE(icon, 1);
    EXPECT_EQ(grfx->GetTextureInfo(icon)->width, 2);
    EXPECT_EQ(grfx->GetTextureInfo(icon)->format, kTextureAlpha);  // PNG written as RGBA
    // A plain image has no glyph height.
    EXPECT_EQ(grfx->GetTextureInfo(icon)->glyphHeight, 0);
    const int map = grfx->LoadTexture("Data/Map.tex");
    ASSERT_GE(map, 1);
    EXPECT_NE(map, icon);
    EXPECT_EQ(grfx->GetTextureInfo(map)->height, 2);

    EXPECT_EQ(grfx->LoadTexture("Data\\Broken.pcx"), -1);
    EXPECT_EQ(grfx->LoadTexture("Data\\Empty.tga"), -1);
    EXPECT_EQ(grfx->LoadTexture("Data\\Missing.tga"), -1);
    EXPECT_EQ(grfx->LoadTexture(""), -1);
    EXPECT_EQ(grfx->LoadTexture(nullptr), -1);
    // A path climbing out of the data tree also gives -1.
    EXPECT_EQ(grfx->LoadTexture("../../etc/passwd"), -1);

    // Indices are never reused.
    EXPECT_EQ(grfx->ReleaseTexture(icon), 1);
    // A released index is unknown, and releasing it again returns 0.
    EXPECT_EQ(grfx->GetTextureInfo(icon), nullptr);
    EXPECT_EQ(grfx->ReleaseTexture(icon), 0);
    const int again = grfx->LoadTexture("Data/Interface/2D/Common/Icon.tex");
    // A reload gets an index above any given before, even for the same file.
    EXPECT_GT(again, map);
}

// A file loaded again gets a new index each time and draws what the file holds
// now: the same bytes as before share the picture decoded then, changed bytes
// are decoded anew, and a file gone is an error again.
TEST_F(Textures, LoadingAFileAgainDrawsWhatItHoldsNow) {
    Start(4, 4);
    const uint8_t red[4] = {200, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 200, 255};
    const Bytes redPng = EncodePng(1, 1, red);
    const Bytes bluePng = EncodePng(1, 1, blue);
    base.WriteFile("Game/Data/Dot.tex", std::string(redPng.begin(), redPng.end()));
    // Fills black, blits over the whole 4 x 4 screen, then reads one pixel back.
    auto drawn = [&](int texture) {
        grfx->FillScreen(0, 1, 0, 0, 0);
        grfx->Blit2D(texture, 0, 0, 4, 4, 255, 0, 255, 255, 255, 0, nullptr, 0, 0, 0, 0, 0);
        return Pixel(1, 1);
    };
    std::vector<int> loaded;
    for (int i = 0; i < 3; ++i) {
        const int texture = grfx->LoadTexture("Data/Dot.tex");
        ASSERT_GE(texture, 1);
        // The new index differs from earlier ones even though each of them was released.
        EXPECT_TRUE(std::find(loaded.begin(), loaded.end(), texture) == loaded.end());
        loaded.push_back(texture);
        EXPECT_EQ(drawn(texture), (std::vector<int>{200, 0, 0, 255}));
        EXPECT_EQ(grfx->ReleaseTexture(texture), 1);
    }
    // The same name now holds a blue pixel.
    base.WriteFile("Game/Data/Dot.tex", std::string(bluePng.begin(), bluePng.end()));
    const int changed = grfx->LoadTexture("Data/Dot.tex");
    ASSERT_GE(changed, 1);
    EXPECT_EQ(drawn(changed), (std::vector<int>{0, 0, 200, 255}));
    std::filesystem::remove(base.Path() + "/Game/Data/Dot.tex");
    // Once the file is gone, loading fails again.
    EXPECT_EQ(grfx->LoadTexture("Data/Dot.tex"), -1);
    // The texture loaded before is still there, and still draws.
    EXPECT_EQ(drawn(changed), (std::vector<int>{0, 0, 200, 255}));
}
