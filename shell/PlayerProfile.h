#pragma once
// The program-wide list of player profiles and its selected entry, kept by the
// shell (the profile record itself is profile/PlayerProfile.h).
#include <vector>

#include "profile/PlayerProfile.h"

std::vector<CPlayerProfile>& GetPlayerProfiles();
int GetSelectedProfileIndex();
void SetSelectedProfileIndex(int index);
// The selected profile, or null when the index lies outside the list.
CPlayerProfile* GetSelectedProfile();
// The selected profile's hunter, or null.
HunterEntry* GetSelectedProfileHunters();
// Index of the first profile whose player name equals name without regard to
// case, or -1.
int FindPlayerProfile(const char* name);
