/*
 * Reads, lays out and writes bitmap fonts kept as paletted images. The image's first headerRows
 * rows, read as one run of bytes, hold a strip: a four-byte tag, version 1, the metrics in bytes 5
 * to 12 and one width byte per character from byte 16. Below them the glyphs sit in a grid of
 * cellWidth by glyphHeight cells, columns to a row, in character order from firstChar.
 * EncodeFontPcx builds that layout from each glyph's coverage, ParseFont checks it and reads it
 * into a CFont, and LayoutText uses the CFont to place each character's box at a given scale.
 */
#include "engine/gfx/detail/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gfx/detail/Pcx.h"

namespace {

// The strip's index of the first width byte; bytes 13 to 15 are neither read nor written here and
// stay zero.
constexpr int kStripFixed = 16;

bool Fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

}  // namespace

bool ParseFont(const CImage& image, CFont* out, std::string* error) {
    const size_t w = static_cast<size_t>(image.width);
    const size_t h = static_cast<size_t>(image.height);
    // The pixel count must match so every strip and grid read below stays inside indices.
    if (image.width < 1 || image.height < 1 || image.indices.size() != w * h)
        return Fail(error, "a font must be a paletted image");
    if (w < static_cast<size_t>(kStripFixed))
        return Fail(error, "font image too narrow");
    const uint8_t* s = image.indices.data();
    if (std::memcmp(s, "QRFN", 4) != 0)
        return Fail(error, "not a font image");
    if (s[4] != 1)
        return Fail(error, "unknown font version");
    CFont f;
    f.glyphHeight = s[5];
    f.cellWidth = s[6];
    f.columns = s[7];
    f.headerRows = s[8];
    f.firstChar = s[9];
    f.count = s[10];
    f.spacing = s[11];
    f.fixedAdvance = s[12];
    if (f.glyphHeight < 1 || f.cellWidth < 1 || f.columns < 1 || f.headerRows < 1 || f.count < 1)
        return Fail(error, "font metrics out of range");
    if (f.firstChar + f.count > 256)
        return Fail(error, "font character range out of range");
    // The strip runs across whole rows, so headerRows * w bytes must hold the 16 fixed bytes and
    // count widths.
    if (static_cast<size_t>(f.headerRows) * w < static_cast<size_t>(kStripFixed + f.count))
        return Fail(error, "font metrics strip too short");
    if (static_cast<size_t>(f.columns) * static_cast<size_t>(f.cellWidth) > w)
        return Fail(error, "font grid wider than the image");
    // Rounded up: 95 characters in 16 columns need 6 rows.
    const int rows = (f.count + f.columns - 1) / f.columns;
    if (static_cast<size_t>(f.headerRows) + static_cast<size_t>(rows) * f.glyphHeight > h)
        return Fail(error, "font grid taller than the image");
    int widest = 0;
    for (int i = 0; i < f.count; ++i) {
        // A zero width is allowed and means the character has no glyph; LayoutText skips it.
        const int gw = s[kStripFixed + i];
        if (gw > f.cellWidth)
            return Fail(error, "glyph wider than its cell");
        f.widths[f.firstChar + i] = static_cast<uint8_t>(gw);
        widest = std::max(widest, gw);
    }
    if (widest == 0)
        return Fail(error, "font without glyphs");
    if (f.fixedAdvance < 1)
        return Fail(error, "font without a fixed advance");
    *out = f;
    return true;
}

void LayoutText(const CFont& font, const char* text, size_t len, double sx, double sy, bool fixed,
                std::vector<tagGlyphBox>* glyphs, int64_t* width, int64_t* height) {
    if (glyphs)
        glyphs->clear();
    int64_t pen = 0;  // font pixels
    int64_t right = 0;
    bool first = true;
    const int64_t top = 0;
    // At least one pixel tall: glyphHeight 8 at sy 0.05 rounds to 0 and becomes 1.
    const int64_t bottom = std::max<int64_t>(1, std::llround(font.glyphHeight * sy));
    for (size_t i = 0; text && i < len; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        const int w = font.widths[c];
        // A character without a glyph takes neither space nor spacing.
        if (w == 0)
            continue;
        if (!first)
            pen += font.spacing;
        first = false;
        const int advance = fixed ? font.fixedAdvance : w;
        // In fixed-size text a glyph wider than the advance is squeezed into it.
        const int drawn = fixed ? std::min(w, font.fixedAdvance) : w;
        // Centres the glyph in its fixed cell: advance 8 and width 5 give offset 1, so at pen 0
        // with sx 2 the box runs from 2 to 12.
        const int offset = fixed ? (font.fixedAdvance - drawn) / 2 : 0;
        tagGlyphBox g;
        g.ch = c;
        g.left = std::llround(static_cast<double>(pen + offset) * sx);
        g.right = std::llround(static_cast<double>(pen + offset + drawn) * sx);
        // Very small scales can round both edges to the same pixel; each glyph keeps at least one.
        if (g.right <= g.left)
            g.right = g.left + 1;
        g.top = top;
        g.bottom = bottom;
        g.srcX = font.CellX(c);
        g.srcY = font.CellY(c);
        // srcWidth stays the full glyph width even when drawn is smaller, so a squeezed glyph is
        // scaled whole into its narrower box.
        g.srcWidth = w;
        right = std::max(right, g.right);
        if (fixed)
            right = std::max<int64_t>(right, std::llround(static_cast<double>(pen + advance) * sx));
        if (glyphs)
            glyphs->push_back(g);
        // pen stays in unscaled font pixels and each edge is scaled from it, so rounding does not
        // build up along the line.
        pen += advance;
    }
    if (width)
        *width = right;
    if (height)
        *height = bottom;
}

