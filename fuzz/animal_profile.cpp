// Feeds arbitrary bytes to the animal profile reader with all its sections and
// season sections. Animal profiles come from the data folder and may be edited
// by players, so every section reader must stay within its buffer and limits.
#include <cstddef>
#include <cstdint>

#include "data/AnimalResource.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_animal_profile {

QR_FUZZ_TARGET(animal_profile) {
    static CLog log("");
    ProfileContext context;
    context.log = &log;
    CAnimalResource animal(0, context);
    animal.ReadFromMemory("Fuzz\\Animals\\Elk\\Profile.txt", reinterpret_cast<const char*>(data),
                          size, CAnimalResource::kReaderSectionNames,
                          CAnimalResource::kReaderSectionCount);
    // The getters stay in range whatever was read.
    (void)animal.GetAnimationPath(0, 0);
    (void)animal.GetAntlerParams(7);
    (void)animal.IsAvailable();
    return 0;
}

}  // namespace fuzz_animal_profile
