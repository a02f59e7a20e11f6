// The player profile commands (numbers 3-8): load, create, save, delete, list
// and select the profiles of the program-wide list.
#include "shell/ProfileCommands.h"

#include <string>
#include <vector>

#include "shell/CommandReplies.h"
#include "shell/PlayerProfile.h"
#include "shell/PlayerProfileFile.h"

namespace {

constexpr const char* kProfileFolder = "Profiles";
constexpr int kMaxProfiles = 100;

int RefuseMissingName() {
    CommandReplyError(">>> Missing player name!!!");
    return 0;
}

// The index of the player profile the argument names, or -1 after replying why
// there is none.
int FindNamedProfile(const char* argument) {
    if (argument == nullptr) {
        RefuseMissingName();
        return -1;
    }
    const int index = FindPlayerProfile(GetPlayerProfiles(), argument);
    if (index < 0)
        CommandReplyError(">>> Unknown player profile named \"%s\"!!!", argument);
    return index;
}

// The selection after the entry at `removed` left the list: the same profile
// stays selected; when it was the one removed, the one now at its place (or the
// last) is selected, with its flag set so the files agree with the session.
void KeepSelectionAfterRemoval(std::vector<CPlayerProfile>& list, int removed) {
    int selected = GetSelectedProfileIndex();
    if (removed < selected) {
        SetSelectedProfileIndex(selected - 1);
        return;
    }
    if (removed != selected)
        return;
    const int size = static_cast<int>(list.size());
    selected = selected < size ? selected : size - 1;
    SetSelectedProfileIndex(selected);
    for (CPlayerProfile& profile : list) profile.SetSelected(false);
    if (selected >= 0)
        list[static_cast<size_t>(selected)].SetSelected(true);
}

}  // namespace

int RunLoadProfiles(CHunterEngine&, char*) {
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    list.clear();
    SetSelectedProfileIndex(-1);
    // Nothing read leaves the list empty and nothing selected: start-up makes the
    // default profile then, the command does not.
    if (!LoadPlayerProfiles(kProfileFolder, list)) {
        CommandReplyError(">>> No profiles read!!!");
        return 0;
    }
    int selected = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        CPlayerProfile& profile = list[static_cast<size_t>(i)];
        if (selected < 0) {
            if (profile.IsSelected())
                selected = i;
        } else {
            profile.SetSelected(false);
        }
    }
    if (selected < 0)
        selected = static_cast<int>(list.size()) - 1;
    SetSelectedProfileIndex(selected);
    return 1;
}

int RunNewProfile(CHunterEngine&, char* argument) {
    if (argument == nullptr)
        return RefuseMissingName();
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    if (list.size() >= static_cast<size_t>(kMaxProfiles)) {
        CommandReplyError(">>> Max number of hunters hit \"%d\"!!!", kMaxProfiles);
        return 0;
    }
    CPlayerProfile working;
    working.SetDefaults();
    // The name rule of the profile files: cut to 47 characters, unsafe characters
    // replaced, blanks trimmed. A longer argument is cut like any other.
    const std::string name = ProfileFileName(argument);
    if (name.empty()) {
        CommandReplyError(">>> Invalid player name \"%s\"!!!", name.c_str());
        return 0;
    }
    // Profiles are selected and deleted by name: two of one name (in any case)
    // could not be told apart.
    if (FindPlayerProfile(list, name.c_str()) >= 0) {
        CommandReplyError(">>> A player profile named \"%s\" already exists!!!", name.c_str());
        return 0;
    }
    for (CPlayerProfile& profile : list) profile.SetSelected(false);
    working.playerName = name;
    working.SetSelected(true);
    SetSelectedProfileIndex(static_cast<int>(list.size()));
    list.push_back(working);
    CommandReplyNormal(">>> Player \"%s\" created.", name.c_str());
    return 1;
}

int RunSaveProfiles(CHunterEngine&, char*) {
    if (SavePlayerProfiles(kProfileFolder, GetPlayerProfiles())) {
        CommandReplyNormal(">>> All player profiles saved.");
        return 1;
    }
    CommandReplyError(">>> Could not save player profiles!!!");
    return 0;
}

int RunDelProfile(CHunterEngine&, char* argument) {
    const int index = FindNamedProfile(argument);
    if (index < 0)
        return 0;
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    if (!DeletePlayerProfile(kProfileFolder, list, index)) {
        CommandReplyError(">>> Could not remove player profile named \"%s\"!!!", argument);
        return 0;
    }
    CommandReplyNormal(">>> Player profile \"%s\" removed.", argument);
    KeepSelectionAfterRemoval(list, index);
    return 1;
}

int RunListProfiles(CHunterEngine&, char*) {
    const std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    const int selected = GetSelectedProfileIndex();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const char* name = list[static_cast<size_t>(i)].playerName.c_str();
        if (i == selected)
            CommandReplyNormal("   \"%s\" <- Selected", name);
        else
            CommandReplyNormal("   \"%s\"", name);
    }
    return 1;
}

int RunSelProfile(CHunterEngine&, char* argument) {
    const int index = FindNamedProfile(argument);
    if (index < 0)
        return 0;
    std::vector<CPlayerProfile>& list = GetPlayerProfiles();
    SetSelectedProfileIndex(index);
    for (CPlayerProfile& profile : list) profile.SetSelected(false);
    list[static_cast<size_t>(index)].SetSelected(true);
    CommandReplyNormal(">>> Player profile \"%s\" selected.", argument);
    return 1;
}
