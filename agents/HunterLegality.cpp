/*
 * Adds up a hunter's played skill points and free points, and, when a database is given, looks up
 * each item he lists among its item profiles.
 */
#include "agents/HunterLegality.h"

#include <algorithm>

#include "agents/HunterInitData.h"
#include "common/Rounding.h"
#include "data/Database.h"
#include "data/Profile.h"

int64_t HunterPointsHeld(const HunterSkills& skills) {
    // A copy is clamped, so the caller's skills keep the values they hold.
    HunterSkills played = skills;
    played.ClampSkills();
    int64_t held = std::max<int64_t>(played.points, 0);
    for (int i = 0; i < HunterSkills::kResponsibility; ++i)
        held += FloatToInt(played.skills[static_cast<size_t>(i)] * 100.0f);
    return held;
}

bool IsHunterLegal(const CHunterInitData& hunter, const CDatabase* database) {
    if (HunterPointsHeld(hunter.Skills) > kMostHunterPoints)
        return false;
    if (database == nullptr)
        return true;
    // One unknown or invalid item name makes the whole hunter illegal.
    for (const CHunterItemName& item : hunter.Items) {
        const CProfile* profile = database->Find(kProfileItems, item.Name.c_str());
        if (profile == nullptr || !profile->IsValid())
            return false;
    }
    return true;
}
