/*
 * Searches the profile database for level profiles by part of their name, or by the database's own
 * name lookup, and lists the animals a level's prey list names. Every search goes through
 * ForEachOfKind, which walks the whole database with GetFirst and GetNext and calls EndEnumeration
 * only when a visitor stops early. FindLevelByNameOrPath builds on FindLevelByPartialName, which
 * builds on FindOnePass.
 */
#include "shell/LevelLookup.h"

#include "data/AnimalResource.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "engine/core/Util.h"

namespace {

// Calls visit on every profile of a kind in the database's order (its walk);
// visit answers true to stop.
template <class Visit>
void ForEachOfKind(CDatabase& database, int kind, Visit&& visit) {
    for (CProfile* profile = database.GetFirst(); profile; profile = database.GetNext()) {
        if (profile->GetType() == kind && visit(*profile)) {
            // Only an early stop ends the walk here; a walk that runs out, with GetNext answering
            // null, makes no EndEnumeration call.
            database.EndEnumeration();
            return;
        }
    }
}

}  // namespace

CLevelResource* FindLevelByPartialNameSimple(CDatabase& database, const char* text) {
    if (!text)
        return nullptr;
    CLevelResource* found = nullptr;
    ForEachOfKind(database, kProfileLevels, [&](CProfile& profile) {
        if (stristr(profile.GetName(), text))
            found = static_cast<CLevelResource*>(&profile);
        // Answering true at the first match stops the walk, so the earliest level in database
        // order wins.
        return found != nullptr;
    });
    return found;
}

namespace {

CLevelResource* FindOnePass(CDatabase& database, const char* text, int season, bool official) {
    CLevelResource* found = nullptr;
    ForEachOfKind(database, kProfileLevels, [&](CProfile& profile) {
        auto& level = static_cast<CLevelResource&>(profile);
        // IsOfficialMap answers an int, so it is compared as nonzero against the pass's flag;
        // season 3 skips the season test.
        if ((level.IsOfficialMap() != 0) == official && stristr(level.GetName(), text) &&
            (season == 3 || level.HasSeason(season)))
            found = &level;
        return found != nullptr;
    });
    return found;
}

}  // namespace

CLevelResource* FindLevelByPartialName(CDatabase& database, const char* text, int season) {
    if (!text)
        return nullptr;
    // An official level wins over an unofficial one even when the unofficial one comes first in
    // the database.
    for (bool official : {true, false})
        if (CLevelResource* level = FindOnePass(database, text, season, official))
            return level;
    // This recurses at most once: with season 1 and no match, the retry uses 3, which answers null
    // instead of recursing again.
    return season != 3 ? FindLevelByPartialName(database, text, 3) : nullptr;
}

CLevelResource* FindLevelByNameOrPath(CDatabase& database, const char* text, int season) {
    if (CLevelResource* level = FindLevelByPartialName(database, text, season))
        return level;
    // This exact lookup is reached only when no level name contains the text.
    CProfile* profile = text ? database.FindByName(text) : nullptr;
    return profile && profile->GetType() == kProfileLevels ? static_cast<CLevelResource*>(profile)
                                                           : nullptr;
}

int ListLevelAnimals(CDatabase& database, const CLevelResource& level,
                     std::vector<std::string>& names) {
    names.clear();
    for (const std::string& prey : level.GetPrey()) {
        const int kind =
            profile_text::FindName(prey.c_str(), kProfileAgentKindNames, kProfileAgentKindCount);
        // A negative index means the prey name is not a kind name.
        if (kind >= 0) {
            ForEachOfKind(database, kProfileAnimals, [&](CProfile& profile) {
                const auto& animal = static_cast<const CAnimalResource&>(profile);
                if (animal.GetAnimalType() == kind && animal.IsAvailable())
                    names.emplace_back(animal.GetName());
                // Answering false walks every animal profile, so every available one of the kind
                // is added.
                return false;
            });
            continue;
        }
        const auto* animal =
            static_cast<const CAnimalResource*>(database.Find(kProfileAnimals, prey.c_str()));
        if (animal && animal->IsAvailable())
            names.push_back(prey);
    }
    // The answer is 1 whether or not any names were added.
    return 1;
}
