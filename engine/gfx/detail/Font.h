#pragma once
// Fonts: our own format. A font is an 8-bit PCX with the plain grey palette
// (palette index = coverage 0..255), so it loads as an ordinary alpha-mask
// texture; its first rows hold a metrics strip and the rest a grid of glyph cells.
//
// The metrics strip is the first `headerRows` rows, read as one run of bytes (row
// after row; the pixel values are the bytes):
//   0..3  "QRFN"                 4  version, 1
//   5     glyph height (pixels; every cell is this tall)
//   6     cell width (pixels)    7  columns of the grid
//   8     header rows (rows above the grid)
//   9     first character code   10 glyph count (characters first .. first + count - 1)
//   11    spacing: pixels between two glyphs
//   12    fixed advance: the cell width of the fixed-size variant (the widest plain
//         ASCII glyph; a wider glyph is squeezed into it)
//   13..15 reserved (0)
//   16 .. 16 + count - 1: the ink width of each glyph in pixels; 0 = no glyph. The
//         blank's width is its blank advance.
// Glyph i (character first + i) lies in the cell at column i % columns, row
// i / columns: x = column * cellWidth, y = headerRows + row * glyphHeight; its ink
// starts at the cell's left edge and spans its width and the whole glyph height.
// Character codes are bytes of Windows-1252 text (the tool renders them so).
//
// Text layout is one walk used for both drawing and measuring, so a measured size
// is exactly the box that drawing covers: characters without a glyph are skipped;
// proportional text puts each glyph after the previous one plus the spacing;
// fixed-size text gives every glyph the fixed advance plus the spacing and centres
// its ink in it (squeezed to the advance when wider). Font pixels map to screen pixels by the
// factors the drawing service works out, sx across and sy down; every glyph edge is rounded to a
// whole pixel (at least one pixel wide). Width = the right edge of the last glyph (0 for no glyph),
// height = round(glyph height x sy), at least 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"

struct CFont {
    int glyphHeight = 0;
    int cellWidth = 0;
    int columns = 0;
    int headerRows = 0;
    int firstChar = 0;
    int count = 0;
    int spacing = 0;
    int fixedAdvance = 0;
    uint8_t widths[256] = {};  // ink width by character code, 0 = no glyph

    bool HasGlyph(uint8_t c) const { return widths[c] != 0; }
    int CellX(uint8_t c) const { return ((c - firstChar) % columns) * cellWidth; }
    int CellY(uint8_t c) const { return headerRows + ((c - firstChar) / columns) * glyphHeight; }
};

// Reads the metrics of a font image (a paletted image with its indices). False,
// with a reason, when the image is not a font or its metrics do not fit it.
bool ParseFont(const CImage& image, CFont* out, std::string* error);

// One glyph placed by the layout: screen columns [left, right) and rows
// [top, bottom) relative to the text's origin, and its ink in the font image.
struct tagGlyphBox {
    uint8_t ch = 0;
    int64_t left = 0, right = 0, top = 0, bottom = 0;
    int srcX = 0, srcY = 0, srcWidth = 0;
};

// Lays out len bytes of text. glyphs may be null (measuring only). sx and sy must
// be finite and positive (callers check). Answers the text's width and height.
void LayoutText(const CFont& font, const char* text, size_t len, double sx, double sy, bool fixed,
                std::vector<tagGlyphBox>* glyphs, int64_t* width, int64_t* height);

// What the font tool gives to build a font file.
struct CFontSource {
    int glyphHeight = 0;
    int spacing = 1;
    int firstChar = 32;
    int columns = 16;
    // One entry per character from firstChar on: ink width and coverage rows
    // (width x glyphHeight bytes, top row first). Width 0 = no glyph.
    std::vector<int> widths;
    std::vector<std::vector<uint8_t>> coverage;
};

// Builds the PCX bytes of a font. Empty when the source does not fit the format
// (glyph height or a width above 255, more than 256 characters, ...).
std::vector<uint8_t> EncodeFontPcx(const CFontSource& source);
