#include "data/ProfileFactory.h"

#include <memory>

#include "data/AnimalResource.h"
#include "data/GlobalsResource.h"
#include "data/HunterResource.h"
#include "data/ItemResource.h"
#include "data/LevelResource.h"

// The registration point of the profile kinds: each kind's resource class is
// created here.
std::unique_ptr<CProfile> CreateProfileObject(int kind, int32_t id, const ProfileContext& context) {
    switch (kind) {
        case kProfileLevels:
            return std::make_unique<CLevelResource>(id, context);
        case kProfileGlobals:
            return std::make_unique<CGlobalsResource>(id, context);
        // Hunters and items.
        case kProfileHunters:
            return std::make_unique<CHunterResource>(id, context);
        case kProfileItems:
            return std::make_unique<CItemResource>(id, context);
        // Animals.
        case kProfileAnimals:
            return std::make_unique<CAnimalResource>(id, context);
        default:
            return nullptr;
    }
}
