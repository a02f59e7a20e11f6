/*
 * Finds level profiles and loads a level's data for a match. LoadLevelData releases every other
 * level profile, then loads the globals' resources and the level's. LoadAnimalDataForLevel then
 * releases the animal profiles the prey list does not name and loads the named ones not yet
 * loaded. IsPrey decides which animals are wanted, and failures come back as return codes.
 */
#include "world/LevelLoading.h"

#include <vector>

#include "data/AnimalResource.h"
#include "data/AnimalVocabulary.h"
#include "data/Database.h"
#include "data/LevelResource.h"
#include "data/LoadingListener.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"

namespace {

// Whether the prey list names the animal or its agent kind.
bool IsPrey(const CLevelResource& level, const CAnimalResource& animal) {
    // The agent kind's name is looked up only for a kind inside the name table.
    const int kind = animal.GetAnimalType();
    const char* kindName =
        kind >= 0 && kind < kProfileAgentKindCount ? kProfileAgentKindNames[kind] : "";
    for (const std::string& prey : level.GetPrey())
        if (profile_text::EqualsNoCase(prey.c_str(), animal.GetName()) ||
            profile_text::EqualsNoCase(prey.c_str(), kindName))
            return true;
    return false;
}

}  // namespace

CLevelResource* FindLevel(const CDatabase& database, const char* levelName) {
    if (!levelName)
        return nullptr;
    // A name that finds a profile of another type falls back to the first level profile with that
    // name.
    CProfile* p = database.FindByName(levelName);
    if (!p || p->GetType() != kProfileLevels)
        p = database.Find(kProfileLevels, levelName);
    return static_cast<CLevelResource*>(p);
}

int LoadAnimalDataForLevel(CDatabase& database, const CLevelResource& level,
                           CLoadingListener* progress, CLog* log) {
    std::vector<CProfile*> wanted;
    for (CProfile* p = database.GetFirst(); p; p = database.GetNext()) {
        if (p->GetType() != kProfileAnimals)
            continue;
        // Unwanted animals are released during the walk; wanted ones that are already loaded are
        // skipped.
        if (!IsPrey(level, *static_cast<CAnimalResource*>(p)))
            p->Release();
        else if (!p->IsLoaded())
            wanted.push_back(p);
    }
    // With nothing to load, the listener hears nothing and 1 is answered.
    if (wanted.empty())
        return 1;
    if (progress)
        progress->OnLoadBegin();
    for (size_t i = 0; i < wanted.size(); ++i) {
        // The fraction is given before each load: four profiles report 0, 0.25, 0.5 and 0.75, then
        // 1 at the end.
        if (progress)
            progress->OnLoadProgress(2, float(i) / float(wanted.size()));
        if (!wanted[i]->LoadResources(nullptr)) {
            if (log)
                log->Error(
                    "*** Could not load data from animal \"%s\" when starting level \"%s\"!!!",
                    wanted[i]->GetName(), level.GetName());
            if (progress)
                progress->OnLoadEnd(0);
            // The first failure stops the loading; profiles loaded before it stay loaded.
            return 0;
        }
    }
    if (progress) {
        progress->OnLoadProgress(2, 1.0f);
        progress->OnLoadEnd(1);
    }
    return 1;
}

int LoadLevelData(CDatabase& database, const char* levelName, CLoadingListener* progress,
                  CLog* log) {
    CLevelResource* level = FindLevel(database, levelName);
    if (!level)
        return 1;
    for (CProfile* p = database.GetFirst(); p; p = database.GetNext())
        if (p->GetType() == kProfileLevels && p != level)
            p->Release();
    // A database without a globals profile skips this step.
    CProfile* globals = database.GetFirstOfKind(kProfileGlobals);
    if (globals && !globals->LoadResources(progress))
        return 2;
    if (!level->LoadResources(progress))
        return 2;
    return LoadAnimalDataForLevel(database, *level, progress, log) ? 0 : 2;
}
