#pragma once
// Finding a level profile by a part of its name, and the animal species a level
// offers, over the profile database (each runs one walk of the database).
#include <string>
#include <vector>

class CDatabase;
class CLevelResource;

// The first level profile (in the database's order) whose name contains the text
// without regard to case; null when none does (or the text is null).
CLevelResource* FindLevelByPartialNameSimple(CDatabase& database, const char* text);

// The level a player names by a part of its display name: in the database's
// order, first the official levels, then the others, the first whose name contains
// the text (any case) and which offers the season (3: any season). When none
// does, the search runs again for any season. Null when no level contains it.
CLevelResource* FindLevelByPartialName(CDatabase& database, const char* text, int season);
// FindLevelByPartialName, else the level profile whose path is the text (any
// case); null when neither names a level.
CLevelResource* FindLevelByNameOrPath(CDatabase& database, const char* text, int season);

// Clears names, then for each name of the level's prey list: a name that is one
// of the 15 agent kind names (without regard to case) adds every available animal
// profile of that kind (database order); any other name adds itself, as written
// in the level, when an available animal profile of that name exists. Answers 1.
int ListLevelAnimals(CDatabase& database, const CLevelResource& level,
                     std::vector<std::string>& names);
