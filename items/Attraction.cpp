/*
 * Holds the checks every attractant shares: it matches an animal's kind name against the profile's
 * list of attracted animals, builds an attractant id from the owning hunter and the item, and
 * draws a random chance in 0..1.
 */
#include "items/Attraction.h"

#include <cctype>
#include <string>

#include "animals/AnimalAgent.h"
#include "data/ItemResource.h"
#include "items/Item.h"
#include "items/ItemOwner.h"
#include "items/ItemServices.h"

namespace {

std::string Lowered(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool IsAttractedKind(const CItemResource& profile, const CAgent& animal) {
    const std::string name = Lowered(animal.GetName());
    // This is a substring search of the lowered name inside the lowered list. A name contained in
    // a longer listed name therefore matches too, and an empty name never matches.
    if (name.empty() ||
        Lowered(profile.GetString(CItemResource::kAttractedAnimals).c_str()).find(name) ==
            std::string::npos)
        return false;
    // Only an animal agent has a gender, so any other kind of agent passes this step.
    const auto* living = dynamic_cast<const CAnimalAgent*>(&animal);
    return !(living && living->GetGender() == kFemaleGender &&
             !profile.GetBool(CItemResource::kAttractFemale));
}

int32_t AttractantIdOf(const CItem& item) {
    CItemOwner* owner = item.GetOwner();
    const CAgent* agent = owner ? owner->GetOwnerAgent() : nullptr;
    const int32_t hunter = agent ? agent->GetRef().index : 0;
    // Example: hunter agent index 3 and item id 5 give 3 x 256 + 5 = 773. Only the low byte of the
    // item id is kept, and an item with no owner agent counts as hunter 0.
    return hunter * 256 + (item.GetId() & 0xFF);
}

float DrawAttractionChance() {
    // NextMod(32768) answers 0..32767, so the top draw maps to exactly 1.0.
    return static_cast<float>(ItemRandom().NextMod(32768)) / 32767.0f;
}
