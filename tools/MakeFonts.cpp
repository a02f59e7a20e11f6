// Writes the interface fonts "BigFont.pcx" and "MediumFont.pcx" (the engine's font
// format, engine/gfx/detail/Font.h) by rasterising a TrueType font with stb_truetype.
//
//   MakeFonts [game folder] [ttf file]
//
// Defaults: "Game" below the working folder and Debian's DejaVu Sans
// (fonts-dejavu-core). The files go to <game folder>/Data/Interface/2D/Fonts/.
// Running it again on the same font file writes the same bytes.
//
// Characters 32..255 are rendered as Windows-1252 (the game's texts are bytes in
// that code page). Coverage below kInkThreshold is dropped so that every inked
// pixel is clearly visible; each glyph is cropped to its ink across and placed on
// a common baseline; the glyph height runs from the highest to the lowest ink of
// the whole set.
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gfx/detail/Font.h"

namespace {

constexpr int kInkThreshold = 24;

// Unicode code points of the Windows-1252 bytes 0x80..0x9F (0 = undefined).
constexpr int kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int CodePoint(int byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kCp1252High[byte - 0x80];
    return byte;
}

struct Glyph {
    bool exists = false;
    bool blank = false;
    int advance = 0;              // for blanks
    int width = 0, height = 0;    // ink box after cropping
    int top = 0;                  // ink top relative to the baseline (negative above)
    std::vector<uint8_t> pixels;  // width x height
};

bool ReadFile(const std::string& path, std::vector<uint8_t>* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    out->resize(size > 0 ? static_cast<size_t>(size) : 0);
    const bool ok = size > 0 && std::fread(out->data(), 1, out->size(), f) == out->size();
    std::fclose(f);
    return ok;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

Glyph Render(const stbtt_fontinfo& font, float scale, int byte) {
    Glyph g;
    const int cp = CodePoint(byte);
    if (cp == 0)
        return g;
    const int index = stbtt_FindGlyphIndex(&font, cp);
    if (index == 0 && cp != 0x20 && cp != 0xA0)
        return g;
    g.exists = true;
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&font, index, &advance, &lsb);
    g.advance = std::max(1, static_cast<int>(std::lround(advance * scale)));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font, index, scale, scale, &x0, &y0, &x1, &y1);
    const int bw = x1 - x0, bh = y1 - y0;
    std::vector<uint8_t> box(static_cast<size_t>(std::max(bw, 0) * std::max(bh, 0)));
    if (bw > 0 && bh > 0)
        stbtt_MakeGlyphBitmap(&font, box.data(), bw, bh, bw, scale, scale, index);
    for (uint8_t& p : box)
        if (p < kInkThreshold)
            p = 0;
    int minX = bw, maxX = -1, minY = bh, maxY = -1;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if (box[static_cast<size_t>(y * bw + x)]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) {
        g.blank = true;
        return g;
    }
    g.width = maxX - minX + 1;
    g.height = maxY - minY + 1;
    g.top = y0 + minY;
    g.pixels.resize(static_cast<size_t>(g.width * g.height));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.pixels[static_cast<size_t>(y * g.width + x)] =
                box[static_cast<size_t>((minY + y) * bw + minX + x)];
    return g;
}

bool MakeFont(const stbtt_fontinfo& font, float pixelHeight, int spacing, const std::string& out) {
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    std::vector<Glyph> glyphs;
    int ascent = 0, descent = 0;  // ink above and below the baseline, whole set
    for (int c = 32; c < 256; ++c) {
        glyphs.push_back(Render(font, scale, c));
        const Glyph& g = glyphs.back();
        if (g.exists && !g.blank) {
            ascent = std::max(ascent, -g.top);
            descent = std::max(descent, g.top + g.height);
        }
    }
    CFontSource src;
    src.glyphHeight = ascent + descent;
    src.spacing = spacing;
    src.firstChar = 32;
    src.columns = 16;
    for (const Glyph& g : glyphs) {
        if (!g.exists) {
            src.widths.push_back(0);
            src.coverage.emplace_back();
            continue;
        }
        const int w = g.blank ? g.advance : g.width;
        std::vector<uint8_t> cell(static_cast<size_t>(w * src.glyphHeight), 0);
        if (!g.blank) {
            const int row0 = ascent + g.top;
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    cell[static_cast<size_t>((row0 + y) * w + x)] =
                        g.pixels[static_cast<size_t>(y * g.width + x)];
        }
        src.widths.push_back(w);
        src.coverage.push_back(std::move(cell));
    }
    const std::vector<uint8_t> pcx = EncodeFontPcx(src);
    if (pcx.empty()) {
        std::fprintf(stderr, "MakeFonts: the font does not fit the format (%s)\n", out.c_str());
        return false;
    }
    if (!WriteFile(out, pcx)) {
        std::fprintf(stderr, "MakeFonts: cannot write %s\n", out.c_str());
        return false;
    }
    std::printf("%s: glyph height %d\n", out.c_str(), src.glyphHeight);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : "Game";
    const std::string ttf = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::vector<uint8_t> data;
    if (!ReadFile(ttf, &data)) {
        std::fprintf(stderr, "MakeFonts: cannot read %s\n", ttf.c_str());
        return 1;
    }
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        std::fprintf(stderr, "MakeFonts: %s is not a TrueType font\n", ttf.c_str());
        return 1;
    }
    const std::string folder = game + "/Data/Interface/2D/Fonts/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const bool ok = MakeFont(font, 30.0f, 2, folder + "BigFont.pcx") &&
                    MakeFont(font, 15.0f, 1, folder + "MediumFont.pcx");
    return ok ? 0 : 1;
}
