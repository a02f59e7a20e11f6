#pragma once
// PCX images: our own bounded reader and a writer (the font tool and tests use it).
//
// The file as read here (all numbers little-endian):
//   header, 128 bytes:
//     0  manufacturer, 0x0A          1  version 0..5        2  encoding, 1 (RLE)
//     3  bits per pixel, 8           4  xmin  6 ymin  8 xmax  10 ymax (u16 each)
//     12 dpi (2 x u16)               16 EGA palette (48 bytes, unused)
//     64 reserved                    65 colour planes: 1, 3 or 4
//     66 bytes per line (u16, per plane, at least the width)
//     68 palette info, 70 screen size (unused), 74..127 filler
//   image data, run-length encoded: a byte with both top bits set (0xC1..0xFF)
//   repeats the next byte (byte & 0x3F) times; any other byte stands for itself.
//   Each scan line holds the planes one after the other, bytesPerLine bytes each.
//   One plane: palette indices; the palette is the file's last 769 bytes, 0x0C
//   followed by 256 RGB triples. Three planes: red, green, blue. Four planes:
//   red, green, blue, alpha.
// Width = xmax - xmin + 1, height = ymax - ymin + 1.
//
// A file is refused, never read past its end, when: the header is short or
// wrong; the size is 0 or above kMaxImageSide; a run has the count 0 or would
// run past the end of the image; the data ends before the image is complete; a
// one-plane image has no palette.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/detail/Image.h"

// Decodes a PCX file held in memory into out (see engine/gfx/detail/Image.h for the formats:
// a one-plane image whose palette is the plain grey ramp is an alpha mask).
bool DecodePcx(const uint8_t* data, size_t size, CImage* out, std::string* error);

// Writes a version-5 RLE PCX. planes 1: pixels are palette indices and palette
// holds 768 bytes; planes 3 or 4: pixels are interleaved RGB or RGBA. Empty when
// the arguments are out of range.
std::vector<uint8_t> EncodePcx(int width, int height, int planes, const uint8_t* pixels,
                               const uint8_t* palette);

// The plain grey palette (index i = grey i), 768 bytes.
std::vector<uint8_t> GreyPalette();
