// Fuzzes the model reader (".j3d") with arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world/Model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto model = CModel::Parse(reinterpret_cast<const char*>(data), size, &error);
    if (model) {
        // Touch what a caller would read.
        for (const auto& h : model->Helpers()) (void)model->FindHelper(h.name.c_str());
        for (const auto& b : model->Bones()) (void)model->FindBone(b.name.c_str());
        (void)model->GetProperty("@footsteps");
        (void)model->GetBoundingRadius();
    }
    return 0;
}