std::vector<uint8_t> EncodeFontPcx(const CFontSource& src) {
    std::vector<uint8_t> none;
    const int count = static_cast<int>(src.widths.size());
    // An empty result means the source was refused.
    if (count < 1 || src.coverage.size() != src.widths.size())
        return none;
    if (src.glyphHeight < 1 || src.glyphHeight > 255 || src.spacing < 0 || src.spacing > 255)
        return none;
    if (src.firstChar < 0 || src.firstChar + count > 256 || src.columns < 1 || src.columns > 255)
        return none;
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const int gw = src.widths[i];
        if (gw < 0 || gw > 255)
            return none;
        // Each glyph's coverage is gw bytes per row, glyphHeight rows, row by row.
        if (src.coverage[i].size() != static_cast<size_t>(gw) * src.glyphHeight)
            return none;
        widest = std::max(widest, gw);
    }
    if (widest == 0)
        return none;
    const int cellWidth = widest;
    const int width = src.columns * cellWidth;
    const int stripBytes = kStripFixed + count;
    // For 16 columns of cell width 8 the image is 128 wide; 95 characters need a 111-byte strip,
    // so one header row and 6 glyph rows.
    const int headerRows = (stripBytes + width - 1) / width;
    const int rows = (count + src.columns - 1) / src.columns;
    const int height = headerRows + rows * src.glyphHeight;
    // headerRows is stored in one strip byte, so it must fit in 255.
    if (width > kMaxImageSide || height > kMaxImageSide || headerRows > 255)
        return none;

    // Zero-filled, so the unused strip bytes and each cell's spare pixels read as 0.
    std::vector<uint8_t> pix(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    uint8_t* s = pix.data();
    std::memcpy(s, "QRFN", 4);
    s[4] = 1;
    s[5] = static_cast<uint8_t>(src.glyphHeight);
    s[6] = static_cast<uint8_t>(cellWidth);
    s[7] = static_cast<uint8_t>(src.columns);
    s[8] = static_cast<uint8_t>(headerRows);
    s[9] = static_cast<uint8_t>(src.firstChar);
    s[10] = static_cast<uint8_t>(count);
    s[11] = static_cast<uint8_t>(src.spacing);
    // The fixed advance is the widest plain ASCII glyph (wider ones get squeezed).
    int fixedAdvance = 0;
    for (int i = 0; i < count; ++i) {
        const int c = src.firstChar + i;
        if (c >= 32 && c < 127)
            fixedAdvance = std::max(fixedAdvance, src.widths[i]);
    }
    // With no printable ASCII glyph the widest glyph is used instead, so the advance ParseFont
    // requires is never 0.
    s[12] = static_cast<uint8_t>(fixedAdvance > 0 ? fixedAdvance : widest);
    for (int i = 0; i < count; ++i) s[kStripFixed + i] = static_cast<uint8_t>(src.widths[i]);
    for (int i = 0; i < count; ++i) {
        const int gx = (i % src.columns) * cellWidth;
        const int gy = headerRows + (i / src.columns) * src.glyphHeight;
        const int gw = src.widths[i];
        for (int y = 0; y < src.glyphHeight; ++y) {
            for (int x = 0; x < gw; ++x) {
                // Each glyph is copied row by row from its cell's top-left corner, its coverage
                // bytes becoming the palette indices.
                pix[static_cast<size_t>(gy + y) * width + gx + x] =
                    src.coverage[i][static_cast<size_t>(y) * gw + x];
            }
        }
    }
    const std::vector<uint8_t> pal = GreyPalette();
    return EncodePcx(width, height, 1, pix.data(), pal.data());
}
