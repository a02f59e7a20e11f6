// Feeds arbitrary bytes to the text profile reader, as both kinds whose section
// readers the game has (global variables and levels). Profile files come from
// the data folder and custom levels, so the reader must stay within its buffer
// and its limits whatever they hold.
#include <cstddef>
#include <cstdint>

#include "data/GlobalsResource.h"
#include "data/LevelResource.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
