#include "data/ProfileFactory.h"

#include <new>

#include "data/GlobalsResource.h"
#include "data/LevelResource.h"

// The registration point of the profile kinds: each kind's resource class is
// created here. The hunter, item and animal classes are added beside the two
// below when they join the game.
std::unique_ptr<CProfile> CreateProfileObject(int kind, int32_t id, const ProfileContext& context) {
    switch (kind) {
        case kProfileLevels:
            return std::unique_ptr<CProfile>(new (std::nothrow) CLevelResource(id, context));
        case kProfileGlobals:
            return std::unique_ptr<CProfile>(new (std::nothrow) CGlobalsResource(id, context));
        case kProfileHunters:
        case kProfileItems:
        case kProfileAnimals:
        default:
            return nullptr;
    }
}

bool IsProfileKindAvailable(int kind) {
    return kind == kProfileLevels || kind == kProfileGlobals;
}
