/*
 * Reads and writes PCX files that are run-length encoded with 8 bits per plane. DecodePcx checks
 * the header with ReadHeader and, for one-plane images, finds the palette block at the file's end.
 * ExpandRuns then unpacks every scan line into one buffer, which ConvertPaletted or ConvertPlanar
 * turns into RGBA. EncodePcx writes the same layout the other way round. GreyPalette builds the
 * ramp that IsGreyRamp recognises, so a one-plane image written with it is read back as a mask.
 */
#include "engine/gfx/detail/Pcx.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 128;
// The palette block is the file's last 769 bytes: a 0x0C marker followed by 256 RGB triples.
constexpr size_t kPaletteBlock = 769;  // 0x0C + 768

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Put16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

bool PcxFail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

bool IsGreyRamp(const uint8_t* palette) {
    for (int i = 0; i < 256; ++i) {
        if (palette[i * 3] != i || palette[i * 3 + 1] != i || palette[i * 3 + 2] != i)
            return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> GreyPalette() {
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i) {
        pal[i * 3] = pal[i * 3 + 1] = pal[i * 3 + 2] = static_cast<uint8_t>(i);
    }
    return pal;
}

namespace {

// What the decoder takes from the header.
struct PcxLayout {
    int width = 0;
    int height = 0;
    int planes = 0;
    int bytesPerLine = 0;  // per plane
    size_t lineBytes = 0;  // all planes of one scan line
};

bool ReadHeader(const uint8_t* data, size_t size, PcxLayout* out, std::string* error) {
    if (size < kHeaderSize)
        return PcxFail(error, "file shorter than the PCX header");
    if (data[0] != 0x0A)
        return PcxFail(error, "not a PCX file");
    if (data[1] > 5)
        return PcxFail(error, "unknown PCX version");
    if (data[2] != 1)
        return PcxFail(error, "PCX data is not run-length encoded");
    if (data[3] != 8)
        return PcxFail(error, "only 8 bits per plane are read");
    const int xmin = U16(data + 4), ymin = U16(data + 6);
    const int xmax = U16(data + 8), ymax = U16(data + 10);
    if (xmax < xmin || ymax < ymin)
        return PcxFail(error, "bad PCX window");
    // The window's bounds are inclusive: xmin 0 and xmax 319 give a width of 320.
    out->width = xmax - xmin + 1;
    out->height = ymax - ymin + 1;
    if (out->width > kMaxImageSide || out->height > kMaxImageSide)
        return PcxFail(error, "PCX image too large");
    out->planes = data[65];
    if (out->planes != 1 && out->planes != 3 && out->planes != 4)
        return PcxFail(error, "unsupported PCX plane count");
    out->bytesPerLine = U16(data + 66);
    // Bytes past the width are padding, which the converters skip because they read only x <
    // width.
    if (out->bytesPerLine < out->width)
        return PcxFail(error, "PCX line shorter than the image width");
    // For example, 320 bytes per line with 3 planes gives 960 bytes per scan line.
    out->lineBytes = static_cast<size_t>(out->bytesPerLine) * static_cast<size_t>(out->planes);
    return true;
}

// Expands the run-length data in data[kHeaderSize, dataEnd) into exactly total
// bytes.
bool ExpandRuns(const uint8_t* data, size_t dataEnd, size_t total, std::vector<uint8_t>* raw,
                std::string* error) {
    // Two bytes of runs give at most 63 bytes of image: a short file cannot make
    // us set aside room for a huge image it could never fill.
    if (total > (dataEnd - kHeaderSize) * 32)
        return PcxFail(error, "PCX data ends before the image is complete");
    // Filling the buffer ahead means every byte up to total is written by the loop below, or the
    // call fails.
    raw->assign(total, 0);
    size_t pos = kHeaderSize;
    size_t filled = 0;
    while (filled < total) {
        if (pos >= dataEnd)
            return PcxFail(error, "PCX data ends before the image is complete");
        const uint8_t b = data[pos++];
        // A byte whose top two bits are both set is a run count; any other byte stands for itself.
        if ((b & 0xC0) != 0xC0) {
            (*raw)[filled++] = b;
            continue;
        }
        // The low six bits give the count, 1 to 63; 0xC5 followed by v means five copies of v.
        const size_t count = b & 0x3F;
        if (count == 0)
            return PcxFail(error, "PCX run of length 0");
        if (pos >= dataEnd)
            return PcxFail(error, "PCX run without its value");
        // A run may cross scan lines, but it may not go past the image's last byte.
        if (count > total - filled)
            return PcxFail(error, "PCX run past the end of the image");
        std::memset(raw->data() + filled, data[pos++], count);
        filled += count;
    }
    return true;
}

// One plane of palette indices: colours from the palette, or coverage only when
// the palette is the plain grey ramp.
void ConvertPaletted(const PcxLayout& l, const uint8_t* raw, const uint8_t* palette, CImage* img) {
    // Only an exact ramp, where every entry i is (i, i, i), makes a mask; any other palette keeps
    // its colours.
    const bool mask = IsGreyRamp(palette);
    img->format = mask ? kTextureMask : kTextureOpaque;
    img->indices.resize(static_cast<size_t>(l.width) * static_cast<size_t>(l.height));
    for (int y = 0; y < l.height; ++y) {
        // Each scan line starts lineBytes apart, whatever the width, so the padding is stepped
        // over.
        const uint8_t* line = raw + l.lineBytes * static_cast<size_t>(y);
        for (int x = 0; x < l.width; ++x) {
            const uint8_t idx = line[x];
            const size_t p = static_cast<size_t>(y) * static_cast<size_t>(l.width) + x;
            img->indices[p] = idx;
            uint8_t* px = img->rgba.data() + p * 4;
            if (mask) {
                px[0] = px[1] = px[2] = 0;
                // As a mask, the index itself becomes the coverage.
                px[3] = idx;
            } else {
                px[0] = palette[idx * 3];
                px[1] = palette[idx * 3 + 1];
                px[2] = palette[idx * 3 + 2];
                px[3] = 255;
            }
        }
    }
}

// Three or four planes: red, green, blue and alpha lines one after the other.
void ConvertPlanar(const PcxLayout& l, const uint8_t* raw, CImage* img) {
    img->format = l.planes == 4 ? kTextureAlpha : kTextureOpaque;
    // The planes of one scan line follow each other, each bytesPerLine long, so pixel x's green
    // byte is at stride + x.
    const size_t stride = static_cast<size_t>(l.bytesPerLine);
    for (int y = 0; y < l.height; ++y) {
        const uint8_t* line = raw + l.lineBytes * static_cast<size_t>(y);
        for (int x = 0; x < l.width; ++x) {
            uint8_t* px =
                img->rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(l.width) + x) * 4;
            px[0] = line[x];
            px[1] = line[stride + x];
            px[2] = line[2 * stride + x];
            px[3] = l.planes == 4 ? line[3 * stride + x] : 255;
        }
    }
}

}  // namespace

