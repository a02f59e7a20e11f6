// Fuzzes the texture readers with arbitrary file contents: our PCX reader (and the
// font metrics read from a paletted image), and the PNG / TGA path behind it.
#include "engine/gfx/detail/Pcx.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/detail/Font.h"
#include "engine/gfx/detail/Image.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_pcx {

QR_FUZZ_TARGET(pcx) {
    CImage img;
    std::string why;
    if (DecodePcx(data, size, &img, &why)) {
        // The decoded image is whole: touch every byte.
        unsigned sum = 0;
        for (uint8_t b : img.rgba) sum += b;
        if (img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4)
            __builtin_trap();
        CFont font;
        if (ParseFont(img, &font, &why)) {
            int64_t w = 0, h = 0;
            std::vector<tagGlyphBox> glyphs;
            const char text[] = "Quarrow \xE7\xE3 %s 0123";
            LayoutText(font, text, sizeof(text) - 1, 1.5, 2.0, false, &glyphs, &w, &h);
            LayoutText(font, text, sizeof(text) - 1, 0.5, 0.5, true, &glyphs, &w, &h);
            for (const tagGlyphBox& g : glyphs) {
                // Every glyph's ink must lie inside the image.
                if (g.srcX + g.srcWidth > img.width || g.srcY + font.glyphHeight > img.height)
                    __builtin_trap();
            }
        }
        (void)sum;
    }
    CImage any;
    if (DecodeImage(data, size, &any, &why)) {
        if (any.rgba.size() != static_cast<size_t>(any.width) * any.height * 4)
            __builtin_trap();
    }
    return 0;
}

}  // namespace fuzz_pcx
