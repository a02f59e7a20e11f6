// Feeds arbitrary bytes to the text profile reader, as both kinds whose section
// readers the game has (global variables and levels). Profile files come from
// the data folder and custom levels, so the reader must stay within its buffer
// and its limits whatever they hold.
#include <cstddef>
#include <cstdint>

#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_profile {

QR_FUZZ_TARGET(profile) {
    static CLog log("");
    ProfileContext context;
    context.log = &log;
    const char* bytes = reinterpret_cast<const char*>(data);
    {
        CGlobalsResource globals(0, context);
        globals.ReadFromMemory("Fuzz\\Globals\\Profile.txt", bytes, size,
                               CGlobalsResource::kSectionNames, CGlobalsResource::kSectionCount);
    }
    {
        CLevelResource level(1, context);
        level.ReadFromMemory("Fuzz\\CustomLevels\\Profile.txt", bytes, size,
                             CLevelResource::kSectionNames, CLevelResource::kSectionCount);
    }
    return 0;
}

}  // namespace fuzz_profile
