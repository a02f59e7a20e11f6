// Fuzzes the reader of a level's DynamicObject section (data/DynamicObjectProfile.h):
// any bytes, read as a section body, either read or fail with a reason; what reads
// keeps its checked ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/DynamicObjectProfile.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_dynamic_object_profile {

QR_FUZZ_TARGET(dynamic_object_profile) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    CDynamicObjectProfile profile;
    std::string error;
    if (!CDynamicObjectProfile::Read(body.c_str(), &profile, &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (profile.filename.empty() || !(profile.density > 0.0f) || !(profile.minScale > 0.0f) ||
        !(profile.maxScale > 0.0f) || !(profile.creationRadius > 0.0f) ||
        !(profile.fullOpacityDistance >= 0.0f) || profile.underwater < 0 || profile.underwater > 2)
        std::abort();
    for (const CDynamicObjectProfile::Layer& layer : profile.layers)
        if (!(layer.factor >= 0.0f) || !(layer.minimum >= 0.0f && layer.minimum <= 100.0f))
            std::abort();
    return 0;
}

}  // namespace fuzz_dynamic_object_profile
