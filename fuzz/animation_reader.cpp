// Fuzzes the bones (".skl") and morph-target (".mtg") animation readers: the first
// byte chooses the reader, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world/detail/Animation.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_animation_reader {

QR_FUZZ_TARGET(animation_reader) {
    if (size < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    std::string error;
    if (data[0] & 1) {
        auto anim = CMorphAnimation::Parse(text, size - 1, &error);
        if (anim)
            for (int t = 0; t < anim->GetTrackCount(); ++t)
                (void)anim->Sample(t, anim->GetFrameCount() / 2);
    } else {
        auto anim = CBonesAnimation::Parse(text, size - 1, &error);
        if (anim)
            for (int t = 0; t < anim->GetTrackCount(); ++t)
                (void)anim->Sample(t, anim->GetFrameCount() - 1);
    }
    return 0;
}

}  // namespace fuzz_animation_reader