bool DecodePcx(const uint8_t* data, size_t size, CImage* out, std::string* error) {
    if (!data || !out)
        return PcxFail(error, "no data");
    PcxLayout layout;
    if (!ReadHeader(data, size, &layout, error))
        return false;
    // Where the run-length data may be read: up to the palette block for
    // one-plane images, else to the end of the file.
    size_t dataEnd = size;
    const uint8_t* palette = nullptr;
    if (layout.planes == 1) {
        // A one-plane file must end with the 0x0C marker and 768 palette bytes after at least the
        // header.
        if (size < kHeaderSize + kPaletteBlock || data[size - kPaletteBlock] != 0x0C)
            return PcxFail(error, "PCX palette missing");
        palette = data + size - kPaletteBlock + 1;
        // The run data stops where the palette block begins, so the palette is never read as runs.
        dataEnd = size - kPaletteBlock;
    }
    std::vector<uint8_t> raw;
    // total covers every plane and the padding of every line, since the converters index by
    // lineBytes.
    if (!ExpandRuns(data, dataEnd, layout.lineBytes * static_cast<size_t>(layout.height), &raw,
                    error))
        return false;

    CImage img;
    img.width = layout.width;
    img.height = layout.height;
    img.rgba.resize(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4);
    if (palette)
        ConvertPaletted(layout, raw.data(), palette, &img);
    else
        ConvertPlanar(layout, raw.data(), &img);
    *out = std::move(img);
    return true;
}

std::vector<uint8_t> EncodePcx(int width, int height, int planes, const uint8_t* pixels,
                               const uint8_t* palette) {
    std::vector<uint8_t> file;
    // Any input that is refused gives an empty vector.
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide || !pixels)
        return file;
    if (planes != 1 && planes != 3 && planes != 4)
        return file;
    if (planes == 1 && !palette)
        return file;
    // Rounds up to even: a width of 5 gives 6, and 6 stays 6.
    const int bytesPerLine = (width + 1) & ~1;  // even, as readers expect
    file.assign(kHeaderSize, 0);
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    // xmin and ymin are left 0, so xmax is width - 1 and the reader finds the same width.
    Put16(&file[8], width - 1);
    Put16(&file[10], height - 1);
    Put16(&file[12], 72);
    Put16(&file[14], 72);
    file[65] = static_cast<uint8_t>(planes);
    Put16(&file[66], bytesPerLine);
    // Writes 2 for one plane and 1 otherwise.
    Put16(&file[68], planes == 1 ? 2 : 1);

    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine));
    for (int y = 0; y < height; ++y) {
        for (int p = 0; p < planes; ++p) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < width; ++x) {
                // The input is interleaved, planes values per pixel, and is split here into one
                // line per plane.
                line[x] = pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) *
                                     static_cast<size_t>(planes) +
                                 static_cast<size_t>(p)];
            }
            // Runs stay within one plane's line.
            int x = 0;
            while (x < bytesPerLine) {
                const uint8_t v = line[x];
                int run = 1;
                while (x + run < bytesPerLine && run < 63 && line[x + run] == v) ++run;
                // A single byte with both top bits set must also go out as a run of one, or the
                // reader would take it for a count; 0xC5 is written as 0xC1 0xC5.
                if (run > 1 || (v & 0xC0) == 0xC0) {
                    file.push_back(static_cast<uint8_t>(0xC0 | run));
                    file.push_back(v);
                } else {
                    file.push_back(v);
                }
                x += run;
            }
        }
    }
    if (planes == 1) {
        // The marker and the palette come last, where DecodePcx looks for them.
        file.push_back(0x0C);
        file.insert(file.end(), palette, palette + 768);
    }
    return file;
}
