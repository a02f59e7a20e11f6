/*
 * Thin accessors over the shell's profile list and selected index; only GetSelectedProfile checks
 * the index, so the setter accepts any value.
 */
#include "shell/PlayerProfile.h"

#include "shell/ShellContext.h"

std::vector<CPlayerProfile>& GetPlayerProfiles() {
    return Shell().profiles;
}

int GetSelectedProfileIndex() {
    return Shell().selectedProfile;
}

void SetSelectedProfileIndex(int index) {
    Shell().selectedProfile = index;
}

CPlayerProfile* GetSelectedProfile() {
    ShellContext& shell = Shell();
    const int selected = shell.selectedProfile;
    // The negative test comes first, so the size_t cast never turns a negative index into a huge
    // one.
    if (selected < 0 || static_cast<size_t>(selected) >= shell.profiles.size())
        return nullptr;
    return &shell.profiles[static_cast<size_t>(selected)];
}

HunterEntry* GetSelectedProfileHunters() {
    CPlayerProfile* p = GetSelectedProfile();
    return p ? &p->hunter : nullptr;
}

int FindPlayerProfile(const char* name) {
    return FindPlayerProfile(GetPlayerProfiles(), name);
}
