/*
 * Walks every material of every mesh of the model and swaps skin textures by how their names end,
 * ignoring case. For k from 1 to 3, a name ending "k_a.tex" takes the alpha handle and one ending
 * "k.tex" takes the colour handle. Each count adds what ReplaceMaterialTexture answers for that
 * material.
 */
#include "animals/AnimalSkin.h"

#include <strings.h>

#include <cstring>

#include "engine/world/SceneObject.h"

namespace {

// Compares only the last m characters. A text shorter than the ending never matches, since n >= m
// is tested before the pointer is offset.
bool SkinTextureEndsWith(const char* text, const char* end) {
    const size_t n = std::strlen(text), m = std::strlen(end);
    return n >= m && strcasecmp(text + n - m, end) == 0;
}

}  // namespace

AnimalSkinCount ApplyAnimalSkin(C3DObject& model, int colour, int alpha) {
    static const char* const kSkinColourEnds[3] = {"1.tex", "2.tex", "3.tex"};
    static const char* const kSkinAlphaEnds[3] = {"1_a.tex", "2_a.tex", "3_a.tex"};
    AnimalSkinCount count;
    for (int mesh = 0; mesh < model.GetMeshCount(); ++mesh)
        for (int m = 0; m < model.GetMaterialCount(mesh); ++m) {
            const char* texture = model.GetMaterialTexture(mesh, m);
            if (!texture)
                continue;
            for (int k = 0; k < 3; ++k) {
                // The alpha names end like the colour names do: they are tried first.
                if (SkinTextureEndsWith(texture, kSkinAlphaEnds[k])) {
                    count.alpha += model.ReplaceMaterialTexture(mesh, m, alpha);
                    break;
                }
                if (SkinTextureEndsWith(texture, kSkinColourEnds[k])) {
                    count.colour += model.ReplaceMaterialTexture(mesh, m, colour);
                    break;
                }
            }
        }
    return count;
}
