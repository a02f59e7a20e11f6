// Fuzzes the model reader (".j3d") with arbitrary file contents.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/world/Model.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_model_reader {

QR_FUZZ_TARGET(model_reader) {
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

}  // namespace fuzz_model_reader
