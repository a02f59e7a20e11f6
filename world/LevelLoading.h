#pragma once
// Loading a level's data for a game: the level profile's terrain and sounds, the
// global variables' resources, and the animal profiles its prey list names. The
// match agent's level switch (SwitchAnimalResource) is LoadLevelData.
class CDatabase;
class CLevelResource;
class CLoadingListener;
class CLog;

// Loads the animal profiles whose name or agent kind name (without regard to case)
// the level's prey list holds, and releases every other animal profile. progress
// (may be null) gets begin, progress (phase 2, fraction) for each profile loaded and
// done. 1, or 0 after logging the animal that could not be loaded.
int LoadAnimalDataForLevel(CDatabase& database, const CLevelResource& level,
                           CLoadingListener* progress, CLog* log);

// Makes the named level (its profile's path, or its name) the one loaded: releases
// every other level profile, then loads the globals' resources, the level's data
// and its animals. 0 loaded, 1 no
// such level, 2 something failed to load (logged).
int LoadLevelData(CDatabase& database, const char* levelName, CLoadingListener* progress,
                  CLog* log);

// The level profile of a level name as the match names it: the profile with that
// path, else the first level profile with that name; null for none.
CLevelResource* FindLevel(const CDatabase& database, const char* levelName);
