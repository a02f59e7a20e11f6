// Fuzzes the effect readers (".lay", ".par", ".lit", ".fog", ".rfx"): the same
// bytes as a file of every kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world/Resources.h"
#include "engine/world/detail/Effects.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_effect_reader {

QR_FUZZ_TARGET(effect_reader) {
    for (int kind :
         {kResourceLayer, kResourceParticles, kResourceLight, kResourceFog, kResourceRenderFX}) {
        std::string error;
        auto effect =
            CEffectResource::Parse(kind, reinterpret_cast<const char*>(data), size, &error);
        if (effect) {
            (void)effect->GetFloat("size");
            (void)effect->GetVec3("colour");
            (void)effect->GetText("texture");
        }
    }
    return 0;
}

}  // namespace fuzz_effect_reader
